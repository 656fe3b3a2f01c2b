#include "kbbuild/description.h"

#include <gtest/gtest.h>

#include "console/text_file.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace kbbuild {
namespace {

// The examples are built by the installed kbbuild's rules, not only by the
// test kit's.
TEST(Description, ExamplesBuildAsCommitted) {
  for (std::string name : {"AGE", "GARDEN", "PAINT", "LOAN"}) {
    const auto rules = console::LineWriter::in_memory();
    const Description kb = read_description(
        testkit::read_file(testkit::source_file("examples/kb/" + name + ".kb")), name, *rules);
    EXPECT_EQ(master_bytes(kb),
              testkit::read_file(testkit::source_file("examples/kb/" + name + ".KBM")))
        << name;
    EXPECT_EQ(rules->contents(),
              testkit::read_file(testkit::source_file("examples/kb/" + name + ".RUL")))
        << name;
  }
}

}  // namespace
}  // namespace kbbuild

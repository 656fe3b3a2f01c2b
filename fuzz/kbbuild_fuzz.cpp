// kbbuild's description reader in memory.
//   input = flags description
// Flags bit 0 turns on the test kit's extensions. A description that reads
// without a fault is also made into its master file.
#include <cstddef>
#include <cstdint>

#include "console/text_file.h"
#include "fuzz/fuzz_input.h"
#include "kbdesc/description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.byte();
  const std::string text = input.rest();
  const auto rules = console::LineWriter::in_memory();
  try {
    const kbdesc::Description kb =
        kbdesc::read_description(text, "FUZZ", *rules, {.test_extensions = (flags & 1) != 0});
    kbdesc::master_bytes(kb);
  } catch (const kbdesc::DescriptionError& e) {
    kbdesc::fault_report("FUZZ.kb", e.fault());
  }
  return 0;
}

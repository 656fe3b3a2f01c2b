// kbdiff's comparison of two knowledge bases in memory.
//   input = format counted-old-master counted-old-rules counted-new-master new-rules
// The format byte's lowest bit chooses text or JSON.
#include <cstddef>
#include <cstdint>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "fuzz/fuzz_input.h"
#include "kbdiff/diff.h"
#include "testkit/scripted_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const bool json = (input.byte() & 1) != 0;
  const kbread::MasterFile old_master = kbread::MasterFile::from_bytes(input.counted());
  const auto old_rules = console::TextFileReader::from_memory(input.counted(), "OLD.RUL");
  const kbread::MasterFile new_master = kbread::MasterFile::from_bytes(input.counted());
  const auto new_rules = console::TextFileReader::from_memory(input.rest(), "NEW.RUL");
  testkit::ScriptedConsole console;
  try {
    kbdiff::report_lines(
        kbdiff::diff_rules(console, old_master, *old_rules, new_master, *new_rules), json);
  } catch (const console::ProgramExit&) {
  } catch (const console::IoFailure&) {
  }
  return 0;
}

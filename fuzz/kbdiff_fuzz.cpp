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
  kbread::MasterFile old_master = kbread::MasterFile::from_bytes(input.counted());
  const auto old_rules = console::TextFileReader::from_memory(input.counted(), "OLD.RUL");
  kbread::MasterFile new_master = kbread::MasterFile::from_bytes(input.counted());
  const auto new_rules = console::TextFileReader::from_memory(input.rest(), "NEW.RUL");
  testkit::ScriptedConsole console;
  try {
    const auto old_kb = kbcheck::read_kb(console, "OLD", std::move(old_master), *old_rules);
    const auto new_kb = kbcheck::read_kb(console, "NEW", std::move(new_master), *new_rules);
    kbdiff::report_lines(kbdiff::diff_kbs(old_kb, new_kb), json);
  } catch (const console::ProgramExit&) {
  } catch (const console::IoFailure&) {
  }
  return 0;
}

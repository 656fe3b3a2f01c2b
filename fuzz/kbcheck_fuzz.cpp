// kbcheck's reading and checks of one knowledge base in memory.
//   input = format counted-master-file rule-file
// The format byte's lowest bit chooses text or JSON.
#include <cstddef>
#include <cstdint>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "fuzz/fuzz_input.h"
#include "kbcheck/kbcheck.h"
#include "testkit/scripted_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const bool json = (input.byte() & 1) != 0;
  const kbread::MasterFile master = kbread::MasterFile::from_bytes(input.counted());
  const auto rules = console::TextFileReader::from_memory(input.rest(), "FUZZ.RUL");
  testkit::ScriptedConsole console;
  try {
    kbcheck::report_lines(kbcheck::check_rules(console, "FUZZ", master, *rules), json);
  } catch (const console::ProgramExit&) {
  } catch (const console::IoFailure&) {
  }
  return 0;
}

// fendwyn's whole translation in memory.
//   input = flags counted-master-file rule-file
// The flags byte is read and unused, so that one seed serves every
// translator.
#include <cstddef>
#include <cstdint>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "fuzz/fuzz_input.h"
#include "kbread/master_file.h"
#include "kbread/rule_file.h"
#include "testkit/scripted_console.h"
#include "toprl/fendwyn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  input.byte();
  const kbread::MasterFile master = kbread::MasterFile::from_bytes(input.counted());
  const auto rules = console::TextFileReader::from_memory(input.rest(), "FUZZ.RUL");
  const auto out = console::LineWriter::in_memory();
  testkit::ScriptedConsole console;
  try {
    toprl::Translation t(console, master, *rules, *out, "FUZZ");
    toprl::translate(t);
  } catch (const console::ProgramExit&) {
  } catch (const console::IoFailure&) {
  }
  return 0;
}

// kbdump's whole run in memory.
//   input = format counted-master-file rule-file
// The format byte chooses kb, json, dot, js, python, sql or html (its value
// modulo 7).
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "fuzz/fuzz_input.h"
#include "kbdump/kbdump.h"
#include "kbread/master_file.h"
#include "testkit/scripted_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  static const char* const kFormats[] = {"kb", "json", "dot", "js", "python", "sql", "html"};
  const char* format = kFormats[input.byte() % std::size(kFormats)];
  const kbread::MasterFile master = kbread::MasterFile::from_bytes(input.counted());
  const auto rules = console::TextFileReader::from_memory(input.rest(), "FUZZ.RUL");
  const auto out = console::LineWriter::in_memory();
  testkit::ScriptedConsole console;
  try {
    kbdump::dump_knowledge_base(master, *rules, "FUZZ", "FUZZ.KBM", format, *out, console);
  } catch (const console::ProgramExit&) {
  } catch (const console::IoFailure&) {
  }
  return 0;
}

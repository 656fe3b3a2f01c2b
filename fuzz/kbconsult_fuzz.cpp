// kbconsult's whole run in memory: the tree, the answers, the consultation
// or the vectors.
//   input = flags counted-master-file counted-answers rule-file
// Flags: bit 0 writes the vectors; bit 1 gives the answers' lines as
// --answer arguments instead of typing them at the questions.
#include <cstddef>
#include <cstdint>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "fuzz/fuzz_input.h"
#include "kbconsult/kbconsult.h"
#include "kbread/master_file.h"
#include "testkit/scripted_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.byte();
  const kbread::MasterFile master = kbread::MasterFile::from_bytes(input.counted());
  const std::string answers = input.counted();
  const auto rules = console::TextFileReader::from_memory(input.rest(), "FUZZ.RUL");
  kbconsult::Options options;
  options.vectors = (flags & 1) != 0;
  std::string script = answers;
  if ((flags & 2) != 0) {
    for (std::size_t begin = 0; begin < answers.size();) {
      const std::size_t end = std::min(answers.find('\n', begin), answers.size());
      options.answers.push_back(answers.substr(begin, end - begin));
      begin = end + 1;
    }
    script.clear();
  }
  testkit::ScriptedConsole console(script);
  try {
    kbconsult::consult(master, *rules, "FUZZ", options, console);
  } catch (const console::ProgramExit&) {
  } catch (const console::IoFailure&) {
  }
  return 0;
}

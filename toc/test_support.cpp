/*
 * Drives the translator in-process for tests, by two routes: translate_kb hands in-memory files
 * straight to translate(), while run_in does a whole run_fendlo in a real directory. Both script
 * the console and turn a ProgramExit into the exit code of the Outcome, so a test can still
 * examine what was shown and written before the stop.
 */
#include "toc/test_support.h"

#include <unistd.h>

#include <stdexcept>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "kbread/kbread.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"
#include "toc/fendlo.h"
#include "toc/translation.h"

namespace toc::test {

Outcome translate_kb(const testkit::KbDescription& kb, bool include_text, bool include_calls,
                     std::string keys) {
  const kbread::MasterFile master = kbread::MasterFile::from_bytes(testkit::master_bytes(kb));
  const auto rules = console::TextFileReader::from_memory(testkit::rule_bytes(kb), "KB.RUL");
  const auto out = console::LineWriter::in_memory();
  testkit::ScriptedConsole console(std::move(keys));
  Translation t(console, master, *rules, *out, "KB", include_text, include_calls);
  Outcome outcome;
  try {
    translate(t);
  } catch (const console::ProgramExit& stop) {
    outcome.exit_code = stop.code;
  }
  // Taken after the catch, so a stopped translation still yields the lines written up to the stop.
  outcome.output = out->contents();
  outcome.console = console.output();
  return outcome;
}

Outcome translate_description(std::string_view description, bool include_text, bool include_calls) {
  return translate_kb(testkit::parse_kb_description(description, "KB"), include_text,
                      include_calls);
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Expects bare line feeds; a line end that already has its carriage return would get a second one.
std::string crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

Outcome run_in(const std::filesystem::path& directory, const std::vector<std::string>& args,
               std::string script, const std::string& output_name) {
  testkit::ScriptedConsole console(std::move(script));
  Outcome outcome;
  {
    const testkit::InDirectory in(directory);
    try {
      // Only ProgramExit is caught, so another failure, such as console::IoFailure, passes on to
      // the test.
      outcome.exit_code = run_fendlo(args, console);
    } catch (const console::ProgramExit& stop) {
      outcome.exit_code = stop.code;
    }
  }
  outcome.console = console.output();
  // An empty name skips the reading, for runs that may leave no file.
  if (!output_name.empty()) outcome.output = testkit::read_file(directory / output_name);
  return outcome;
}

void copy_example(const std::string& name, const std::filesystem::path& directory) {
  for (const char* extension : {".KBM", ".RUL"}) {
    const std::string file = name + extension;
    std::filesystem::copy_file(testkit::source_file("examples/kb/" + file), directory / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace toc::test

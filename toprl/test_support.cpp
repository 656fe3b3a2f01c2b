/*
 * Runs the translator for tests, either in-process against a scripted console or as the built
 * binary, and prepares texts to compare. Both translate overloads end in run_in, inside a
 * temporary directory.
 */
#include "toprl/test_support.h"

#include <unistd.h>

#include <stdexcept>

#include "console/program_exit.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"
#include "toprl/fendwyn.h"

namespace toprl {
RunResult run_in(const std::filesystem::path& directory, const std::vector<std::string>& args,
                 const std::string& script) {
  const testkit::InDirectory in(directory);
  testkit::ScriptedConsole console(script);
  RunResult result;
  // A program exit or I/O failure becomes fields of the result; other exceptions pass through to
  // the caller.
  try {
    result.code = run_fendwyn(args, console);
  } catch (const console::ProgramExit& stop) {
    result.code = stop.code;
  } catch (const console::IoFailure& failure) {
    result.code = 1;
    result.failure = failure.what();
  }
  // Taken after the handlers, so a run that stopped early still reports its screen.
  result.screen = console.output();
  return result;
}

testkit::ProgramResult run_binary(const std::filesystem::path& directory,
                                  const std::vector<std::string>& args,
                                  std::optional<std::string> input) {
  testkit::ProgramRun run;
  run.program = testkit::built_program("bin/fendwyn");
  run.args = args;
  run.input = std::move(input);
  run.directory = directory;
  return testkit::run_program(run);
}

Translated translate(const testkit::KbDescription& kb) {
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kb);
  Translated translated;
  translated.run = run_in(dir.path(), {kb.name});
  translated.prl = testkit::read_file(dir.path() / (kb.name + ".PRL"));
  return translated;
}

Translated translate(std::string_view description) {
  return translate(testkit::parse_kb_description(description, "K"));
}

std::string rule_part(std::string_view prl) {
  // The match starts at the CR LF ending the last rule line, so adding 2 keeps that line end and
  // drops the blank line: a match at 10 returns 12 characters. With no listing, the whole text is
  // returned.
  const std::size_t listing = prl.find("\r\n\r\n{ - - - ");
  return std::string(prl.substr(0, listing == std::string_view::npos ? prl.size() : listing + 2));
}

std::string crlf_lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace toprl

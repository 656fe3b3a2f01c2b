#include "toprl/test_support.h"

#include <unistd.h>

#include <stdexcept>

#include "console/program_exit.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"
#include "toprl/fendwyn.h"

namespace toprl {
namespace {

// Makes a directory the current one for its lifetime.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& directory)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

std::string_view line_at(std::string_view text, std::size_t begin) {
  const std::size_t end = text.find('\n', begin);
  return text.substr(begin,
                     end == std::string_view::npos ? std::string_view::npos : end - begin + 1);
}

// A line as a reader of the test log sees it: line ends and other control
// bytes spelled out.
std::string shown(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c < 32 || c >= 127) {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 15];
    } else {
      text += ch;
    }
  }
  return text;
}

}  // namespace

RunResult run_in(const std::filesystem::path& directory, const std::vector<std::string>& args,
                 const std::string& script) {
  InDirectory in(directory);
  testkit::ScriptedConsole console(script);
  RunResult result;
  try {
    result.code = run_fendwyn(args, console);
  } catch (const console::ProgramExit& stop) {
    result.code = stop.code;
  } catch (const console::IoFailure& failure) {
    result.code = 1;
    result.failure = failure.what();
  }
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

std::string first_difference(std::string_view expected, std::string_view actual) {
  std::size_t begin = 0;
  for (int number = 1;; ++number) {
    const std::string_view want = line_at(expected, begin);
    const std::string_view got = line_at(actual, begin);
    if (want != got) {
      return "line " + std::to_string(number) + ":\n  expected: \"" + shown(want) +
             "\"\n  actual:   \"" + shown(got) + "\"";
    }
    if (want.empty()) return "";
    begin += want.size();
  }
}

}  // namespace toprl

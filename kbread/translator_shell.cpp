#include "kbread/translator_shell.h"

#include <filesystem>

#include "kbread/error_stop.h"
#include "kbread/limits.h"

namespace kbread {

void write_banner(console::Console& console, std::string_view title, std::string_view version) {
  console.write_line(title);
  console.write_line();
  console.write_line(kMakerNotice[0]);
  console.write_line(kMakerNotice[1]);
  console.write_line(version);
  console.write_line();
}

std::string take_kbname(console::Console& console, const std::vector<std::string>& args) {
  if (!args.empty()) return args[0];
  console.write("Enter the file to translate: ");
  return console::read_answer(console, console::kWholeLine);
}

bool take_option(console::Console& console, const std::vector<std::string>& args, std::size_t index,
                 std::string_view prompt) {
  const auto off = [](const std::string& answer) {
    return !answer.empty() && (answer[0] == 'n' || answer[0] == 'N');
  };
  if (args.size() > index) return !off(args[index]);
  console.write(prompt);
  for (;;) {
    const std::string answer = console::read_answer(console, kMaxLineLength);
    if (!answer.empty() && std::string_view("nNyY").find(answer[0]) != std::string_view::npos) {
      return !off(answer);
    }
  }
}

std::string normalise_kbname(std::string_view name) {
  if (!name.empty() && name[0] == ' ') name.remove_prefix(1);
  name = name.substr(0, name.find(' '));
  name = name.substr(0, name.find('.'));
  return std::string(name);
}

std::unique_ptr<console::TextFileReader> open_rule_file(console::Console& console,
                                                        const std::string& path) {
  // A directory cannot be opened as the rule file, as it cannot as the
  // master file: the same report and exit status.
  std::error_code ignored;
  auto file =
      std::filesystem::is_directory(path, ignored) ? nullptr : console::TextFileReader::open(path);
  if (!file) error_stop(console, path + " file not found");
  return file;
}

std::unique_ptr<console::LineWriter> create_output_file(console::Console& console,
                                                        const std::string& path,
                                                        const std::vector<std::string>& inputs) {
  auto file = console::LineWriter::create(path, console::identities_of(inputs));
  if (!file) error_stop(console, " disk error");
  return file;
}

}  // namespace kbread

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
  return console::read_answer(console, console::kMaxTypedPath);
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

namespace {

[[noreturn]] void stop_rule_file_not_found(console::Console& console, const std::string& path) {
  error_stop(console, path + " file not found");
}

// The rule file, or nothing when it cannot be opened. A directory cannot be
// opened as the rule file, as it cannot as the master file: the same report
// and exit status on every system.
std::unique_ptr<console::TextFileReader> open_rules(const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return nullptr;
  return console::TextFileReader::open(path);
}

}  // namespace

std::unique_ptr<console::TextFileReader> open_rule_file(console::Console& console,
                                                        const std::string& path) {
  auto file = open_rules(path);
  if (!file) stop_rule_file_not_found(console, path);
  return file;
}

KnowledgeBaseFiles open_knowledge_base(console::Console& console, const std::string& master_path,
                                       const std::string& rule_path,
                                       std::string_view not_found_suffix) {
  // The master file's lock is held until the rule file is open, and let
  // go of before an error stop waits for its key: a replacement of the
  // pair waits for no key.
  auto pair = console::PairReading::open(master_path);
  if (!pair) error_stop(console, master_path + std::string(not_found_suffix));
  KnowledgeBaseFiles kb;
  const bool read_whole = MasterFile::read(*pair, kb.master);
  if (read_whole) kb.rules = open_rules(rule_path);
  pair.reset();
  if (!read_whole) error_stop(console, std::string(kReading) + master_path);
  if (!kb.rules) stop_rule_file_not_found(console, rule_path);
  return kb;
}

std::unique_ptr<console::LineWriter> create_output_file(console::Console& console,
                                                        const std::string& path,
                                                        const std::vector<std::string>& inputs) {
  auto file = console::LineWriter::create(path, console::identities_refused_as_output(inputs));
  if (!file) error_stop(console, " disk error");
  return file;
}

}  // namespace kbread

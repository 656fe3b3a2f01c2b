#include "kbbuild/kbbuild.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "console/file_pair.h"
#include "console/help_version.h"
#include "console/program_exit.h"
#include "console/text_file.h"
#include "kbbuild/messages.h"
#include "kbdesc/description.h"
#include "kbdesc/escape.h"

namespace kbbuild {
namespace {

namespace fs = std::filesystem;
using kbdesc::Description;
using kbdesc::DescriptionError;
using kbdesc::escape;
using kbdesc::read_description;

void report(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

// A control byte in the name would go into the rule file's heading, where
// the translators cannot read it.
bool holds_control_byte(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  }
  return false;
}

// A file in the directory, named with a "/" between them on every system
// (Windows reads it as its own separator), so that messages name it alike.
fs::path in_directory(const fs::path& directory, const std::string& file) {
  return directory.has_filename() ? fs::path(directory.string() + "/" + file) : directory / file;
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

}  // namespace

int run_kbbuild(const std::vector<std::string>& given) {
  std::size_t options_end = 0;
  const std::vector<std::string> args = console::without_end_of_options(given, &options_end);
  const auto usage_error = [](const std::string& message) {
    report("kbbuild: " + message + "\n" + std::string(kTryHelp) + "\n");
    return 2;
  };
  for (std::size_t i = 0; i < options_end; ++i) {
    if (args[i].starts_with("--")) {
      return usage_error(std::string(kUnknownOption) + args[i] + "'");
    }
  }
  if (args.empty()) return usage_error(std::string(kNoDescription));
  if (args.size() > 2) return usage_error(std::string(kTooManyArguments));
  const fs::path description_path(args[0]);
  const fs::path directory(args.size() > 1 ? args[1] : ".");
  const std::string name = description_path.stem().string();
  if (holds_control_byte(name)) {
    report("kbbuild: " + escape(args[0], {}, true) + std::string(kNameHoldsControlByte) + "\n");
    return 99;
  }
  const fs::path kbm = in_directory(directory, name + ".KBM");
  const fs::path rul = in_directory(directory, name + ".RUL");
  // A description that cannot be read is a fault that kbbuild reports, as
  // the other programs report a knowledge base's missing file.
  std::error_code ignored;
  if (fs::is_directory(args[0], ignored)) {
    report("kbbuild: " + args[0] + std::string(kIsADirectory) + "\n");
    return 99;
  }
  const auto description = console::open_text_input(args[0]);
  if (!description) {
    report("kbbuild: " + args[0] + std::string(errno == ENOENT ? kFileNotFound : kCannotBeRead) +
           "\n");
    return 99;
  }
  for (const auto& target : {kbm, rul}) {
    if (same_file(description_path, target)) {
      report("kbbuild: " + target.string() + std::string(kWouldReplaceDescription) + "\n");
      return 99;
    }
  }
  // The rule file is written as the description is read, the master file
  // once it has been read whole; then both take their places at once.
  console::PairReplacement pair(kbm.string(), rul.string());
  auto rules = pair.second_writer();
  Description kb;
  try {
    kb = read_description(*description, name, *rules);
  } catch (const DescriptionError& e) {
    rules.reset();
    report(fault_report(args[0], e.fault()));
    return 99;
  }
  rules->close();
  {
    auto master = pair.first_writer();
    master->write(master_bytes(kb));
    master->close();
  }
  pair.commit();
  return 0;
}

}  // namespace kbbuild

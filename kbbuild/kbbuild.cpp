#include "kbbuild/kbbuild.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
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
using kbdesc::kHeadingEnd;
using kbdesc::kHeadingStart;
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

// A folder separator in the name would put the files outside the directory.
bool holds_separator(std::string_view name) {
  for (const char c : name) {
    if (c == '/' || c == fs::path::preferred_separator) return true;
  }
  return false;
}

// The knowledge base's name in the heading that kbdump writes as a
// description's first line; nothing when the line is no such heading.
std::optional<std::string> heading_name(std::string_view line) {
  if (!line.starts_with(kHeadingStart) || !line.ends_with(kHeadingEnd) ||
      line.size() < kHeadingStart.size() + kHeadingEnd.size()) {
    return std::nullopt;
  }
  return std::string(
      line.substr(kHeadingStart.size(), line.size() - kHeadingStart.size() - kHeadingEnd.size()));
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
  const std::vector<std::string> all = console::without_end_of_options(given, &options_end);
  const auto usage_error = [](const std::string& message) {
    report("kbbuild: " + message + "\n" + std::string(kTryHelp) + "\n");
    return 2;
  };
  std::optional<std::string> given_name;
  std::vector<std::string> args;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string& arg = all[i];
    if (i < options_end && arg.starts_with(kNameOption)) {
      if (arg == kNameOption && i + 1 < all.size()) {
        given_name = all[++i];
        continue;
      }
      if (arg.size() > kNameOption.size() && arg[kNameOption.size()] == '=') {
        given_name = arg.substr(kNameOption.size() + 1);
        continue;
      }
    }
    if (i < options_end && arg.starts_with("--")) {
      return usage_error(std::string(kUnknownOption) + arg + "'");
    }
    args.push_back(arg);
  }
  if (args.empty()) return usage_error(std::string(kNoDescription));
  if (args.size() > 2) return usage_error(std::string(kTooManyArguments));
  const bool from_standard_input = args[0] == console::kStandardInput;
  const std::string shown = from_standard_input ? std::string(kStandardInputName) : args[0];
#ifdef _WIN32
  const fs::path description_path(args[0]);
#else
  const fs::path description_path(from_standard_input ? "/dev/stdin" : args[0]);
#endif
  const fs::path directory(args.size() > 1 ? args[1] : ".");
  // The name is refused with a control byte or a folder separator, shown
  // as it was given: the description's file name, or the name itself.
  const auto refused = [&](const std::string& name, const std::string& given_as) {
    if (!holds_control_byte(name) && !holds_separator(name)) return false;
    report("kbbuild: " + escape(given_as, {}, true) +
           std::string(holds_separator(name) ? kNameHoldsSeparator : kNameHoldsControlByte) + "\n");
    return true;
  };
  // Standard input has no name: --name gives it, or else the heading that
  // kbdump writes, read below as the description's first line.
  std::string name;
  if (given_name) {
    name = *given_name;
    if (name.empty()) return usage_error(std::string(kEmptyName));
    if (refused(name, name)) return 99;
  } else if (!from_standard_input) {
    name = description_path.stem().string();
    if (refused(name, args[0])) return 99;
  }
  // A description that cannot be read is a fault that kbbuild reports, as
  // the other programs report a knowledge base's missing file.
  std::error_code ignored;
  if (!from_standard_input && fs::is_directory(args[0], ignored)) {
    report("kbbuild: " + args[0] + std::string(kIsADirectory) + "\n");
    return 99;
  }
  const auto description = console::open_text_input(args[0]);
  if (!description) {
    report("kbbuild: " + args[0] + std::string(errno == ENOENT ? kFileNotFound : kCannotBeRead) +
           "\n");
    return 99;
  }
  kbdesc::ReadOptions reading;
  if (!given_name && from_standard_input) {
    const std::optional<std::string> heading = heading_name(description->next_line(kMaxHeading));
    if (!heading) return usage_error(std::string(kNoName));
    name = *heading;
    if (name.empty()) return usage_error(std::string(kEmptyName));
    if (refused(name, name)) return 99;
    reading.lines_before = 1;
  }
  const fs::path kbm = in_directory(directory, name + ".KBM");
  const fs::path rul = in_directory(directory, name + ".RUL");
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
    kb = read_description(*description, name, *rules, reading);
  } catch (const DescriptionError& e) {
    rules.reset();
    report(fault_report(shown, e.fault()));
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

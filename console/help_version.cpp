/*
 * Answers --help and --version, rejects unknown long options and lays out the help text. answer()
 * walks the arguments and either writes what was asked for, returns false so that the program goes
 * on, or ends in usage_error(), which throws. The option table serves twice: help_text() prints
 * its names in a column, and names_option() reads the accepted spellings out of the same strings,
 * so the wording of a name is also syntax. Output is gathered in one string and written by
 * write_stdout(), which turns a failure into an IoFailure.
 */
#include "console/help_version.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/text_file.h"
#include "kbtools_version.h"

namespace console {

namespace {

constexpr std::string_view kIndent = "  ";

// For the help text only: answer() tests for these spellings itself, so an entry added here is not
// thereby accepted.
constexpr HelpItem kStandardOptions[] = {
    {"-h, --help", "write this help and exit"},
    {"--version", "write the version and exit"},
    {"--", "end the options: the arguments after it are names"},
};

constexpr HelpItem kIoFailureStatus = {
    "1", "an unexpected read or write failure, named in one line on standard error"};
constexpr HelpItem kUnknownOptionStatus = {"2",
                                           "a usage error: an unknown option, a missing value"};

// Appends the parts and a line end.
template <typename... Parts>
void add_line(std::string& text, const Parts&... parts) {
  ((text += parts), ...);
  text += kConsoleLineEnd;
}

// "  name    meaning", the meanings of all items in one column; the further
// lines of a meaning under its first.
void add_table(std::string& text, std::span<const HelpItem> items) {
  // The longest name sets the column: with "-h, --help" (10) as the longest, meanings start after
  // 2 + 10 + 2 = 14 characters. An empty table adds nothing.
  std::size_t width = 0;
  for (const HelpItem& item : items) width = std::max(width, item.name.size());
  const std::string continuation(kIndent.size() + width + 2, ' ');
  for (const HelpItem& item : items) {
    std::string lead = std::string(kIndent) + std::string(item.name);
    // Only ever pads: no name is longer than `width`, so nothing is cut off.
    lead.resize(continuation.size(), ' ');
    std::string_view meaning = item.meaning;
    // The end is tested after the line is written, so an item with an empty meaning still gets its
    // line.
    for (bool first = true;; first = false) {
      const std::size_t end = meaning.find('\n');
      add_line(text, first ? lead : continuation, meaning.substr(0, end));
      if (end == std::string_view::npos) break;
      meaning.remove_prefix(end + 1);
    }
  }
}

// Reads the leading digits and stops at the first other character; a name without any counts as 0.
int status_number(const HelpItem& status) {
  int number = 0;
  std::from_chars(status.name.data(), status.name.data() + status.name.size(), number);
  return number;
}

// The program's own statuses and the two that all share, in numeric order.
std::vector<HelpItem> exit_statuses(std::span<const HelpItem> own) {
  std::vector<HelpItem> statuses(own.begin(), own.end());
  statuses.push_back(kIoFailureStatus);
  statuses.push_back(kUnknownOptionStatus);
  // Compares numbers, as text would put "10" before "2". The sort is stable, so a program's own
  // entry stands before a shared one of the same number.
  std::stable_sort(statuses.begin(), statuses.end(), [](const HelpItem& a, const HelpItem& b) {
    return status_number(a) < status_number(b);
  });
  return statuses;
}

enum class Named { kNo, kYes, kValueFollows };

// Whether `arg` is one of the "--word" spellings in an option's name
// ("-o, --output=FILE" accepts "--output=x"), and whether its value is the
// next argument ("--answers FILE" given as "--answers").
Named names_option(std::string_view option_name, std::string_view arg) {
  // Visits each "--" in the name, so several long spellings can share an entry; short ones such as
  // "-o" are never matched here.
  for (std::size_t at = option_name.find("--"); at != std::string_view::npos;
       at = option_name.find("--", at + 2)) {
    std::string_view word = option_name.substr(at);
    const std::size_t end = word.find_first_of(", [");
    // "--output=FILE" and "--output FILE" both take "--output=x" as well.
    const bool value_follows = end != std::string_view::npos && word[end] == ' ';
    const bool takes_value =
        word.substr(0, end).find('=') != std::string_view::npos || value_follows;
    word = word.substr(0, end);
    word = word.substr(0, word.find('='));
    if (arg == word) return value_follows ? Named::kValueFollows : Named::kYes;
    // `arg` differs from `word` but starts with it, so it is longer and the index is in range.
    // Asking for "=" there keeps "--outputs" from passing as "--output".
    if (takes_value && arg.starts_with(word) && arg[word.size()] == '=') return Named::kYes;
  }
  return Named::kNo;
}

void write_stdout(const std::string& text) {
  // Cleared so that a failure that sets no errno is reported as EIO, not as some earlier error.
  // The flush belongs to the check because a buffered write may fail only then.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw_io_failure("standard output", errno != 0 ? errno : EIO);
  }
}

// The core of both forms: `write_help` writes the help text.
template <typename WriteHelp>
bool answer(const std::vector<std::string>& args, std::string_view program,
            std::span<const HelpItem> options, WriteHelp write_help) {
  // The first argument that decides wins: an unknown option before --help is an error, one after
  // it is not looked at.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == kEndOfOptions) break;
    if (arg == "--help" || arg == "-h") {
      write_help();
      return true;
    }
    if (arg == "--version") {
      std::string text;
      add_line(text, program, " ", tools_version());
      write_stdout(text);
      return true;
    }
    // Names and short options pass unchecked and are left to the program.
    if (!arg.starts_with("--")) continue;
    Named named = Named::kNo;
    for (const HelpItem& option : options) {
      named = names_option(option.name, arg);
      if (named != Named::kNo) break;
    }
    if (named == Named::kNo) usage_error(program, "unknown option '" + arg + "'");
    // With "--answers FILE" in the table, "--answers --help" takes "--help" as the value and
    // writes no help; a lone "--answers" is an error.
    if (named == Named::kValueFollows) {
      if (i + 1 == args.size()) usage_error(program, "option '" + arg + "' needs a value");
      ++i;  // the value, whatever it looks like
    }
  }
  return false;
}

}  // namespace

void usage_error(std::string_view program, std::string_view message) {
  // Standard error is a text stream, as for run_main's reports: "\n" is
  // the line end that the system's own takes the place of.
  std::fprintf(stderr, "%.*s: %.*s\nTry '%.*s --help' for more information.\n",
               static_cast<int>(program.size()), program.data(), static_cast<int>(message.size()),
               message.data(), static_cast<int>(program.size()), program.data());
  std::fflush(stderr);
  // Callers rely on this never returning: answer() has no branch of its own after an error.
  throw ProgramExit{kExitUnknownOption};
}

std::vector<std::string> without_end_of_options(const std::vector<std::string>& args,
                                                std::size_t* options_end) {
  std::vector<std::string> out = args;
  const auto end = std::find(out.begin(), out.end(), kEndOfOptions);
  // Taken before the erase, which makes `end` invalid. For {"-v", "--", "--", "a"} it is 1 and the
  // result is {"-v", "--", "a"}: only the first "--" goes, and names start at 1. Without a "--" it
  // is the number of arguments.
  if (options_end != nullptr) *options_end = static_cast<std::size_t>(end - out.begin());
  if (end != out.end()) out.erase(end);
  return out;
}

std::unique_ptr<TextFileReader> open_text_input(const std::string& name) {
  if (name != kStandardInput) return TextFileReader::open(name);
#ifdef _WIN32
  // The system has no name for standard input to open again.
  return TextFileReader::standard_input();
#else
  return TextFileReader::open("/dev/stdin");
#endif
}

std::string_view tools_version() {
  return kbtools::kVersion;
}

std::string help_text(const ProgramHelp& help) {
  std::string text;
  const std::string usage = "Usage: ";
  const std::string margin(usage.size(), ' ');
  bool first = true;
  for (const std::string_view form : help.synopsis) {
    add_line(text, first ? usage : margin, help.program, " ", form);
    first = false;
  }
  // `first` is still true when the synopsis is empty, so "Usage: " then stands before this form.
  add_line(text, first ? usage : margin, help.program, " -h | --help | --version");
  if (!help.description.empty()) {
    add_line(text, "");
    for (const std::string_view line : help.description) add_line(text, line);
  }
  // Notes alone also bring the heading, with no table under it.
  if (!help.arguments.empty() || !help.notes.empty()) {
    add_line(text, "");
    add_line(text, "Arguments:");
    add_table(text, help.arguments);
    if (!help.notes.empty()) {
      add_line(text, "");
      for (const std::string_view line : help.notes) add_line(text, line);
    }
  }
  add_line(text, "");
  add_line(text, "Options:");
  std::vector<HelpItem> options(help.options.begin(), help.options.end());
  options.insert(options.end(), std::begin(kStandardOptions), std::end(kStandardOptions));
  add_table(text, options);
  add_line(text, "");
  add_line(text, "Exit status:");
  add_table(text, exit_statuses(help.exit_statuses));
  add_line(text, "");
  add_line(text, "Manual: man ", help.program);
  return text;
}

bool answer_help_or_version(const std::vector<std::string>& args, const ProgramHelp& help) {
  return answer(args, help.program, help.options, [&] { write_stdout(help_text(help)); });
}

bool answer_help_or_version(const std::vector<std::string>& args, std::string_view program,
                            std::span<const std::string_view> usage) {
  // With an empty option table, a "--word" other than --help and --version ends in a usage error
  // unless it follows "--".
  return answer(args, program, {}, [&] {
    std::string text;
    for (const std::string_view line : usage) add_line(text, line);
    write_stdout(text);
  });
}

}  // namespace console

// The options that every program answers before anything else, before its
// banner and before it looks at the console:
//
//   --help or -h                         the program's help text, exit 0
//   --version                            "<program> <version>", exit 0
//   any other argument beginning "--"    "unknown option" on standard
//                                        error, exit 2
//   "--"                                 ends the options: what follows
//                                        is taken as it stands
//
// A program calls answer_help_or_version first thing in main, inside
// run_main, with its ProgramHelp (see help_text for the layout written):
//
//   if (console::answer_help_or_version(args, toc::kHelp)) return 0;
//
// Every other argument is the program's own, by position as always; a file
// whose name begins with "--" is named "./--name", or after "--". A usage
// error has one form in every program (usage_error).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The exit status for an unknown option, as for a misused command.
inline constexpr int kExitUnknownOption = 2;

// The argument that ends the options.
inline constexpr std::string_view kEndOfOptions = "--";

// The name of standard input where a program reads a file that may come
// from a pipe ("kbconsult --answers -").
inline constexpr std::string_view kStandardInput = "-";

class TextFileReader;
// Opens the file `name` for reading (nullptr when it cannot be opened), or
// standard input for kStandardInput.
std::unique_ptr<TextFileReader> open_text_input(const std::string& name);

// A usage error: writes "<program>: <message>" and "Try '<program> --help'
// for more information." on standard error and throws
// ProgramExit{kExitUnknownOption}.
[[noreturn]] void usage_error(std::string_view program, std::string_view message);

// The arguments as a program takes them: the first "--" taken out. When
// `options_end` is given, it gets the number of arguments before it (all of
// them when there is none): only those can be options.
std::vector<std::string> without_end_of_options(const std::vector<std::string>& args,
                                                std::size_t* options_end = nullptr);

// One entry of a table in the help text: an argument, an option or an exit
// status, and what it means. A meaning may hold line ends; its further
// lines are indented to the meaning's column.
struct HelpItem {
  std::string_view name;
  std::string_view meaning;
};

// What --help tells about one program.
struct ProgramHelp {
  std::string_view program;  // "fendlo"
  // The command lines, each without the program's name: "[kbname [y|n]]".
  std::span<const std::string_view> synopsis = {};
  // What the program does: a paragraph of lines.
  std::span<const std::string_view> description = {};
  // The arguments by position, and after them how missing ones are asked for.
  std::span<const HelpItem> arguments = {};
  std::span<const std::string_view> notes = {};
  // The program's own options, beyond --help and --version. A name is
  // written as it is shown ("--json", "-o, --output=FILE", "--answers FILE");
  // each "--word" in it is accepted, and "--word=value" when the name shows
  // a value after "=" or a blank. The
  // program itself takes them from the arguments.
  std::span<const HelpItem> options = {};
  // The program's own exit statuses ("0", "99"); the statuses 1 (an
  // unexpected read or write failure) and 2 (an unknown option), which
  // every program shares, are added in their places.
  std::span<const HelpItem> exit_statuses = {};
};

// The version of the tool set, "<major>.<minor>", as the build defines it.
std::string_view tools_version();

// The help text, each line ending in the console's line end:
//
//   Usage: <program> <synopsis line>            (one line per form)
//          <program> -h | --help | --version
//   <blank>
//   <description>
//   <blank>
//   Arguments:  <table>   then the notes
//   Options:    <table>   the program's own, then -h, --help and --version
//   Exit status: <table>
//   Manual: man <program>
std::string help_text(const ProgramHelp& help);

// Looks at the arguments (those after the program's name, up to a "--")
// for options. --help or -h anywhere: writes help_text on standard output
// and returns true; --version anywhere: writes "<program> <version>" and
// returns true; the first of them counts. The caller then ends with exit
// code 0. An argument beginning "--" that is none of the program's options
// (the first such, when it comes before --help or --version): a
// usage_error "unknown option '<arg>'"; one of the program's options whose
// value follows as the next argument ("--answers FILE") with nothing after
// it: a usage_error "option '<arg>' needs a value". Otherwise returns false
// and the program runs. A failed write on standard output throws
// IoFailure.
bool answer_help_or_version(const std::vector<std::string>& args, const ProgramHelp& help);

// The same for a program whose help text is written as it stands, line by
// line, in `usage`; it has no options of its own.
bool answer_help_or_version(const std::vector<std::string>& args, std::string_view program,
                            std::span<const std::string_view> usage);

}  // namespace console

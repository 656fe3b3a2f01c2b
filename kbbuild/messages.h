// Every text that kbbuild writes, in one table.
#pragma once

#include <string_view>

namespace kbbuild {

// Written for --help.
inline constexpr std::string_view kUsage[] = {
    "Usage: kbbuild DESCRIPTION [DIRECTORY]",
    "       kbbuild --help | --version",
    "",
    "Builds a knowledge base from its description: writes NAME.KBM (the master",
    "file) and NAME.RUL (the rule file), NAME being the description's file name",
    "without its extension.",
    "",
    "  DESCRIPTION  the description file (the language of kbtools-kb(5))",
    "  DIRECTORY    where the two files are written (the current directory by",
    "               default); existing files are replaced only once the whole",
    "               description has been read without a fault",
    "  --help       show this text and exit",
    "  --version    show the version and exit",
    "",
    "Exit status: 0 when both files are written; 99 after a fault in the",
    "description (reported as FILE:LINE:COLUMN: message, the line and a caret;",
    "no file is written); 2 for a wrong command line; 1 when a file cannot be",
    "read or written.",
    "",
    "Manual: man kbbuild; the language: man 5 kbtools-kb.",
};

inline constexpr std::string_view kUsageLine =
    "usage: kbbuild DESCRIPTION [DIRECTORY] (kbbuild --help tells more)";
inline constexpr std::string_view kUnknownOption = "unknown option ";
inline constexpr std::string_view kCannotRead = "cannot read ";
// The description would be replaced by one of the files built from it.
inline constexpr std::string_view kWouldReplaceDescription =
    ": the description would be replaced by the file built from it";

}  // namespace kbbuild

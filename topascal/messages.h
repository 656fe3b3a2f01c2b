// The texts that fendmir writes on the console and the names it gives its
// files, in one table. The reader's own messages (a factor or value not in
// the master file, an unreadable threshold, the rule file not found, the
// output file not created) come from kbread.
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace topascal {

inline constexpr char kProgram[] = "fendmir";

// The banner: title and version line (the maker's notice is kbread's).
inline constexpr std::string_view kTitle = " Translate utility -- .RUL to Pascal";
inline constexpr std::string_view kVersion = " version 1.32 ";

inline constexpr std::string_view kTextPrompt = "Do you want text included [y/n]: ";

// Written after the questions when fewer than two arguments were given.
inline constexpr std::string_view kUsage[] = {
    "", "useage =  fendmir kbname y     or     fendmir kbname n",
    "", "kbname =  name of .KBM and .RUL file to translate",
    "", "y or n =  include or exclude text as comments in code.",
    "",
};

// What --help writes.
inline constexpr std::string_view kHelpSynopsis[] = {"[kbname [y|n]]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Translates the knowledge base kbname (the master file kbname.KBM and the rule",
    "file kbname.RUL) into the Pascal source file kbname.PAS: one function named",
    "kbname for a host program.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"kbname",
     "the knowledge base's base name; it is cut before a blank and before a\n"
     "full stop (LOAN.KBM names LOAN), letter case stays as typed"},
    {"y|n", "y: the knowledge base's texts as { } comments in the code"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "The answer counts by its first character: any but n or N means y. Arguments",
    "not given are asked for on the console, and then the usage line is shown.",
    "A base name that begins with -- is typed at the prompt: in ./--name the full",
    "stop would cut it.",
};
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "the translation is complete"},
    {"99",
     "a fault that fendmir reports on the console (a file not found, a factor\n"
     "or result misspelt, a number unreadable), after a key press"},
};
inline constexpr console::ProgramHelp kHelp = {
    .program = kProgram,
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .exit_statuses = kHelpExitStatuses,
};

// This program reports a missing master file in capitals.
inline constexpr std::string_view kMasterNotFound = " FILE NOT FOUND";

inline constexpr std::string_view kComplete = " translation complete.";

// The three files of a run: kbname followed by these.
inline constexpr std::string_view kMasterExtension = ".KBM";
inline constexpr std::string_view kRuleExtension = ".RUL";
inline constexpr std::string_view kPascalExtension = ".PAS";

}  // namespace topascal

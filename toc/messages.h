// Every text that fendlo itself writes on the console, in one table. The
// file messages ("... file not found", " disk error", "reading ...") and
// the lookup messages ("error processing factor ...") belong to the
// knowledge-base reader and are raised there.
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace toc {

inline constexpr std::string_view kTitle = " Translate utility -- .RUL to C";
inline constexpr std::string_view kVersion = " version 1.32 ";

inline constexpr std::string_view kTextPrompt = "Do you want text included [y/n]: ";
inline constexpr std::string_view kCallsPrompt = "Do you want function calls included [y/n]: ";

// Written when fewer than three arguments were given, after the questions.
inline constexpr std::string_view kUsage[] = {
    "", "useage  =  \"fendlo kbname q q\"  where q is y or n",
    "", "kbname  =  name of .KBM and .RUL file to translate",
    "", "1st y/n =  include or exclude text as comments in code.",
    "", "2nd y/n =  include or exclude function calls.",
    "",
};

// What --help writes.
inline constexpr std::string_view kHelpSynopsis[] = {"[kbname [y|n [y|n]]]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Translates the knowledge base kbname (the master file kbname.KBM and the rule",
    "file kbname.RUL) into the C source file kbname.C, which a consultation runtime",
    "runs.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"kbname",
     "the knowledge base's base name; it is cut before a blank and before a\n"
     "full stop (LOAN.KBM names LOAN), letter case stays as typed"},
    {"1st y|n", "y: the knowledge base's texts as comments in the code"},
    {"2nd y|n", "y: variables and factor functions that call the runtime"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "An answer counts by its first character: any but n or N means y. Arguments",
    "not given are asked for on the console, and then the usage line is shown.",
    "A base name that begins with -- is typed at the prompt: in ./--name the full",
    "stop would cut it.",
};
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "the translation is complete"},
    {"99",
     "a fault that fendlo reports on the console (a file not found, a factor\n"
     "or value misspelt, a number unreadable), after a key press"},
};
inline constexpr console::ProgramHelp kHelp = {
    .program = "fendlo",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .exit_statuses = kHelpExitStatuses,
};

inline constexpr std::string_view kComplete = " translation complete.";

// The extensions of the three file names, in capitals as written.
inline constexpr std::string_view kOutputExtension = ".C";
inline constexpr std::string_view kMasterExtension = ".KBM";
inline constexpr std::string_view kRuleExtension = ".RUL";

}  // namespace toc

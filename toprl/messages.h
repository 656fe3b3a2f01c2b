// Every text that fendwyn shows on the console, in one table.
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace toprl {

// Banner: the title line and the version line (the maker's notice between
// them is the translators' common one).
inline constexpr std::string_view kTitle = " Translate utility -- .RUL to Production rules";
inline constexpr std::string_view kVersion = " Version 1.32";

// What --help writes.
inline constexpr std::string_view kHelpSynopsis[] = {"[kbname]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Translates the knowledge base kbname (the master file kbname.KBM and the rule",
    "file kbname.RUL) into kbname.PRL: one numbered production rule per leaf of the",
    "rule tree, then a listing of the factors that marks those the rules never ask.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"kbname",
     "the knowledge base's base name; it is cut before a blank and before a\n"
     "full stop (LOAN.KBM names LOAN), letter case stays as typed"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "Without it the base name is asked for on the console; further arguments are",
    "not looked at. A base name that begins with -- is typed at the prompt: in",
    "./--name the full stop would cut it.",
};
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "the translation is complete"},
    {"99",
     "a fault that fendwyn reports on the console (a file not found, a factor\n"
     "misspelt, a number unreadable), after a key press"},
};
inline constexpr console::ProgramHelp kHelp = {
    .program = "fendwyn",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .exit_statuses = kHelpExitStatuses,
};

// Master file missing: "ERROR: " + kbname + ".KBM" + this.
inline constexpr std::string_view kMasterNotFound = " FILE NOT FOUND";

// The reader's texts (kbread/messages.h) and the shell's ("... file not
// found" for the rule file, " disk error"). This program writes the lookup
// texts itself only because it exempts no name from the lookup (MEMO
// included).

}  // namespace toprl

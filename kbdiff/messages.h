// Every text that kbdiff writes of its own, in one table (the reader's
// reports are the reader's).
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace kbdiff {

// Given to run_main and to the fault console as the program's name. kHelp and kTryHelp spell the
// name out for themselves, so a new name must be set in all three.
inline constexpr const char* kProgram = "kbdiff";

inline constexpr std::string_view kHelpSynopsis[] = {"[--format text|json] [--] OLD NEW"};
inline constexpr std::string_view kHelpDescription[] = {
    "Compares two knowledge bases (OLD.KBM and OLD.RUL, NEW.KBM and NEW.RUL) by",
    "what they conclude: writes the factors and values added or removed, then",
    "every region of answers whose conclusions differ, one line each: the",
    "conditions of the region, an example inside it, the old and new conclusions.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"OLD", "the base name of the knowledge base before the edit"},
    {"NEW", "the base name of the knowledge base after it"},
};
inline constexpr console::HelpItem kHelpOptions[] = {
    {"--format text|json",
     "text: one line a change or region (the default); json: one\n"
     "object with the arrays changes and regions"},
    {"--", "ends the options"},
};
// Scripts can branch on 0 and 1 without reading the report, so these texts must stay in step with
// what run_kbdiff returns.
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "every answer gets the same conclusions"},
    {"1", "some answers do not"},
    {"99", "the files cannot be read as knowledge bases (the reason on standard\nerror)"},
};
// Designated initializers must keep the order in which ProgramHelp declares its members, and the
// arrays they name must be declared above.
inline constexpr console::ProgramHelp kHelp = {
    .program = "kbdiff",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .options = kHelpOptions,
    .exit_statuses = kHelpExitStatuses,
};

// Holds the name as text because a string literal cannot be joined with kProgram, a pointer.
inline constexpr std::string_view kTryHelp = "Try 'kbdiff --help' for more information.";
inline constexpr std::string_view kTwoNames = "two knowledge bases are named: OLD and NEW";

}  // namespace kbdiff

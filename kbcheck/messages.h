// Every text that kbcheck writes of its own, in one table (the reader's
// reports are the reader's).
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace kbcheck {

// Starts the usage error line and names the program to run_main and the fault console. kHelp and
// kTryHelp spell the name out themselves, so a new name has to be set there too.
inline constexpr const char* kProgram = "kbcheck";

inline constexpr std::string_view kHelpSynopsis[] = {"[--format text|json] [--] kbname..."};
inline constexpr std::string_view kHelpDescription[] = {
    "Reads each knowledge base kbname (kbname.KBM and kbname.RUL) and reports its",
    "defects: unreachable branches, redundant questions, values never concluded,",
    "factors never asked, duplicate values, names that keep the code of fendlo or",
    "fendmir from compiling, and thresholds that collapse.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"kbname", "the base name of the two files"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "Each finding is a line KB.RUL:LINE: kind: message (the line of the question",
    "or leaf concerned), or KB.KBM: kind: message for the master file alone.",
};
// Keep in step with read_request, which also takes the value in the same argument, as in
// --format=json.
inline constexpr console::HelpItem kHelpOptions[] = {
    {"--format text|json",
     "text: one line a finding (the default); json: an array of\n"
     "objects with the fields file, line, kind and message"},
    {"--", "ends the options"},
};
// One knowledge base with findings among several is enough for status 1.
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "no finding"},
    {"1", "findings"},
    {"99", "the files cannot be read as a knowledge base (the reason on standard\nerror)"},
};
// Designated initializers have to follow the order in which console::ProgramHelp declares its
// members.
inline constexpr console::ProgramHelp kHelp = {
    .program = "kbcheck",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .options = kHelpOptions,
    .exit_statuses = kHelpExitStatuses,
};

inline constexpr std::string_view kTryHelp = "Try 'kbcheck --help' for more information.";
// Shown when the options parse but no name is left, as with "--format json" alone.
inline constexpr std::string_view kNoKbname = "no knowledge base named";

}  // namespace kbcheck

// Every text that kbconsult itself writes, in one table. The file and
// lookup messages ("... file not found", "error processing factor ...")
// belong to the knowledge-base reader and are raised there.
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace kbconsult {

// Goes into run_main, the usage errors and the console, and so heads fault lines such as
// "kbconsult: NONE.KBM file not found".
inline constexpr const char* kProgram = "kbconsult";

// The HelpAndVersion test compares the start of the first form, so a change there needs one in the
// test.
inline constexpr std::string_view kHelpSynopsis[] = {
    "[--answer FACTOR=VALUE]... [--answers FILE] [OPTIONS] [kbname]", "--vectors [kbname]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Consults the knowledge base kbname (kbname.KBM and kbname.RUL) straight from",
    "its rule tree: asks each factor that the path needs and shows the conclusions.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"kbname", "base name of the .KBM and .RUL files"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "A missing kbname is asked for. A factor without a given answer is asked on",
    "the terminal, or read as the next line of standard input when that is not a",
    "terminal. A file whose name begins with -- is named ./--name; a base name that",
    "begins with -- is typed at the prompt (in ./--name the full stop would cut it).",
};
inline constexpr console::HelpItem kHelpOptions[] = {
    {"--answer FACTOR=VALUE",
     "answers FACTOR without asking: a value's name (in\n"
     "any case) or number, or a number; may be repeated"},
    {"--answers FILE", "answers from FILE, one FACTOR=VALUE a line (# comments)"},
    {"--vectors", "writes the test vectors instead of consulting"},
    {"--explain",
     "writes after the conclusions the path that led there\n"
     "(without a terminal: the row of the consultation with\n"
     "the path as tab-separated fields)"},
    {"--why-not VALUE",
     "writes after the conclusions the fewest answers that\n"
     "would have to change for VALUE to be concluded"},
};
// With the LOAN example, grant is the first value and gives 1, refuse gives 2. Command line faults
// end with 2 as well; their message on standard error tells the two apart.
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "the input ended before a conclusion"},
    {"N", "the number of the first conclusion (1 for the result factor's first value)"},
    {"99", "a fault in the knowledge base or the answers"},
};
// Designated initializers must keep the order in which ProgramHelp declares its members.
inline constexpr console::ProgramHelp kHelp = {
    .program = kProgram,
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .options = kHelpOptions,
    .exit_statuses = kHelpExitStatuses,
};

inline constexpr std::string_view kKbnamePrompt = "Enter the knowledge base to consult: ";
// For a factor with two values the finished prompt reads "choose 1 to 2: ".
inline constexpr std::string_view kChoosePrompt = "choose 1 to ";  // + count + ": "
inline constexpr std::string_view kNumberPrompt = "? enter a number: ";
inline constexpr std::string_view kInputEnded = "consultation ended: no more answers";

// The fault lines of the answers, after "ERROR: ".
inline constexpr std::string_view kAnswersFileNotFound = " file not found";
inline constexpr std::string_view kAnswerLine = " line ";  // file + this + number + ": " + reason
inline constexpr std::string_view kAnswerArgument = "--answer ";
inline constexpr std::string_view kNotAResult = " is not a value of ";  // + the result factor

// Command line faults, on standard error (exit status 2).
inline constexpr std::string_view kUnknownOption = "unknown option '";
// Stands before the option's name, and kNeedsAValue after it brings the closing quote: "option
// '--answer' needs a value".
inline constexpr std::string_view kMissingArgument = "option '";
inline constexpr std::string_view kNeedsAValue = "' needs a value";

// Two entries, not three: the last two literals have no comma between them and join into one line.
// The columns named there are the ones that row_text in vectors.cpp builds, so the two must change
// together.
inline constexpr std::string_view kVectorsHeading[] = {
    "# test vectors of ",  // + kbname
    "# exit status, conclusions, then the answers in the order asked (FACTOR=VALUE);"
    " tab-separated",
};

}  // namespace kbconsult

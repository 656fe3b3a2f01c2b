// Every text that kbconsult itself writes, in one table. The file and
// lookup messages ("... file not found", "error processing factor ...")
// belong to the knowledge-base reader and are raised there.
#pragma once

#include <string_view>

namespace kbconsult {

inline constexpr const char* kProgram = "kbconsult";

inline constexpr std::string_view kUsage[] = {
    "Usage: kbconsult [--answer FACTOR=VALUE]... [--answers FILE] [--vectors] [kbname]",
    "",
    "Consults the knowledge base kbname (kbname.KBM and kbname.RUL) straight from",
    "its rule tree: asks each factor that the path needs and shows the conclusions.",
    "",
    "  kbname                 base name of the .KBM and .RUL files; asked for when",
    "                         it is missing",
    "  --answer FACTOR=VALUE  answers FACTOR without asking: a value's name (in any",
    "                         case) or number, or a number for a numeric factor;",
    "                         may be given again for other factors",
    "  --answers FILE         answers from FILE, one FACTOR=VALUE a line; lines",
    "                         beginning with # are comments",
    "  --vectors              writes the knowledge base's test vectors instead of",
    "                         consulting it",
    "  --help                 writes this text",
    "  --version              writes the program's version",
    "",
    "A factor without a given answer is asked on the terminal, or read as the next",
    "line of standard input when that is not a terminal.",
    "",
    "Exit status: the number of the first conclusion (1 for the result factor's",
    "first value); 0 when the input ends before a conclusion; 99 after a fault in",
    "the knowledge base or the answers; 2 for an unknown option; 1 when a read or",
    "write fails.",
    "",
    "The manual page kbconsult(1) tells more.",
};

inline constexpr std::string_view kKbnamePrompt = "Enter the knowledge base to consult: ";
inline constexpr std::string_view kChoosePrompt = "choose 1 to ";  // + count + ": "
inline constexpr std::string_view kNumberPrompt = "? enter a number: ";
inline constexpr std::string_view kInputEnded = "consultation ended: no more answers";

// The fault lines of the answers, after "ERROR: ".
inline constexpr std::string_view kAnswersFileNotFound = " file not found";
inline constexpr std::string_view kAnswerLine = " line ";  // file + this + number + ": " + reason
inline constexpr std::string_view kAnswerArgument = "--answer ";

// Command line faults, on standard error (exit status 2).
inline constexpr std::string_view kUnknownOption = "unknown option ";
inline constexpr std::string_view kMissingArgument = "missing argument to ";
inline constexpr std::string_view kTryHelp = "Try 'kbconsult --help'.";

inline constexpr std::string_view kVectorsHeading[] = {
    "# test vectors of ",  // + kbname
    "# exit status, conclusions, then the answers in the order asked (FACTOR=VALUE);"
    " tab-separated",
};

}  // namespace kbconsult

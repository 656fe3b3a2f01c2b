// Every text that kbdump writes of its own, in one table (the reader's
// reports are the reader's).
#pragma once

#include <string_view>

namespace kbdump {

// Written for --help.
inline constexpr std::string_view kUsage[] = {
    "Usage: kbdump [--format kb|json|dot] kbname",
    "       kbdump --help | --version",
    "",
    "Writes the knowledge base kbname (kbname.KBM and kbname.RUL) on standard",
    "output:",
    "",
    "  --format kb    its description (the default), which kbbuild builds back",
    "                 (the language of kbtools-kb(5))",
    "  --format json  the whole knowledge base as JSON in UTF-8",
    "  --format dot   the tree as a Graphviz graph (dot -Tsvg draws it)",
    "  kbname         the base name of the two files",
    "  --help         show this text and exit",
    "  --version      show the version and exit",
    "",
    "Exit status: 0 when written; 99 when the files cannot be read as a",
    "knowledge base, or hold what a description cannot say (the reason on",
    "standard error); 2 for a wrong command line; 1 when a read or write fails.",
    "",
    "Manual: man kbdump.",
};

inline constexpr std::string_view kUsageLine =
    "usage: kbdump [--format kb|json|dot] kbname (kbdump --help tells more)";
inline constexpr std::string_view kUnknownOption = "unknown option ";
inline constexpr std::string_view kUnknownFormat = "unknown format ";
// Before the reason a knowledge base cannot be described.
inline constexpr std::string_view kCannotDescribe = "cannot be described: ";

// Why a knowledge base cannot be described, after the file and the place.
inline constexpr std::string_view kResultNumber = ": the result factor's number ";
inline constexpr std::string_view kNotAFactorNumber = " is not one of 0 to 31";
inline constexpr std::string_view kNamesAreaHolds = ": the names area holds ";
inline constexpr std::string_view kBytesFewerThan = " bytes, fewer than the ";
inline constexpr std::string_view kFactorsFill = " factors that the header counts fill (";
inline constexpr std::string_view kTheResultFactor = ": the result factor ";
inline constexpr std::string_view kHasNoValues = " has no values";
inline constexpr std::string_view kTextOfValue = ": the text of value ";
inline constexpr std::string_view kWhoseNameValue = ", whose name value ";
inline constexpr std::string_view kHasToo = " has too";
inline constexpr std::string_view kRebuiltWouldHold = ": rebuilt, the master file would hold ";
inline constexpr std::string_view kMoreThanTheToolsRead = " bytes, more than the tools read";
inline constexpr std::string_view kQuestionsFactor = ": the question's factor ";
inline constexpr std::string_view kIsNoFactor = " is no factor of the knowledge base";
inline constexpr std::string_view kTheFactor = ": the factor ";
inline constexpr std::string_view kNameNotAskable =
    " has a name that a description's tree cannot ask";
inline constexpr std::string_view kThresholdReadDifferently =
    ": the translators read this threshold differently";
inline constexpr std::string_view kTheThreshold = ": the threshold ";
inline constexpr std::string_view kThresholdTooLong = " is longer than a description's";

}  // namespace kbdump

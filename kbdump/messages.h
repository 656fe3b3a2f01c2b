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

}  // namespace kbdump

// Every text that kbdump writes of its own, in one table (the reader's
// reports are the reader's).
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace kbdump {

// Written for --help.
inline constexpr std::string_view kHelpSynopsis[] = {
    "[--format kb|json|dot|js|python|sql|html] kbname"};
// Each element is one line of the paragraph, broken by hand and without a newline of its own. The
// comma at the end of each line matters: without it the compiler joins two neighbouring literals
// into one overlong line, silently.
inline constexpr std::string_view kHelpDescription[] = {
    "Writes the knowledge base kbname (kbname.KBM and kbname.RUL) on standard",
    "output: as its description (which kbbuild builds back), as JSON, as a",
    "Graphviz graph of its tree, or as code that decides as its tree does: an",
    "ES module, a Python module, SQL for SQLite or a page that consults in a",
    "browser.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"kbname", "the base name of the two files"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "A file whose name begins with -- is named ./--name.",
};
// One item whose text is a single literal: here the neighbouring strings are meant to join, so
// there is no comma between them and each line but the last ends in \n. The list of formats stands
// here, in kHelpSynopsis and in kFormats; a format added or dropped changes all three.
inline constexpr console::HelpItem kHelpOptions[] = {
    {"--format kb|json|dot|js|python|sql|html",
     "kb: the description (the default; the language of\n"
     "kbtools-kb(5)); json: the whole knowledge base as\n"
     "JSON in UTF-8; dot: the tree as a Graphviz graph;\n"
     "js: an ES module with decide(answers); python: a\n"
     "module with decide(answers); sql: tables and a view\n"
     "<kbname>_decision for SQLite; html: one page that\n"
     "consults, with no network"},
};
// 99 is also the number that main() returns itself when standard output is one of the input files.
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "the knowledge base is written"},
    {"99",
     "the files cannot be read as a knowledge base, or hold what a\n"
     "description cannot say, or standard output is one of them (the\n"
     "reason on standard error)"},
};
// Designated initializers must keep the order in which ProgramHelp declares its members. main()
// hands this to answer_help_or_version() before it looks for input files.
inline constexpr console::ProgramHelp kHelp = {
    .program = "kbdump",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .options = kHelpOptions,
    .exit_statuses = kHelpExitStatuses,
};

// Usage errors, each followed by kTryHelp.
inline constexpr std::string_view kTryHelp = "Try 'kbdump --help' for more information.";
// Ends inside an open quote: the option's name and the closing quote come after it.
inline constexpr std::string_view kUnknownOption = "unknown option '";
// Goes before the option's name and kNeedsAValue after it, as in "option '--format' needs a
// value".
inline constexpr std::string_view kOption = "option '";
inline constexpr std::string_view kNeedsAValue = "' needs a value";
// Begins with the quote that closes the one left open by kUnknownFormat: "unknown format 'xml'
// (kb, json, ...)".
inline constexpr std::string_view kFormats = "' (kb, json, dot, js, python, sql or html)";
inline constexpr std::string_view kNoName = "no knowledge base named";
inline constexpr std::string_view kOneName = "one knowledge base at a time";
inline constexpr std::string_view kUnknownFormat = "unknown format '";
// After "kbdump: standard output is " and the name of an input file.
inline constexpr std::string_view kOutputIsInput = ", which it reads: nothing is written";
// Before the reason a knowledge base cannot be described.
inline constexpr std::string_view kCannotDescribe = "cannot be described: ";

// Why a knowledge base cannot be described, after the file and the place.
inline constexpr std::string_view kResultNumber = ": the result factor's number ";
// Follows the number after kResultNumber, so 32 is the first number too high for it.
inline constexpr std::string_view kNotAFactorNumber = " is not one of 0 to 31";
// Takes two numbers, one before kBytesFewerThan and one before kFactorsFill, which leaves a
// parenthesis open for what follows.
inline constexpr std::string_view kNamesAreaHolds = ": the names area holds ";
inline constexpr std::string_view kBytesFewerThan = " bytes, fewer than the ";
inline constexpr std::string_view kFactorsFill = " factors that the header counts fill (";
inline constexpr std::string_view kNameBeyondFile =
    ": a name stands beyond the bytes that the file holds";
inline constexpr std::string_view kTheResultFactor = ": the result factor ";
inline constexpr std::string_view kHasNoValues = " has no values";
inline constexpr std::string_view kTextOfValue = ": the text of value ";
// Stands between two value numbers, with kHasToo at the end: "the text of value 3, whose name
// value 1 has too".
inline constexpr std::string_view kWhoseNameValue = ", whose name value ";
inline constexpr std::string_view kHasToo = " has too";
// The size in bytes goes between this and kMoreThanTheToolsRead.
inline constexpr std::string_view kRebuiltWouldHold = ": rebuilt, the master file would hold ";
inline constexpr std::string_view kMoreThanTheToolsRead = " bytes, more than the tools read";
// Completed by the factor and kIsNoFactor.
inline constexpr std::string_view kQuestionsFactor = ": the question's factor ";
inline constexpr std::string_view kIsNoFactor = " is no factor of the knowledge base";
inline constexpr std::string_view kTheFactor = ": the factor ";
inline constexpr std::string_view kNameNotAskable =
    " has a name that a description's tree cannot ask";
// A whole reason in itself, unlike kTheThreshold, which needs the threshold and kThresholdTooLong
// after it.
inline constexpr std::string_view kThresholdReadDifferently =
    ": the translators read this threshold differently";
inline constexpr std::string_view kTheThreshold = ": the threshold ";
inline constexpr std::string_view kThresholdTooLong = " is longer than a description's";

}  // namespace kbdump

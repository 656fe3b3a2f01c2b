// Every text that kbbuild writes, in one table.
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace kbbuild {

// Written for --help.
inline constexpr std::string_view kHelpSynopsis[] = {"DESCRIPTION [DIRECTORY]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Builds a knowledge base from its description: writes NAME.KBM (the master",
    "file) and NAME.RUL (the rule file), NAME being the description's file name",
    "without its extension.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"DESCRIPTION", "the description file (the language of kbtools-kb(5))"},
    {"DIRECTORY",
     "where the two files are written (the current directory by\n"
     "default); existing files are replaced only once the whole\n"
     "description has been read without a fault"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "A file whose name begins with -- is named ./--name.",
};
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "both files are written"},
    {"99",
     "a fault in the description, reported as FILE:LINE:COLUMN: message,\n"
     "the line and a caret, or a description that is not there, is a\n"
     "directory or cannot be opened; no file is written"},
};
inline constexpr console::ProgramHelp kHelp = {
    .program = "kbbuild",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .exit_statuses = kHelpExitStatuses,
};

// Usage errors, each followed by kTryHelp.
inline constexpr std::string_view kTryHelp = "Try 'kbbuild --help' for more information.";
inline constexpr std::string_view kUnknownOption = "unknown option '";
inline constexpr std::string_view kNoDescription = "no description named";
inline constexpr std::string_view kTooManyArguments = "a description and a directory at most";
inline constexpr std::string_view kCannotRead = "cannot read ";
// A description that cannot be read: its name, then one of these.
inline constexpr std::string_view kFileNotFound = ": file not found";
inline constexpr std::string_view kIsADirectory = ": is a directory";
inline constexpr std::string_view kCannotBeRead = ": cannot be read";
// The description would be replaced by one of the files built from it.
inline constexpr std::string_view kWouldReplaceDescription =
    ": the description would be replaced by the file built from it";

// The reasons of the positioned faults (FILE:LINE:COLUMN: reason).

// Bytes and lines.
inline constexpr std::string_view kBadEscape = "\\x needs two hexadecimal digits after it";
inline constexpr std::string_view kLineNotUnderstood =
    "expected \"factor\", \"result\", \"memo:\", \"text\" or \"tree\" at the start of the line";

// Factors and values.
inline constexpr std::string_view kFactorNeedsName = "a factor needs a name";
inline constexpr std::string_view kValueNeedsName = "a value needs a name";
inline constexpr std::string_view kNameTooLong = "a name holds at most 12 characters";
inline constexpr std::string_view kTooManyValues = "a factor has at most 255 values";
inline constexpr std::string_view kTooManyFactors =
    "a knowledge base has at most 32 factors, the result factor included";
inline constexpr std::string_view kFactorAfterResult =
    "the result factor is the last factor: no factor may follow it";
inline constexpr std::string_view kResultNeedsValues =
    "the result factor needs its values after \"=\"";
// "the master file would hold " + bytes + "; the tools read no more than 60001"
inline constexpr std::string_view kMasterWouldHold = "the master file would hold ";
inline constexpr std::string_view kToolsReadNoMore = " bytes; the tools read no more than ";

// Memo and texts.
inline constexpr std::string_view kTextNeedsColon = "a text line needs \":\" before its text";
inline constexpr std::string_view kTextHoldsBlockEnd =
    "a text cannot hold the byte 255 (it ends a block)";
// "no factor is named " + name; factor + " has no value named " + name
inline constexpr std::string_view kNoFactorNamed = "no factor is named ";
inline constexpr std::string_view kHasNoValueNamed = " has no value named ";

// The tree.
inline constexpr std::string_view kTreeWithoutResult =
    "the tree needs a result factor before it (\"result\")";
inline constexpr std::string_view kNoTree =
    "the description ends without a tree (\"tree\" and a question)";
inline constexpr std::string_view kTreeBeginsWithQuestion =
    "the tree begins with a question (\"? factor\") in column 1";
inline constexpr std::string_view kSecondRoot = "the tree has one root: this line stands beside it";
inline constexpr std::string_view kOddIndent = "the tree is indented by two blanks a level";
inline constexpr std::string_view kBranchTooDeep =
    "a branch stands two blanks deeper than its question";
inline constexpr std::string_view kNestedTooDeeply = "questions nest at most 1000 deep";
inline constexpr std::string_view kNameNotAskable =
    "a factor asked in the tree cannot have \"?\", \"&\", \":\", a control byte or a first blank "
    "in its name";
// factor + " is a choice factor: ..." / factor + " is a numeric factor: ..."
inline constexpr std::string_view kChoiceWithThreshold =
    " is a choice factor: its test has no threshold";
inline constexpr std::string_view kNumericWithoutThreshold =
    " is a numeric factor: its test needs \"< threshold\"";
inline constexpr std::string_view kThresholdNotANumber =
    "a threshold is a number: an optional sign, digits, an optional fraction and exponent";
inline constexpr std::string_view kThresholdTooLong = "a threshold holds at most 32 characters";
// "the question on " + factor + " has " + n + " branches, but " + m + " follow it"
// "the question on " + factor + " has " + n + " branches: this is one more"
// (with "branch" and "follows" for 1)
inline constexpr std::string_view kQuestionOn = "the question on ";
inline constexpr std::string_view kHas = " has ";
inline constexpr std::string_view kBranches = " branches";
inline constexpr std::string_view kBranch = " branch";
inline constexpr std::string_view kBut = ", but ";
inline constexpr std::string_view kFollowIt = " follow it";
inline constexpr std::string_view kFollowsIt = " follows it";
inline constexpr std::string_view kOneMore = ": this is one more";
// result + " is not a value of the result factor " + factor
inline constexpr std::string_view kNotAValueOf = " is not a value of the result factor ";
// value + " is a value of " + factor + " already"
inline constexpr std::string_view kIsAValueOf = " is a value of ";
inline constexpr std::string_view kAlready = " already";
inline constexpr std::string_view kTabInIndent = "the tree is indented by blanks: this is a tab";
inline constexpr std::string_view kResultNotAWord =
    "a result is a word of at most 12 letters, digits, \"_\" and \"#\", or \"-\" for none";

}  // namespace kbbuild

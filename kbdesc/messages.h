// The texts of the faults that a reading of a description finds, in one
// table: kbbuild reports them as FILE:LINE:COLUMN: reason.
#pragma once

#include <string_view>

namespace kbdesc {

// The reasons of the positioned faults (FILE:LINE:COLUMN: reason).

// Bytes and lines.
inline constexpr std::string_view kBadEscape = "\\x needs two hexadecimal digits after it";
inline constexpr std::string_view kLineTooLong =
    "a line holds at most 262144 characters (a comment line may be longer)";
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

}  // namespace kbdesc

// Every text that kbinduce writes, in one table.
#pragma once

#include <string>
#include <string_view>

#include "console/help_version.h"

namespace kbinduce {

// main gives it to run_main and kHelp carries it, but kTableTooLarge spells the name out in its
// own text, so a rename has to reach both.
inline constexpr const char* kProgram = "kbinduce";

inline constexpr std::string_view kHelpSynopsis[] = {
    "[options] EXAMPLES RESULT [kbname]",
    "--check [options] EXAMPLES RESULT",
};
inline constexpr std::string_view kHelpDescription[] = {
    "Induces a knowledge base from a table of examples: writes kbname.KBM and",
    "kbname.RUL in the current directory, the decision tree concluding the column",
    "RESULT from the other columns, and reports the tree's size and accuracy on",
    "standard error.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"EXAMPLES",
     "a comma-delimited file whose first line names the columns, or a\n"
     "dBASE III file (.DBF); - for comma-delimited text on standard input"},
    {"RESULT", "the column to conclude; every other column is a factor"},
    {"kbname",
     "base name of the files written (by default the examples file's\n"
     "name without its extension)"},
};
// The ./ is needed because an argument that begins with -- is read as an option: --fast is refused
// as unknown.
inline constexpr std::string_view kHelpNotes[] = {
    "A column whose every value is a number is a numeric factor, otherwise a",
    "factor with values. An empty field is a missing value. A file whose name",
    "begins with -- is named ./--name.",
};
// The 2 and the 0.25 in parentheses repeat the defaults of LearnOptions (min_examples and
// confidence) as plain text; whoever changes them there changes them here too.
inline constexpr console::HelpItem kHelpOptions[] = {
    {"--ignore COLUMN", "leaves the column out; may be repeated"},
    {"--values COLUMN", "makes the column a factor with values, even of numbers"},
    {"--numeric COLUMN", "makes the column numeric; other texts are missing values"},
    {"--min-examples N", "a branch of a question holds at least N examples (2)"},
    {"--prune CF|none",
     "prunes at confidence CF, from 0 to 1: lower prunes more\n"
     "(0.25); none keeps the whole tree"},
    {"--folds K", "reports the accuracy of K-fold cross-validation too"},
    {"--check", "reports what the table would lose, and writes nothing"},
};
// Status 1 is an answer, not a fault: four findings give 1, none gives 0.
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "both files are written (with --check: nothing found)"},
    {"1", "with --check: one finding or more"},
    {"99", "a fault in the table, reported with its row and column; no file is written"},
};
// Designated initializers must keep the order in which ProgramHelp declares its members, and being
// constexpr this needs the arrays above it defined first.
inline constexpr console::ProgramHelp kHelp = {
    .program = kProgram,
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .options = kHelpOptions,
    .exit_statuses = kHelpExitStatuses,
};

// The command line (exit status 2).
// The usage errors, each followed by "Try 'kbinduce --help' ...".
inline constexpr std::string_view kArguments =
    "expected EXAMPLES RESULT [kbname] (with --check, EXAMPLES RESULT)";
// Ends with the opening quote; the option and the closing quote are put after it, as in unknown
// option '--fast'.
inline constexpr std::string_view kUnknownOption = "unknown option '";
inline constexpr std::string_view kMissingArgument = "option '";
inline constexpr std::string_view kNeedsAValue = "' needs a value";
inline constexpr std::string_view kBadMinExamples = "--min-examples takes a whole number from 1";
// 0 lies outside the range and 1 inside it, so 2 is refused; none is a word of its own that keeps
// the whole tree.
inline constexpr std::string_view kBadPrune =
    "--prune takes a number above 0 and at most 1, or none";
// With one fold there would be no other rows to grow its tree from, so 2 is the least that can
// work.
inline constexpr std::string_view kBadFolds = "--folds takes a whole number from 2";
// The default kbname is the examples file's name without its extension, and - has no such name to
// give.
inline constexpr std::string_view kKbnameNeeded =
    "kbname is needed when the examples come from standard input";
inline constexpr std::string_view kBadKbname = "kbname is a base name: no folder, no empty name";

// Faults (exit status 99): "kbinduce: FILE: ROW, column C: message".
inline constexpr std::string_view kCannotOpen = "cannot open ";
inline constexpr std::string_view kRowPrefix = "row ";
inline constexpr std::string_view kColumnPrefix = "column ";
inline constexpr std::string_view kQuoteLeftOpen = "a quote is left open at the end of the line";
inline constexpr std::string_view kTextAfterQuote = "text after the closing quote of a field";
// The limit is written out in digits, as in the texts for 4096 fields, 31 factors, 30000000 fields
// and 60001 bytes below: a bound changed in the code has to be changed in its text as well.
inline constexpr std::string_view kFieldTooLong = "a field holds at most 1024 bytes";
inline constexpr std::string_view kTooManyFieldsInRow = "a row holds at most 4096 fields";
// Masking with 15 keeps each index within the 16 digits, even for a byte that arrives as a
// negative int: 233 and -23 both give \xE9.
inline std::string not_text_message(int byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("the byte \\x") + kHex[(byte >> 4) & 15] + kHex[byte & 15] + " is not text";
}
inline constexpr std::string_view kEmptyTable =
    "the table is empty: its first line names the columns";
inline constexpr std::string_view kNoExamples =
    "the table has no row of examples after its first line";
inline constexpr std::string_view kColumnName = "the column name ";
inline constexpr std::string_view kIsAlsoColumn = " is also the name of column ";
inline constexpr std::string_view kIsNotAColumn = " is not a column of the table";
inline constexpr std::string_view kResultNotNumeric =
    "the result column has values: it cannot be --numeric";
inline constexpr std::string_view kTooManyColumns =
    " factor columns: a knowledge base has at most 31 factors besides the result"
    " (--ignore leaves columns out)";
// Rows are multiplied by the columns used, so --ignore brings the product down: 2000000 rows of 16
// columns are 32000000 fields and too many, of 15 columns 30000000 and still allowed.
inline constexpr std::string_view kTableTooLarge =
    "the table holds more than 30000000 fields (rows times the columns used);"
    " kbinduce learns from no more";
inline constexpr std::string_view kNoFactorColumn =
    "the table has no factor column besides the result";
inline constexpr std::string_view kMasterTooLarge =
    " bytes of names would not fit in the master file, which the tools read to 60001 bytes;"
    " fewer values would";
// Follows a file name. With k.RUL as the examples and k as the kbname, the output would be the
// input itself, which is refused with status 99.
inline constexpr std::string_view kWouldReplaceExamples =
    ": the examples would be replaced by the file induced from them";

// Findings: "WHERE: KIND: detail".
inline constexpr std::string_view kKindName = "name";
inline constexpr std::string_view kKindColumn = "column";
inline constexpr std::string_view kKindRow = "row";
inline constexpr std::string_view kKindNumber = "number";
inline constexpr std::string_view kKindResult = "result";
inline constexpr std::string_view kColumn = "column ";
inline constexpr std::string_view kNamed = "named ";
inline constexpr std::string_view kValue = "value ";
// Unlike kNamed it starts with a blank, as it comes after the quoted value: value "light blue"
// named light_blue.
inline constexpr std::string_view kNamedAfterValue = " named ";
// Joined with the two counts and kLeftOut: has 1 fields, the first line names 3, left out. The
// plural stays for a count of 1.
inline constexpr std::string_view kHas = "has ";
inline constexpr std::string_view kFieldsFirstLineNames = " fields, the first line names ";
inline constexpr std::string_view kLeftOut = ", left out";
inline constexpr std::string_view kNoResult = "no result, left out";
inline constexpr std::string_view kRows = " rows";
inline constexpr std::string_view kNoResultLeftOut = "without a result, left out";
inline constexpr std::string_view kNotANumberMissing = " is not a number, taken as missing";
inline constexpr std::string_view kFieldsOf = " fields of ";
inline constexpr std::string_view kNotNumbersMissing = "not numbers, taken as missing";
inline constexpr std::string_view kEveryFieldEmpty = "every field is empty, left out";
inline constexpr std::string_view kRefused = "refused: ";
inline constexpr std::string_view kMoreThan = "more than ";
inline constexpr std::string_view kDistinctValues = " distinct values, a factor at most ";
inline constexpr std::string_view kUnlessNumeric = " (--numeric makes it numeric)";
// The count takes in the rows left out: a table of 5 rows, two of them dropped, still reads 5 rows
// checked.
inline constexpr std::string_view kRowsChecked = " rows checked, ";
inline constexpr std::string_view kFindings = " findings";

// The report.
inline constexpr std::string_view kReadingRow = "reading row ";
inline constexpr std::string_view kLearning = "learning ";
// Four pieces make one line with the counts between them: learnt from 20 rows: 1 questions, 2
// leaves, depth 1.
inline constexpr std::string_view kLearntFrom = "learnt from ";
inline constexpr std::string_view kRowsColon = " rows: ";
inline constexpr std::string_view kQuestions = " questions, ";
inline constexpr std::string_view kLeaves = " leaves, depth ";
inline constexpr std::string_view kAccuracyOnExamples = "accuracy on the examples: ";
inline constexpr std::string_view kFoldCrossValidation = "-fold cross-validation: ";
inline constexpr std::string_view kOf = " of ";
inline constexpr std::string_view kWrote = "wrote ";
inline constexpr std::string_view kAnd = " and ";

}  // namespace kbinduce

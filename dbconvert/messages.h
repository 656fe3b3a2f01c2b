// Every text that dbload writes on the console, together.
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace dbconvert::messages {

// Holds the console texts of dbload as constants, most of them pieces that are joined with
// numbers, names and values to make a line. The pieces carry their own blanks and punctuation, so
// a blank dropped at either end runs two words together in the output. The help is built from
// arrays that kHelp gathers into one object. Tests compare the descriptor reports and the progress
// line character by character, so a change of wording there needs a change in the tests too.
inline constexpr std::string_view kTitle = "Ovalith ASCII to dBASE file convertion, version 1.00";
inline constexpr std::string_view kMakerNotice =
    "kbtools knowledge-base utilities, free software under the MIT licence.";

// What --help writes.
inline constexpr std::string_view kHelpSynopsis[] = {
    "[--utf8] [ascii file [descriptor file [dBASE file]]] [/c | /f]",
    "--check [--utf8] [ascii file [descriptor file]] [/c | /f]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Converts an ASCII data file into a dBASE file whose fields the descriptor file",
    "defines, one a line: name, type (C, N, D or L), width and, for N, decimals.",
};
// /c and /f stand here and not among the options because they count only as the last argument.
inline constexpr console::HelpItem kHelpArguments[] = {
    {"ascii file", "the data, one record a line (an empty name gives no records)"},
    {"descriptor file", "the fields of the dBASE file"},
    {"dBASE file", "the file written; a name without a full stop gets .DBF"},
    {"/c", "as the last argument: the values are comma-delimited"},
    {"/f", "as the last argument: the values have the fields' widths"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "Without /c or /f (or with any other last argument) the values are separated by",
    "blanks; the prompts never ask for the form. Names not given are asked for on",
    "the console. A file whose name begins with -- is named ./--name.",
};
// An explanation of more than one line carries its own line breaks, so new text has to be broken
// by hand.
inline constexpr console::HelpItem kHelpOptions[] = {
    {"--check",
     "write no file: list, record by record, what a conversion\n"
     "would cut, drop, shift or store wrongly"},
    {"--utf8",
     "the ascii file is UTF-8: values are stored in code page\n"
     "437 (not with /f), and the header says so"},
    {"--codepage-mark",
     "the header says that the values are in code page 437, so\n"
     "that readers decode them without being told"},
};
// Status 1 belongs to --check alone, so a script can tell findings in the data from a fault, which
// gives 99.
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "the conversion is complete (with --check: nothing found)"},
    {"1", "with --check: one finding or more"},
    {"99",
     "a fault that dbload reports on the console as \"at record N: ...\" (a\n"
     "descriptor line or a value it cannot take, a file it cannot open or write)"},
};
// Designated initializers must follow the order in which ProgramHelp declares its members; the
// arrays must be defined above this point.
inline constexpr console::ProgramHelp kHelp = {
    .program = "dbload",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .options = kHelpOptions,
    .exit_statuses = kHelpExitStatuses,
};
// The usage error of --utf8 with /f.
inline constexpr std::string_view kUtf8NotFixed = "--utf8 reads the delimited forms only, not /f";

// The three prompts end in a blank so that the typed name stands apart from the colon.
inline constexpr std::string_view kAsciiPrompt = "Enter the ascii file name: ";
inline constexpr std::string_view kDescriptorPrompt = "Enter the descriptor file name: ";
inline constexpr std::string_view kDbasePrompt = "Enter the dBASE file name: ";

// This line and the next name the /c and /f forms; the form separated by blanks has no text of its
// own here.
inline constexpr std::string_view kCommaDelimited = "Comma-delimited file.";
inline constexpr std::string_view kFixedWidth = "Fixed field width file.";
// The field count goes between this and kFieldsDefined: "There are 3 fields defined in descriptor
// file."
inline constexpr std::string_view kThereAre = "There are ";
inline constexpr std::string_view kFieldsDefined = " fields defined in descriptor file.";
inline constexpr std::string_view kBeginning = "Beginning conversion...";
// ProgressLine puts the count straight after the colon. Its 64-byte line must hold a carriage
// return, these 18 characters and up to 20 digits, 39 bytes in all, so a longer text has 25 bytes
// to grow into.
inline constexpr std::string_view kConvertingRecord = "Converting record:";
inline constexpr std::string_view kComplete = "Conversion complete.";
inline constexpr std::string_view kRecordsWrittenTo = " records written to ";
// --check: "record N[, FIELD]: KIND: detail" for each finding, then the
// last line "R records checked, F findings".
inline constexpr std::string_view kRecord = "record ";
// Used when a finding concerns one field, as in "record 7, CITY: "; a finding about the whole
// record goes from the number to the colon.
inline constexpr std::string_view kFieldAfterRecord = ", ";
inline constexpr std::string_view kAfterKind = ": ";
inline constexpr std::string_view kRecordsChecked = " records checked, ";
inline constexpr std::string_view kFindings = " findings";
// The kinds of finding, each with the pieces of its detail.
inline constexpr std::string_view kCut = "cut";
// Stands between the length of the value and the width of the field: "14 characters, width 10".
inline constexpr std::string_view kCharactersWidth = " characters, width ";
inline constexpr std::string_view kNumber = "number";
inline constexpr std::string_view kNotANumber = " is not a number";
// With kDecimalsTheField this gives, for example, "12.345 has 3 decimals, the field 2".
inline constexpr std::string_view kHas = " has ";
inline constexpr std::string_view kDecimalsTheField = " decimals, the field ";
inline constexpr std::string_view kDate = "date";
inline constexpr std::string_view kNotADate = " is not a date YYYYMMDD";
inline constexpr std::string_view kLogical = "logical";
inline constexpr std::string_view kNotALogical = " is not T, F, Y, N or ?";
inline constexpr std::string_view kEncoding = "encoding";
// Advice for a run without --utf8, since it tells the user to add that option.
inline constexpr std::string_view kReadsAsUtf8 = " reads as UTF-8; check and convert with --utf8";
// This is about a character that was decoded but that code page 437 lacks, such as the euro sign;
// kAreNotUtf8 is about bytes that form no character at all.
inline constexpr std::string_view kHasNoCp437Form = " has no code page 437 form";
inline constexpr std::string_view kBytes = "bytes ";
inline constexpr std::string_view kAreNotUtf8 = " are not UTF-8";
inline constexpr std::string_view kShifted = "shifted";
inline constexpr std::string_view kStartsInsideLine = "starts inside line ";
inline constexpr std::string_view kDropped = "dropped";
// Joins two counts whose unit follows, as in "2 of 7 values".
inline constexpr std::string_view kOf = " of ";
inline constexpr std::string_view kValues = " values";
inline constexpr std::string_view kFieldBytes = " bytes";
inline constexpr std::string_view kLineEnd = "line end";
// Field names: "NAME of descriptor line L is cut to 10 characters", and
// "NAME1 of descriptor line L1 and NAME2 of line L2 are both stored as CUT"
// (a check's finding of record 0, and a conversion's warning).
inline constexpr std::string_view kName = "name";
// Opens both sentences about names, the cut and the clash, so a change here shows in both.
inline constexpr std::string_view kOfDescriptorLine = " of descriptor line ";
inline constexpr std::string_view kIsCutTo = " is cut to ";
inline constexpr std::string_view kCharacters = " characters";
inline constexpr std::string_view kAnd = " and ";
inline constexpr std::string_view kOfLine = " of line ";
inline constexpr std::string_view kBothStoredAs = " are both stored as ";
inline constexpr std::string_view kWarning = "dbload: warning: ";
// 0D 0A is carriage return and line feed in hexadecimal.
inline constexpr std::string_view kInsteadOfCrLf = " instead of 0D 0A";

// Error reports: "at record " N ": " and two texts.
inline constexpr std::string_view kAtRecord = "at record ";
// The same characters as kAfterKind, but a separate constant, so the form of the findings can
// change without touching the error reports.
inline constexpr std::string_view kAfterNumber = ": ";
// The descriptor messages follow the rest of the faulty line directly, as in "at record 0:
// 2incorrect type in descriptor file".
inline constexpr std::string_view kIncorrectType = "incorrect type in descriptor file";
inline constexpr std::string_view kIncorrectWidth = "incorrect width value in descriptor file";
inline constexpr std::string_view kIncorrectDecimal = "incorrect decimal value in descriptor file";
// The 255 in this text and the next, and the 128 in kTooManyFields, are written out by hand: they
// must be changed together with kMaxWidth, kMaxDecimals and kMaxFields.
inline constexpr std::string_view kWidthTooLarge = "width value above 255 in descriptor file";
inline constexpr std::string_view kDecimalTooLarge = "decimal value above 255 in descriptor file";
inline constexpr std::string_view kTooManyFields = "more than 128 fields in descriptor file";
inline constexpr std::string_view kNoField = "no field defined in descriptor file";
// From here on most reports put the message first and the value or file name after it, so these
// texts end in a colon and a blank.
inline constexpr std::string_view kUnmatchedQuotes = "unmatched quotes in: ";
inline constexpr std::string_view kCantFindAscii = "can't find ascii file: ";
inline constexpr std::string_view kCantFindDescriptor = "can't find descriptor file: ";
inline constexpr std::string_view kCantCreateDbase = "can't create dBASE file: ";
inline constexpr std::string_view kDiskError = "disk error writing dbase file: ";
inline constexpr std::string_view kTooManyRecords = "too many records for dBASE file: ";
// --utf8: the character or the bytes, then kInField and the field's name.
inline constexpr std::string_view kNoCp437Form = "no code page 437 form for ";
// The bytes follow the colon, then the field: "bytes not valid UTF-8: E9 in CITY".
inline constexpr std::string_view kNotUtf8 = "bytes not valid UTF-8: ";
inline constexpr std::string_view kInField = " in ";
// --check: a read of the ASCII file failed (a conversion reports it as kDiskError).
inline constexpr std::string_view kReadError = "disk error reading ascii file: ";

}  // namespace dbconvert::messages

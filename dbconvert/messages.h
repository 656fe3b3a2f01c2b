// Every text that dbload writes on the console, together.
#pragma once

#include <string_view>

#include "console/help_version.h"

namespace dbconvert::messages {

inline constexpr std::string_view kTitle = "Ovalith ASCII to dBASE file convertion, version 1.00";
inline constexpr std::string_view kMakerNotice =
    "kbtools knowledge-base utilities, free software under the MIT licence.";

// What --help writes.
inline constexpr std::string_view kHelpSynopsis[] = {
    "[ascii file [descriptor file [dBASE file]]] [/c | /f]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Converts an ASCII data file into a dBASE file whose fields the descriptor file",
    "defines, one a line: name, type (C, N, D or L), width and, for N, decimals.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"ascii file", "the data, one record a line (a missing file gives no records)"},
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
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "the conversion is complete"},
    {"99",
     "a fault that dbload reports on the console as \"at record N: ...\" (a\n"
     "descriptor line or a value it cannot take, a file it cannot open or write)"},
};
inline constexpr console::ProgramHelp kHelp = {
    .program = "dbload",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .exit_statuses = kHelpExitStatuses,
};

inline constexpr std::string_view kAsciiPrompt = "Enter the ascii file name: ";
inline constexpr std::string_view kDescriptorPrompt = "Enter the descriptor file name: ";
inline constexpr std::string_view kDbasePrompt = "Enter the dBASE file name: ";

inline constexpr std::string_view kCommaDelimited = "Comma-delimited file.";
inline constexpr std::string_view kFixedWidth = "Fixed field width file.";
inline constexpr std::string_view kThereAre = "There are ";
inline constexpr std::string_view kFieldsDefined = " fields defined in descriptor file.";
inline constexpr std::string_view kBeginning = "Beginning conversion...";
inline constexpr std::string_view kConvertingRecord = "Converting record:";
inline constexpr std::string_view kComplete = "Conversion complete.";
inline constexpr std::string_view kRecordsWrittenTo = " records written to ";

// Error reports: "at record " N ": " and two texts.
inline constexpr std::string_view kAtRecord = "at record ";
inline constexpr std::string_view kAfterNumber = ": ";
inline constexpr std::string_view kIncorrectType = "incorrect type in descriptor file";
inline constexpr std::string_view kIncorrectWidth = "incorrect width value in descriptor file";
inline constexpr std::string_view kIncorrectDecimal = "incorrect decimal value in descriptor file";
inline constexpr std::string_view kWidthTooLarge = "width value above 255 in descriptor file";
inline constexpr std::string_view kDecimalTooLarge = "decimal value above 255 in descriptor file";
inline constexpr std::string_view kTooManyFields = "more than 128 fields in descriptor file";
inline constexpr std::string_view kNoField = "no field defined in descriptor file";
inline constexpr std::string_view kUnmatchedQuotes = "unmatched quotes in: ";
inline constexpr std::string_view kCantFindDescriptor = "can't find descriptor file: ";
inline constexpr std::string_view kCantCreateDbase = "can't create dBASE file: ";
inline constexpr std::string_view kDiskError = "disk error writing dbase file: ";
inline constexpr std::string_view kTooManyRecords = "too many records for dBASE file: ";

}  // namespace dbconvert::messages

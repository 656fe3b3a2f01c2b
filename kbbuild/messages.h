// Every text that kbbuild writes, in one table.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/help_version.h"

namespace kbbuild {

// Written for --help.
inline constexpr std::string_view kHelpSynopsis[] = {"[--name NAME] DESCRIPTION [DIRECTORY]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Builds a knowledge base from its description: writes NAME.KBM (the master",
    "file) and NAME.RUL (the rule file), NAME being the description's file name",
    "without its extension, or the name given by --name.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"DESCRIPTION",
     "the description file (the language of kbtools-kb(5)), or - for\n"
     "standard input (kbdump NAME | kbbuild - DIRECTORY)"},
    {"DIRECTORY",
     "where the two files are written (the current directory by\n"
     "default); existing files are replaced only once the whole\n"
     "description has been read without a fault"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "A file whose name begins with -- is named ./--name.",
};
inline constexpr console::HelpItem kHelpOptions[] = {
    {"--name NAME",
     "names the knowledge base NAME; without it a description read\n"
     "from standard input is named by the heading that kbdump writes\n"
     "as its first line"},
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
    .options = kHelpOptions,
    .exit_statuses = kHelpExitStatuses,
};

// The option that names the knowledge base.
inline constexpr std::string_view kNameOption = "--name";
// A first line longer than this is no heading.
inline constexpr std::size_t kMaxHeading = 4096;
// Standard input, as a fault in the description read from it names it.
inline constexpr std::string_view kStandardInputName = "standard input";

// Usage errors, each followed by kTryHelp.
inline constexpr std::string_view kTryHelp = "Try 'kbbuild --help' for more information.";
inline constexpr std::string_view kUnknownOption = "unknown option '";
inline constexpr std::string_view kNoDescription = "no description named";
inline constexpr std::string_view kTooManyArguments = "a description and a directory at most";
inline constexpr std::string_view kCannotRead = "cannot read ";
inline constexpr std::string_view kNoName =
    "a description on standard input needs --name NAME or kbdump's heading";
inline constexpr std::string_view kEmptyName = "a knowledge base's name cannot be empty";
// "P\x0DQ.kb" + ...: the knowledge base would be named with a control byte.
inline constexpr std::string_view kNameHoldsControlByte =
    ": a knowledge base's name cannot hold a control byte";
inline constexpr std::string_view kNameHoldsSeparator =
    ": a knowledge base's name cannot hold a folder separator";
// A description that cannot be read: its name, then one of these.
inline constexpr std::string_view kFileNotFound = ": file not found";
inline constexpr std::string_view kIsADirectory = ": is a directory";
inline constexpr std::string_view kCannotBeRead = ": cannot be read";
// The description would be replaced by one of the files built from it.
inline constexpr std::string_view kWouldReplaceDescription =
    ": the description would be replaced by the file built from it";

}  // namespace kbbuild

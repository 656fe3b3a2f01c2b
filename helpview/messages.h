// Every text the help viewer writes, in code page 437, so that they can be
// held against the documentation at a glance.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/help_version.h"

namespace helpview {

// Left-pointing triangle and lower-right corner: together they draw the
// Enter key. A terminal that shows only ASCII gets an arrow and a hook.
inline constexpr std::string_view kEnterKeyPicture = "\x11\xD9";
inline constexpr std::string_view kEnterKeyAscii = "<-'";

inline constexpr std::string_view kErrorPrefix = "ERROR: ";
inline constexpr std::string_view kPressPrefix = "Press ";
inline constexpr std::string_view kPressSuffix = " to continue:";

inline constexpr std::string_view kCantFindFile = "can't find file ";
inline constexpr std::string_view kFileMissing = "File is missing from disk.";
inline constexpr std::string_view kBadWindow = "bad window size to glimpane";
inline constexpr std::string_view kNoParagraph = "no paragraph with specified label";
inline constexpr std::string_view kPrinterNotReady = "Printer not ready";

// The key prompt in the frame's bottom row: 28 characters (29 in ASCII).
inline constexpr std::string_view kKeyPrompt = "[PgUp, PgDn, \x11\xD9, or [P]rint]";
inline constexpr std::string_view kKeyPromptAscii = "[PgUp, PgDn, <-', or [P]rint]";

// Shown alone while the terminal is smaller than the window.
inline constexpr std::string_view kTerminalTooSmall =
    "The terminal is too small for the window: make it larger.";

inline constexpr std::string_view enter_key_picture(bool ascii) {
  return ascii ? kEnterKeyAscii : kEnterKeyPicture;
}
inline constexpr std::string_view key_prompt(bool ascii) {
  return ascii ? kKeyPromptAscii : kKeyPrompt;
}

// What --help writes.
inline constexpr std::string_view kHelpSynopsis[] = {"[help file [label [x1 y1 x2 y2 [prompt]]]]"};
inline constexpr std::string_view kHelpDescription[] = {
    "Shows the paragraph that follows the line #label of the help file in a framed",
    "window on the terminal, pages through it and prints it.",
};
inline constexpr console::HelpItem kHelpArguments[] = {
    {"help file", "the text file of labelled paragraphs; -: the standard input"},
    {"label",
     "the paragraph after the line #label (letter case does not count);\n"
     "0 or none: the whole file"},
    {"x1 y1 x2 y2",
     "the frame's corners on the 80 by 25 screen (8 18 72 24); used\n"
     "only when all four are given"},
    {"prompt", "any text: the keys are shown in the frame"},
};
inline constexpr std::string_view kHelpNotes[] = {
    "Without arguments the text of the standard input is shown: command | glimpane.",
    "Keys: PgDn, PgUp, Home (first page), Enter (next page), End or Esc (leave),",
    "P (print). A file whose name begins with -- is named ./--name.",
};
inline constexpr console::HelpItem kHelpExitStatuses[] = {
    {"0", "the window was closed"},
    {"99",
     "a fault that glimpane reports in the window (a file not found, no\n"
     "paragraph with the label, a bad window size), after a key press"},
};
inline constexpr console::ProgramHelp kHelp = {
    .program = "glimpane",
    .synopsis = kHelpSynopsis,
    .description = kHelpDescription,
    .arguments = kHelpArguments,
    .notes = kHelpNotes,
    .exit_statuses = kHelpExitStatuses,
};

// A message is cut to this many characters.
inline constexpr std::size_t kMaxMessageLength = 200;

}  // namespace helpview

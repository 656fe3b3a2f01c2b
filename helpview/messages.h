// Every text the help viewer writes, in code page 437, so that they can be
// held against the documentation at a glance.
#pragma once

#include <cstddef>
#include <string_view>

namespace helpview {

// Left-pointing triangle and lower-right corner: together they draw the
// Enter key.
inline constexpr std::string_view kEnterKeyPicture = "\x11\xD9";

inline constexpr std::string_view kErrorPrefix = "ERROR: ";
inline constexpr std::string_view kPressPrefix = "Press ";
inline constexpr std::string_view kPressSuffix = " to continue:";

inline constexpr std::string_view kCantFindFile = "can't find file ";
inline constexpr std::string_view kFileMissing = "File is missing from disk.";
inline constexpr std::string_view kBadWindow = "bad window size to glimpane";
inline constexpr std::string_view kNoParagraph = "no paragraph with specified label";
inline constexpr std::string_view kPrinterNotReady = "Printer not ready";

// The key prompt in the frame's bottom row: 28 characters.
inline constexpr std::string_view kKeyPrompt = "[PgUp, PgDn, \x11\xD9, or [P]rint]";

// A message is cut to this many characters.
inline constexpr std::size_t kMaxMessageLength = 200;

}  // namespace helpview

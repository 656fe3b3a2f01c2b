// Every text that the knowledge-base reader shows on the console, in one
// table; the translators' own texts are in their messages.h. A program
// that reports a reader's fault itself uses the text from here.
#pragma once

#include <string_view>

namespace kbread {

// Master file: path + kFileNotFound (a translator may pass its own suffix)
// when it cannot be opened; kReading + path when it cannot be read.
inline constexpr std::string_view kFileNotFound = " file not found";
inline constexpr std::string_view kReading = "reading ";

// A name that the master file lacks: the first line + the name, then the
// error stop with the second text.
inline constexpr std::string_view kFactorNotFound = "error processing factor ";
inline constexpr std::string_view kFactorSpelling =
    "Check .KBM and .RUL files for factor spelling.";
inline constexpr std::string_view kValueNotFound = "error processing value ";
inline constexpr std::string_view kValueSpelling = "Check .KBM and .RUL files for value spelling.";

// A numeric test line without a readable threshold.
inline constexpr std::string_view kNoNumber = "error in files - can't read a number";
// Questions nested past kMaxNesting.
inline constexpr std::string_view kNestedTooDeeply = "rule tree nested too deeply";

}  // namespace kbread

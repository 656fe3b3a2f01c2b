// Helpers of the converter's tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "console/program_exit.h"

namespace dbconvert {

// Runs `body`; returns true when it ended the run with exit code 99 (a
// reported fault) and false when it returned.
template <typename Body>
bool stops_with_99(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const console::ProgramExit& stop) {
    EXPECT_EQ(stop.code, 99);
    return true;
  }
  return false;
}

// Writes the start of a test case's text for test listings: printable
// characters as they are, other bytes as \x escapes.
inline void print_case_text(std::string_view text, std::ostream* os) {
  static const char kHex[] = "0123456789abcdef";
  for (const unsigned char ch : text.substr(0, 40)) {
    if (ch >= 32 && ch < 127) {
      *os << ch;
    } else {
      *os << "\\x" << kHex[ch >> 4] << kHex[ch & 15];
    }
  }
}

}  // namespace dbconvert

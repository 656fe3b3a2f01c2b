// Helpers of the converter's tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/program_exit.h"
#include "dbconvert/dbload.h"
#include "dbconvert/messages.h"
#include "testkit/scripted_console.h"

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

// A whole run of dbload in-process: its exit code and its console text.
struct RunResult {
  int code = -1;
  std::string out;
};
inline RunResult run_in_process(const std::vector<std::string>& args, const std::string& typed,
                                RunOptions options) {
  testkit::ScriptedConsole console(typed);
  RunResult result;
  try {
    result.code = run_dbload(console, args, options);
  } catch (const console::ProgramExit& stop) {
    result.code = stop.code;
  }
  result.out = console.output();
  return result;
}

// The banner that every run writes first.
inline const std::string kBanner =
    std::string(messages::kTitle) + "\n" + std::string(messages::kMakerNotice) + "\n\n";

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

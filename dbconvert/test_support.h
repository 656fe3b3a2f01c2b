// Helpers of the converter's tests.
#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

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

}  // namespace dbconvert

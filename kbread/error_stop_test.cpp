/*
 * Runs error_stop inside with_error_stop on a scripted console and checks the text written, the
 * exit code and the number of keys consumed. stop_code turns the exit exception into a return
 * value; the unwinding test catches it itself, because it needs an object that lives inside the
 * run.
 */
#include "kbread/error_stop.h"

#include <gtest/gtest.h>

#include "console/program_exit.h"
#include "testkit/scripted_console.h"

namespace kbread {
namespace {

int stop_code(testkit::ScriptedConsole& console, std::string_view message) {
  try {
    with_error_stop(console, [&]() -> int { error_stop(console, message); });
  } catch (const console::ProgramExit& stop) {
    return stop.code;
  }
  // Reached when nothing was thrown; -1 cannot be mistaken for the expected 99.
  return -1;
}

TEST(ErrorStop, WritesTheMessageAndWaitsForAFreshKey) {
  testkit::ScriptedConsole console("k");
  console.type_ahead("abc");
  EXPECT_EQ(stop_code(console, "something failed"), 99);
  EXPECT_EQ(console.output(), "ERROR: something failed\npress any key...\n");
  EXPECT_EQ(console.keys_read(), 1);  // the waiting keys were dropped, a new one read
  EXPECT_EQ(console.unread(), "");
}

TEST(ErrorStop, WaitsForOneKeyNotALine) {
  testkit::ScriptedConsole console("xy\n");
  stop_code(console, "m");
  EXPECT_EQ(console.unread(), "y\n");
}

TEST(ErrorStop, EndOfInputEndsTheWaitWithTheSameCode) {
  testkit::ScriptedConsole console;
  EXPECT_EQ(stop_code(console, "m"), 99);
}

TEST(ErrorStop, TheKeyIsAwaitedOnlyOnceTheRunHasUnwound) {
  // Whatever the run holds (an output file's buffer) is let go before the
  // wait, so an interrupt during the wait loses nothing of it.
  testkit::ScriptedConsole console("k");
  // Stays -1 unless Held's destructor runs, so the 0 expected below shows both that the run
  // unwound and that no key had been read by then.
  int keys_read_at_unwinding = -1;
  struct Held {
    testkit::ScriptedConsole& console;
    int& keys_read;
    ~Held() { keys_read = console.keys_read(); }
  };
  try {
    with_error_stop(console, [&]() -> int {
      Held held{console, keys_read_at_unwinding};
      error_stop(console, "m");
    });
  } catch (const console::ProgramExit& stop) {
    EXPECT_EQ(stop.code, 99);
  }
  EXPECT_EQ(keys_read_at_unwinding, 0);
  EXPECT_EQ(console.keys_read(), 1);
}

TEST(ErrorStop, ARunWithoutAStopReturnsItsCode) {
  testkit::ScriptedConsole console("k");
  EXPECT_EQ(with_error_stop(console, [] { return 7; }), 7);
  EXPECT_EQ(console.keys_read(), 0);
}

TEST(ErrorStop, CutsTheMessageTo200) {
  testkit::ScriptedConsole console;
  stop_code(console, std::string(250, 'm'));
  // The lead is added after the cut, so it does not count towards the 200.
  EXPECT_EQ(console.output(), "ERROR: " + std::string(200, 'm') + "\npress any key...\n");
}

}  // namespace
}  // namespace kbread

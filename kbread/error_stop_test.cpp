#include "kbread/error_stop.h"

#include <gtest/gtest.h>

#include "console/program_exit.h"
#include "testkit/scripted_console.h"

namespace kbread {
namespace {

int stop_code(testkit::ScriptedConsole& console, std::string_view message) {
  try {
    error_stop(console, message);
  } catch (const console::ProgramExit& stop) {
    return stop.code;
  }
  return -1;
}

TEST(ErrorStop, WritesTheMessageAndWaitsForAFreshKey) {
  testkit::ScriptedConsole console("k");
  console.type_ahead("abc");
  EXPECT_EQ(stop_code(console, "something failed"), 99);
  EXPECT_EQ(console.output(), "ERROR: something failed\npress any key...");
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

TEST(ErrorStop, CutsTheMessageTo200) {
  testkit::ScriptedConsole console;
  stop_code(console, std::string(250, 'm'));
  EXPECT_EQ(console.output(), "ERROR: " + std::string(200, 'm') + "\npress any key...");
}

}  // namespace
}  // namespace kbread

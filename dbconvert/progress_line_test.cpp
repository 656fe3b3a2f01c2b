/*
 * Checks the exact bytes that ProgressLine sends to a scripted console in both modes. Time comes
 * from a FakeClock that stands still unless a test moves it, so the points at which text is
 * written can be worked out from the calls alone.
 */
#include "dbconvert/progress_line.h"

#include <gtest/gtest.h>

#include "testkit/scripted_console.h"

namespace dbconvert {
namespace {

// A clock that the test moves.
struct FakeClock {
  std::int64_t now = 1000;
  // The returned function reads `now` through this object, so the FakeClock must outlive the
  // ProgressLine.
  Clock clock() {
    return [this] { return now; };
  }
};

TEST(ProgressLine, EveryRecordModeDrawsEveryCount) {
  testkit::ScriptedConsole console;
  FakeClock time;
  ProgressLine line(console, ProgressMode::kEveryRecord, time.clock());
  for (int i = 0; i <= 3; ++i) line.show(static_cast<std::uint64_t>(i));
  // Count 3 is already on the line, so this adds the line end and no fourth redraw.
  line.finish(3);
  EXPECT_EQ(console.output(),
            "Converting record:0\rConverting record:1\rConverting record:2\rConverting record:3\n");
}

TEST(ProgressLine, EveryRecordModeHoldsTextBackButLosesNone) {
  testkit::ScriptedConsole console;
  FakeClock time;
  ProgressLine line(console, ProgressMode::kEveryRecord, time.clock());
  std::string expected = "Converting record:0";
  line.show(0);
  EXPECT_EQ(console.output(), expected);  // the first count shows at once
  for (int i = 1; i <= 5000; ++i) {
    line.show(static_cast<std::uint64_t>(i));
    expected += "\rConverting record:" + std::to_string(i);
  }
  // As the clock stands still, only the 65536-byte limit causes a write. The 5000 redraws come to
  // 113893 bytes, so one large piece has gone out and the rest is held back.
  EXPECT_LT(console.output().size(), expected.size());
  line.flush();
  EXPECT_EQ(console.output(), expected);
  line.finish(5000);
  EXPECT_EQ(console.output(), expected + "\n");
}

TEST(ProgressLine, ThrottledModeRedrawsAtMostEvery50ms) {
  testkit::ScriptedConsole console;
  FakeClock time;
  ProgressLine line(console, ProgressMode::kThrottled, time.clock());
  line.show(0);
  for (int i = 1; i <= 100; ++i) line.show(static_cast<std::uint64_t>(i));
  EXPECT_EQ(console.output(), "Converting record:0");
  time.now += 50;
  for (int i = 101; i <= 200; ++i) line.show(static_cast<std::uint64_t>(i));
  // The first show() is not counted as a call, so count 104 is call 104, the first multiple of 8
  // after the clock moved. The 50 ms have passed by then; after that write the clock stands still
  // again, and 105 to 200 draw nothing.
  EXPECT_EQ(console.output(), "Converting record:0\rConverting record:104");
  // finish() does not wait for the clock: 250 appears although no time has passed.
  line.finish(250);
  EXPECT_EQ(console.output(),
            "Converting record:0\rConverting record:104\rConverting record:250\n");
}

TEST(ProgressLine, ThrottledModeShowsTheLatestCountBeforeAReport) {
  testkit::ScriptedConsole console;
  FakeClock time;
  ProgressLine line(console, ProgressMode::kThrottled, time.clock());
  line.show(0);
  line.show(1);
  line.show(2);
  line.flush();
  EXPECT_EQ(console.output(), "Converting record:0\rConverting record:2");
  // A second flush finds the latest count drawn and nothing pending, so the output stays the same.
  line.flush();
  EXPECT_EQ(console.output(), "Converting record:0\rConverting record:2");
}

TEST(ProgressLine, BeforeAReportOnlyAPersonsLineEnds) {
  for (const ProgressMode mode : {ProgressMode::kEveryRecord, ProgressMode::kThrottled}) {
    testkit::ScriptedConsole console;
    FakeClock time;
    ProgressLine line(console, mode, time.clock());
    line.flush_before_report();
    EXPECT_EQ(console.output(), "");  // no line was started
    line.show(0);
    line.show(1);
    line.flush_before_report();
    EXPECT_EQ(console.output(), mode == ProgressMode::kThrottled
                                    ? "Converting record:0\rConverting record:1\n"
                                    : "Converting record:0\rConverting record:1");
  }
}

TEST(ProgressLine, AnEmptyConversionShowsZero) {
  for (const ProgressMode mode : {ProgressMode::kEveryRecord, ProgressMode::kThrottled}) {
    testkit::ScriptedConsole console;
    FakeClock time;
    ProgressLine line(console, mode, time.clock());
    line.show(0);
    // The count is unchanged, so 0 appears once and only the line end is added.
    line.finish(0);
    EXPECT_EQ(console.output(), "Converting record:0\n");
  }
}

TEST(ProgressLine, CountsPast32767) {
  testkit::ScriptedConsole console;
  FakeClock time;
  ProgressLine line(console, ProgressMode::kThrottled, time.clock());
  line.show(0);
  // The largest 32-bit number, equal to kMaxRecords; the jump from 0 makes the whole text be built
  // anew with ten digits.
  line.finish(4294967295u);
  EXPECT_EQ(console.output(), "Converting record:0\rConverting record:4294967295\n");
}

}  // namespace
}  // namespace dbconvert

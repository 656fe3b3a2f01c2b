// The progress line "Converting record:N", redrawn in place from column 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"

namespace dbconvert {

enum class ProgressMode {
  // Every count is drawn, as a log or a script would want the text; the
  // text goes out in large pieces, not one write per record.
  kEveryRecord,
  // For a person at a terminal: a new count at most every kRedrawMs.
  kThrottled,
};

// A monotonic clock in milliseconds.
using Clock = std::function<std::int64_t()>;
Clock steady_clock_ms();

class ProgressLine {
 public:
  static constexpr std::int64_t kRedrawMs = 50;

  ProgressLine(console::Console& console, ProgressMode mode, Clock clock);

  // The number of records written so far; the first call starts the line.
  void show(std::uint64_t count);
  // Puts on the console all that is due, the latest count included.
  void flush();
  // flush(), before an error report: for a person at a terminal the line
  // then ends, so that the report stands on a line of its own; in a log it
  // follows on the same line, the bytes a log of the converter always had.
  void flush_before_report();
  // Makes sure that `count` is the count on the line, then ends the line.
  void finish(std::uint64_t count);

 private:
  void draw(std::uint64_t count);
  void write_pending();
  void set_count_text(std::uint64_t count);

  console::Console& console_;
  ProgressMode mode_;
  Clock clock_;
  // Drawn but not yet written; room for kPendingLimit bytes and one more line.
  static constexpr std::size_t kPendingLimit = 1 << 16;
  static constexpr std::size_t kLineRoom = 64;
  std::string pending_ = std::string(kPendingLimit + kLineRoom, '\0');
  std::size_t pending_size_ = 0;
  // "\rConverting record:" and the digits of the count drawn last.
  char line_[kLineRoom] = {};
  std::size_t line_size_ = 0;
  bool started_ = false;
  std::uint64_t latest_ = 0;  // the last count given to show()
  std::uint64_t drawn_ = 0;   // the last count drawn
  std::uint32_t calls_ = 0;
  std::int64_t last_write_ms_ = 0;
};

}  // namespace dbconvert

/*
 * Draws each count into a pending buffer and sends that buffer to the console when the mode, the
 * clock or a flush calls for it. show() remembers the latest count even when it draws nothing, so
 * flush() and finish() can bring the line up to date.
 */
#include "dbconvert/progress_line.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>

#include "dbconvert/messages.h"

namespace dbconvert {
namespace {

// The clock is asked only every so many calls: it costs more than a redraw.
constexpr std::uint32_t kEveryRecordClockCalls = 64;
// In throttled mode seven calls of eight return without asking the clock.
constexpr std::uint32_t kThrottledClockCalls = 8;

}  // namespace

Clock steady_clock_ms() {
  return [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  };
}

ProgressLine::ProgressLine(console::Console& console, ProgressMode mode, Clock clock)
    : console_(console), mode_(mode), clock_(std::move(clock)) {}

void ProgressLine::set_count_text(std::uint64_t count) {
  constexpr std::string_view kText = messages::kConvertingRecord;
  line_[0] = '\r';
  std::copy(kText.begin(), kText.end(), line_ + 1);
  line_size_ = static_cast<std::size_t>(
      std::to_chars(line_ + 1 + kText.size(), line_ + sizeof line_, count).ptr - line_);
}

void ProgressLine::draw(std::uint64_t count) {
  // From 41 to 42 only the last digit changes; from 49 to 50 the 9 would need a carry, so the text
  // is built anew.
  if (started_ && count == drawn_ + 1 && line_[line_size_ - 1] != '9') {
    ++line_[line_size_ - 1];  // the common step, counting up by one
  } else {
    set_count_text(count);
  }
  // The cursor goes back to column 1 unless it is there already.
  const std::size_t skip = started_ ? 0 : 1;
  // This fits without a check: show() empties the buffer once it reaches kPendingLimit, and
  // kLineRoom leaves space for one more line.
  std::memcpy(pending_.data() + pending_size_, line_ + skip, line_size_ - skip);
  pending_size_ += line_size_ - skip;
  started_ = true;
  drawn_ = count;
}

void ProgressLine::write_pending() {
  if (pending_size_ > 0) console_.write(std::string_view(pending_.data(), pending_size_));
  pending_size_ = 0;
}

void ProgressLine::show(std::uint64_t count) {
  latest_ = count;
  if (!started_) {
    draw(count);
    write_pending();
    last_write_ms_ = clock_();
    return;
  }
  ++calls_;
  if (mode_ == ProgressMode::kEveryRecord) {
    draw(count);
    if (pending_size_ >= kPendingLimit) {
      write_pending();
    } else if (calls_ % kEveryRecordClockCalls == 0) {
      const std::int64_t now = clock_();
      if (now - last_write_ms_ >= kRedrawMs) {
        write_pending();
        last_write_ms_ = now;
      }
    }
    return;
  }
  if (calls_ % kThrottledClockCalls != 0) return;
  const std::int64_t now = clock_();
  if (now - last_write_ms_ < kRedrawMs) return;
  draw(count);
  write_pending();
  last_write_ms_ = now;
}

void ProgressLine::flush() {
  // A count that throttling skipped is drawn now; one already drawn is not repeated.
  if (started_ && drawn_ != latest_) draw(latest_);
  write_pending();
}

void ProgressLine::flush_before_report() {
  flush();
  if (started_ && mode_ == ProgressMode::kThrottled) console_.end_line();
}

void ProgressLine::finish(std::uint64_t count) {
  latest_ = count;
  // An unstarted line is drawn even for 0, which drawn_ holds from the beginning.
  if (!started_ || drawn_ != count) draw(count);
  write_pending();
  console_.end_line();
}

}  // namespace dbconvert

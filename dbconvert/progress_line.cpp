#include "dbconvert/progress_line.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "dbconvert/messages.h"

namespace dbconvert {
namespace {

// Text of kEveryRecord mode is held back until there is this much of it.
constexpr std::size_t kPendingLimit = 1 << 16;
// The clock is asked only every so many calls: it costs more than a redraw.
constexpr std::uint32_t kEveryRecordClockCalls = 64;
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

void ProgressLine::draw(std::uint64_t count) {
  constexpr std::string_view kText = messages::kConvertingRecord;
  char text[1 + kText.size() + 24];
  char* at = text;
  // The cursor goes back to column 1 unless it is there already.
  if (started_) *at++ = '\r';
  at = std::copy(kText.begin(), kText.end(), at);
  at = std::to_chars(at, text + sizeof text, count).ptr;
  pending_.append(text, at);
  started_ = true;
  drawn_ = count;
}

void ProgressLine::write_pending() {
  if (!pending_.empty()) console_.write(pending_);
  pending_.clear();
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
    if (pending_.size() >= kPendingLimit) {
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
  if (started_ && drawn_ != latest_) draw(latest_);
  write_pending();
}

void ProgressLine::finish(std::uint64_t count) {
  latest_ = count;
  if (!started_ || drawn_ != count) draw(count);
  write_pending();
  console_.end_line();
}

}  // namespace dbconvert

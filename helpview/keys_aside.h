// The keys of a viewer that may wait for its help text (a pipe): keys
// typed meanwhile are put aside and read first when the paging asks for
// keys again; the keys that leave are seen at once.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace helpview {

// The keys as the window reads them: first those put aside while the help
// text was awaited, then the console's own.
class KeysAside final : public console::Console {
 public:
  explicit KeysAside(console::Console& keys) : keys_(keys) {}

  void write(std::string_view text) override { keys_.write(text); }
  void end_line() override { keys_.end_line(); }
  std::optional<std::string> read_line(std::size_t max_length) override {
    return keys_.read_line(max_length);
  }
  bool key_waiting() override { return !aside_.empty() || keys_.key_waiting(); }
  std::optional<int> read_key() override {
    if (aside_.empty()) return keys_.read_key();
    const int code = aside_.front();
    aside_.pop_front();
    return code;
  }
  void discard_keys() override {
    aside_.clear();
    keys_.discard_keys();
  }

  // Puts the waiting keys aside, without waiting; true when one of them
  // leaves the viewer (Esc, End or Ctrl+PgDn), which is not put aside.
  bool put_aside_waiting_keys();

 private:
  static constexpr int kEscapeKey = 27;

  console::Console& keys_;
  std::deque<int> aside_;
};

}  // namespace helpview

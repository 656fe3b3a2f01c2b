// What a console keeps of a line typed at a prompt: its first characters,
// however long the line, so that reading it takes bounded memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace console {

class LineKept {
 public:
  explicit LineKept(std::size_t max_length)
      : max_length_(max_length), room_(max_length + (max_length < kNoMaximum ? 1 : 0)) {}

  // Adds the next piece of the line (no line feed in it).
  void add(std::string_view piece) {
    kept_.append(piece.substr(0, room_ - std::min(kept_.size(), room_)));
    length_ += piece.size();
  }

  // The line without a CR that ends it, cut to the maximum.
  std::string take() {
    if (kept_.size() == length_ && !kept_.empty() && kept_.back() == '\r') kept_.pop_back();
    if (kept_.size() > max_length_) kept_.resize(max_length_);
    return std::move(kept_);
  }

 private:
  static constexpr std::size_t kNoMaximum = static_cast<std::size_t>(-1);
  std::size_t max_length_;
  std::size_t room_;  // one more byte than the maximum, to tell a CR that ends the line
  std::string kept_;
  std::size_t length_ = 0;  // of the whole line so far
};

}  // namespace console

// The lines of a description's leaves: a margin, the leaf's results joined
// by " & " ("-" for a line without one), the line end. A tree has about a
// million of them, nearly all of one result.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "console/text_file.h"
#include "kbdump/knowledge_base.h"
#include "kbread/limits.h"

namespace kbdump {

// A leaf's line, piece by piece.
void write_leaf_plain(console::LineWriter& out, std::size_t margin, const Results& words);

// Writes a leaf's line as write_leaf_plain() does, given its results one
// by one as they are read (begin(), word() for each, end()). The line is
// put together in a line of blanks kept here, each result copied from where
// it stands after the margin, and goes into the output in one copy at the
// end, once the next line has been read: nothing of the leaf is written
// before all of it is known. A line too long for the kept one goes on in a
// string.
class LeafLines {
 public:
  // A margin up to so wide is the kept line's own blanks.
  static constexpr std::size_t kMaxMargin = 160;

  // Lines for `out`, ended as its lines are now.
  explicit LeafLines(console::LineWriter& out);

  void begin(std::size_t margin) {
    if (margin <= kMaxMargin) {
      start_ = line_ + margin;
      base_ = line_;
    } else {
      spill_.assign(margin, ' ');
      start_ = base_ = line_;
    }
    at_ = start_;
    first_ = true;
  }
  // A result (a view good up to the next line read): at most a name's
  // length of it.
  [[gnu::always_inline]] void word(std::string_view word) {
    const std::string_view shown =
        word.empty() ? std::string_view("-") : word.substr(0, kbread::kNameLength);
    if (!first_) {
      if (at_ + kAndSize + kbread::kNameLength + kEndRoom > start_ + kUsed) spill();
      std::memcpy(at_, kAnd, kAndSize);
      at_ += kAndSize;
    }
    first_ = false;
    console::copy_bytes(at_, shown.data(), shown.size());
    at_ += shown.size();
    // The line end after each result, where a further one puts its " & ":
    // stored now, it is no store that the copy out waits for.
    std::memcpy(at_, end_bytes_, kEndRoom);
  }
  [[gnu::always_inline]] void end() {
    const auto size = static_cast<std::size_t>(at_ - line_) + end_.size();
    if (!spill_.empty() || end_.size() > kEndRoom ||
        !out_.fill_reserved(size, [&](console::LineWriter::Filler& to) { to.put(line_, size); })) {
      end_plain();
    }
    // The blanks again where the results and the line end stood.
    std::memset(start_, ' ', kUsed);
  }

 private:
  // The bytes after the margin that a line fills in the kept one, at most:
  // room for four results of a name's length and their " & ", then the
  // line end. A further result that would not fit sends the line so far
  // to the string.
  static constexpr char kAnd[] = " & ";
  static constexpr std::size_t kAndSize = 3;
  static constexpr std::size_t kEndRoom = 2;
  static constexpr std::size_t kUsed = 4 * (kAndSize + kbread::kNameLength) + kEndRoom;

  // The line so far into the string; it goes on at the first result's
  // place.
  void spill();
  // The line, from the string, with the line end.
  void end_plain();

  console::LineWriter& out_;
  std::string_view end_;
  char end_bytes_[kEndRoom] = {};
  std::string spill_;      // the line's beginning, when it did not fit
  char* start_ = nullptr;  // the first result's place in line_
  char* base_ = nullptr;   // where the text not in spill_ begins
  char* at_ = nullptr;     // the next result's
  bool first_ = true;
  // Blanks but while a line is put together. The last member: a byte put
  // past it is past the object, where the address sanitizer sees it.
  char line_[kMaxMargin + kUsed];
};

}  // namespace kbdump

// The lines of a description's leaves: a margin, the leaf's results joined
// by " & " ("-" for a line without one), the line end. A tree has about a
// million of them, nearly all of one result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/text_file.h"
#include "kbdump/knowledge_base.h"
#include "kbread/output_line.h"

namespace kbdump {

// A leaf's line, piece by piece.
void write_leaf_plain(console::LineWriter& out, std::size_t margin, const Results& words);

// Writes a leaf's line as write_leaf_plain() does. A leaf of a few
// results, under a margin of at most kMaxMargin blanks, is put together in
// a line kept here (its blanks, then each result's room copied whole over
// the blanks after them) and goes into the output in one copy; any other
// line is the plain one.
class LeafLines {
 public:
  static constexpr std::size_t kMaxMargin = 160;

  // Lines for `out`, ended as its lines are now.
  explicit LeafLines(console::LineWriter& out) : out_(out), end_(out.line_end()) {
    std::memset(line_, ' ', sizeof line_);
    if (end_.size() <= kEndRoom) std::memcpy(end_bytes_, end_.data(), end_.size());
  }

  [[gnu::always_inline]] void write(std::size_t margin, const Results& words) {
    if (words.size() >= 1 && words.size() <= kMaxWords && margin <= kMaxMargin &&
        end_.size() <= kEndRoom) {
      char* const start = line_ + margin;
      char* at = start;
      bool fits = true;
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
          std::memcpy(at, kAnd, kAndSize);
          at += kAndSize;
        }
        std::memcpy(at, words.room(i), Results::kRoom);
        at += words[i].size();
        // An empty word is written as "-": that line is the plain one.
        fits = fits && !words[i].empty();
      }
      std::memcpy(at, end_bytes_, kEndRoom);
      const auto size = static_cast<std::size_t>(at - line_) + end_.size();
      const bool written = fits && out_.fill_reserved(size, [&](console::LineWriter::Filler& to) {
        to.put(line_, size);
      });
      // The blanks again where the results and the line end stood.
      std::memset(start, ' ', kUsed);
      if (written) return;
    }
    write_leaf_plain(out_, margin, words);
  }

 private:
  // Leaves of up to so many results are put together here. What they
  // change after the margin: each result but the last (at most a name's
  // length) and its " & ", then the last one's room or the last result and
  // the line end, whichever reaches further.
  static constexpr std::size_t kMaxWords = 3;
  static constexpr char kAnd[] = " & ";
  static constexpr std::size_t kAndSize = 3;
  static constexpr std::size_t kEndRoom = 2;
  static constexpr std::size_t kUsed = (kMaxWords - 1) * (kbread::kNameLength + kAndSize) +
                                       std::max(Results::kRoom, kbread::kNameLength + kEndRoom);

  console::LineWriter& out_;
  std::string_view end_;
  char end_bytes_[kEndRoom] = {};
  // Blanks but while a line is put together. The last member: a byte put
  // past it is past the object, where the address sanitizer sees it.
  char line_[kMaxMargin + kUsed];
};

}  // namespace kbdump

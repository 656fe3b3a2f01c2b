// The line-end rule of every text the programs read, as pure functions over
// a range of bytes: a line ends at a carriage return, at CR LF (one line
// end), or at a lone line feed; a byte 26 ends the text. The readers of
// files (text_file_reader.cpp) and of pipes (helpview) keep only their
// buffers and positions; what ends a line is decided here.
#pragma once

#include <cstddef>

namespace console {

inline constexpr char kCarriageReturn = 13;
inline constexpr char kLineFeed = 10;
inline constexpr char kEndOfFile = 26;

constexpr bool is_line_end(char c) {
  return c == kCarriageReturn || c == kLineFeed || c == kEndOfFile;
}

// The first byte of data[from, size) that ends a line (CR, LF or byte 26),
// or `size` when none does. 64 bytes are looked at in one step where the
// processor has the instructions for it; find_line_end_plain() is the same
// search a byte at a time, which the fast one must always agree with.
std::size_t find_line_end(const char* data, std::size_t from, std::size_t size);
std::size_t find_line_end_plain(const char* data, std::size_t from, std::size_t size);

// Where the text goes on after the line end at data[end] (end < size).
struct AfterLineEnd {
  // The first byte of the next line: past a CR, CR LF or LF. A byte 26
  // stays where it is (the text ends there).
  std::size_t next;
  // A byte 26: no line follows.
  bool ended;
  // A CR that is the range's last byte: a LF that begins the bytes after
  // the range belongs to it, and is to be stepped over too.
  bool line_feed_may_follow;
};
constexpr AfterLineEnd after_line_end(const char* data, std::size_t end, std::size_t size) {
  if (data[end] == kEndOfFile) return {end, true, false};
  if (data[end] != kCarriageReturn) return {end + 1, false, false};
  if (end + 1 == size) return {end + 1, false, true};
  return {end + (data[end + 1] == kLineFeed ? 2 : 1), false, false};
}

}  // namespace console

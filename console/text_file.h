// Text files as the programs read and write them: the block reader
// (text_file_reader.cpp) and the line writer (line_writer.cpp). An input
// line ends at a carriage return, at CR LF, or at a lone line feed; a byte
// 26 ends the file (the rule is line_scanner.h's); past the end every line
// reads empty. Every output line ends with CR LF, whatever the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_scanner.h"
#include "console/output_file.h"

namespace console {

class TextFileReader {
 public:
  // A file is read this many bytes at a time.
  static constexpr std::size_t kBlockSize = 1 << 17;

  // Opens a file for reading; nullptr when it cannot be opened.
  static std::unique_ptr<TextFileReader> open(const std::string& path);
#ifdef _WIN32
  // Standard input, read a block at a time as a file is (nullptr when it
  // is closed). Elsewhere it is opened again by its name, /dev/stdin.
  static std::unique_ptr<TextFileReader> standard_input();
#endif
  // A reader over text held in memory (a help text taken from a pipe).
  static std::unique_ptr<TextFileReader> from_memory(std::string data, std::string name);

  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // The next line without its line end, cut to `max_length` characters (the
  // rest of a longer line is skipped), as a view valid up to the next read,
  // seek or at_end. Empty past the end of the file.
  std::string_view next_line(std::size_t max_length);
  // The same as a string of its own.
  std::string read_line(std::size_t max_length) {
    return std::string(next_line(max_length));
  }
  // The next line as next_line() gives it, but a line longer than
  // `max_length` is read no further: its first `max_length` characters are
  // given, line_cut() is then true, and the rest of the line is what is
  // read next (skip_line() passes over it). However long a line is, no
  // more of it than that is read.
  std::string_view next_line_or_cut(std::size_t max_length);
  // The last next_line_or_cut() stopped inside a line, before its end.
  bool line_cut() const {
    return cut_;
  }
  // Passes over the rest of the line at the read position and its line
  // end, reading it a block at a time and keeping none of it.
  void skip_line();
  // True when no line is left: no byte remains, or the next byte is 26.
  bool at_end();
  // Back to the first line.
  void rewind() {
    seek(0);
  }
  // The offset of the next byte to read, and a move to such an offset.
  std::uint64_t position() const {
    return buffer_start_ + (pos_ - lead_);
  }
  void seek(std::uint64_t offset);

  const std::string& name() const {
    return name_;
  }

 private:
  TextFileReader(int fd, std::string data, std::string name);
  // Makes at least one unread byte available; false at the end of the data.
  bool fill();
  // next_line() (`stop_at_limit` false) and next_line_or_cut() (true).
  std::string_view read_next_line(std::size_t max_length, bool stop_at_limit);
  // The line from the read position to its end at i, which is followed by
  // another byte of the block; the read position then after the line end.
  std::string_view take_line(std::size_t i, std::size_t max_length);
  // read_next_line() for a line whose end is not followed by another byte
  // of the block: it may go on in the next block.
  std::string_view next_line_across(std::size_t max_length, bool stop_at_limit);
  // Steps over the line end at the read position: CR, CR LF or LF; a byte
  // 26 stays, and ends the file.
  void skip_line_end();

  int fd_;  // -1 for a reader over memory
  std::string name_;
  std::string buffer_;
  // lead_ <= pos_ <= buffer_.size() at all times: position() and seek()
  // subtract them unchecked.
  std::size_t lead_ = 0;            // where the block begins in buffer_
  std::uint64_t buffer_start_ = 0;  // file offset of buffer_[lead_]
  std::size_t pos_ = 0;
  bool ended_ = false;  // byte 26 met
  bool cut_ = false;    // see line_cut()
  std::string spill_;   // a line that is not whole in the block
  // The line ends of the block, taken in turn; reset whenever buffer_'s
  // bytes change.
  LineEnds ends_;
};

namespace detail {
// n bytes, W <= n <= 2 W: a block of W at each end (which meet or overlap),
// both read before either is written.
template <std::size_t W>
[[gnu::always_inline]] inline void copy_ends(char* to, const char* from, std::size_t n) {
  char ends[2][W];
  std::memcpy(ends[0], from, W);
  std::memcpy(ends[1], from + n - W, W);
  std::memcpy(to, ends[0], W);
  std::memcpy(to + n - W, ends[1], W);
}
}  // namespace detail

// Copies n bytes from `from` to `to`, not a byte more, as memcpy does: a
// short piece in blocks of fixed sizes, without a call or a loop whose end
// a processor mispredicts when the sizes vary (generated lines are mostly
// pieces of a few bytes).
[[gnu::always_inline]] inline void copy_bytes(char* to, const char* from, std::size_t n) {
  if (n > 64) {
    std::memcpy(to, from, n);
  } else if (n > 32) {
    detail::copy_ends<32>(to, from, n);
  } else if (n >= 16) {
    detail::copy_ends<16>(to, from, n);
  } else if (n >= 8) {
    detail::copy_ends<8>(to, from, n);
  } else if (n >= 4) {
    detail::copy_ends<4>(to, from, n);
  } else if (n > 0) {
    // One to three bytes: the first, the middle and the last.
    const char first = from[0];
    const char middle = from[n / 2];
    const char last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

// Writes an output text file line by line, CR LF after every line (or the
// line end set with set_line_end), through a buffer; every failed write
// raises IoFailure naming the file. The file is made anew under an
// exclusive lock (see create_file_anew): when the writer is closed or
// destroyed (an error stop unwinding) it holds exactly what was written to
// it, and a run that ends in any other way, however abruptly, leaves a
// prefix of that text.
class LineWriter {
 public:
  // Creates the file anew (an existing one is replaced), refusing one of
  // `inputs`; nullptr when it cannot be created.
  static std::unique_ptr<LineWriter> create(const std::string& path,
                                            const std::vector<FileIdentity>& inputs = {});
  // A writer that keeps the text in memory (for tests and in-memory runs).
  static std::unique_ptr<LineWriter> in_memory();
  // A writer onto a descriptor that is open already (a copy of standard
  // output), which it then owns; `name` names it in failures.
  static std::unique_ptr<LineWriter> adopt(int fd, std::string name);

  ~LineWriter();  // writes out what is left, without reporting a failure
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Generated files have millions of short pieces: the common case is a
  // copy into the buffer, in line.
  void write(std::string_view text) {
    if (text.size() <= capacity_ - used_) {
      text.copy(buffer_.get() + used_, text.size());
      used_ += text.size();
      return;
    }
    write_beyond(text);
  }
  // Bytes reserved at the end of the buffer (fill_reserved), filled in
  // order: a put past the reservation is refused (std::length_error)
  // before a byte of it is written.
  class Filler {
   public:
    [[gnu::always_inline]] void put(const char* from, std::size_t n) {
      if (n > static_cast<std::size_t>(end_ - at_)) overfilled();
      copy_bytes(at_, from, n);
      at_ += n;
    }
    void put(std::string_view text) { put(text.data(), text.size()); }

   private:
    friend class LineWriter;
    Filler(char* at, char* end) : at_(at), end_(end) {}
    [[noreturn]] static void overfilled();
    char* at_;
    char* end_;
  };
  // Reserves `size` bytes in the buffer, calls fill(filler) to put up to
  // so many there, and adds to the text what it put. False, with nothing
  // called, when the buffer cannot hold `size` bytes at once: such text
  // goes through write().
  template <typename Fill>
  [[gnu::always_inline]] bool fill_reserved(std::size_t size, Fill&& fill) {
    if (size > capacity_ - used_ && !make_space(size)) return false;
    char* start = buffer_.get() + used_;
    Filler filler(start, start + size);
    fill(filler);
    used_ += static_cast<std::size_t>(filler.at_ - start);
    return true;
  }

  // What ends a line (end_line, kbread::write_line): CR LF, as every
  // generated file has it; a text that people read in the system's tools (a
  // filter's standard output) ends its lines as the platform does,
  // console::kConsoleLineEnd. `end` must outlive the writer (a literal).
  void set_line_end(std::string_view end) { line_end_ = end; }
  std::string_view line_end() const { return line_end_; }
  void end_line() { write(line_end_); }
  void line(std::string_view text) {
    write(text);
    end_line();
  }
  // Truncates the file to nothing and starts it again.
  void recreate();
  // Writes out the buffer and closes the file.
  void close();

  // What an in-memory writer holds.
  std::string_view contents() const { return {buffer_.get(), used_}; }
  const std::string& name() const { return path_; }

 private:
  LineWriter(int fd, std::string path);
  // write() for text that does not fit in the buffer's free space.
  void write_beyond(std::string_view text);
  // Makes space for `size` bytes in the buffer; false when it cannot hold
  // so many.
  bool make_space(std::size_t size);
  void flush();
  void write_out(const char* data, std::size_t size);
  // Closes the file; false when that failed (errno says why).
  bool release();

  int fd_;  // -1 for an in-memory writer
  std::string path_;
  std::string_view line_end_ = "\r\n";
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

}  // namespace console

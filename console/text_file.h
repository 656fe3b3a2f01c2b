// Text files as the programs read and write them. An input line ends at a
// carriage return, at CR LF, or at a lone line feed; a byte 26 ends the
// file; past the end every line reads empty. Every output line ends with
// CR LF, whatever the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/output_file.h"

namespace console {

// The lines of a block found beside the program (text_file.cpp).
struct BlockLines;

// Lines read at once (TextFileReader::next_lines): views of up to
// kCapacity lines, and a bit for each, bit i for line i, set when the
// line holds one of the marks looked for.
struct LineBatch {
  static constexpr std::size_t kCapacity = 64;
  std::string_view lines[kCapacity];
  std::uint64_t marked = 0;
  std::size_t count = 0;
};

class TextFileReader {
 public:
  // A file is read this many bytes at a time.
  static constexpr std::size_t kBlockSize = 1 << 17;

  // Opens a file for reading; nullptr when it cannot be opened.
  static std::unique_ptr<TextFileReader> open(const std::string& path);
  // A reader over text held in memory (a help text taken from a pipe).
  static std::unique_ptr<TextFileReader> from_memory(std::string data, std::string name);

  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // The next line without its line end, cut to `max_length` characters (the
  // rest of a longer line is skipped), as a view valid up to the next read,
  // seek or at_end. Empty past the end of the file.
  std::string_view next_line(std::size_t max_length);
  // The next lines, as that many calls of next_line(max_length) would give
  // them, into `batch`, each with whether it holds (as given) the byte
  // `mark` or the byte `other`, found while its end is looked for: at least
  // one line (past the end of the file, an empty one), all good up to the
  // next read, seek or at_end.
  void next_lines(std::size_t max_length, char mark, char other, LineBatch& batch);
  // The same as a string of its own.
  std::string read_line(std::size_t max_length) { return std::string(next_line(max_length)); }
  // True when no line is left: no byte remains, or the next byte is 26.
  bool at_end();
  // Back to the first line.
  void rewind() { seek(0); }
  // The offset of the next byte to read, and a move to such an offset.
  std::uint64_t position() const { return buffer_start_ + (pos_ - lead_); }
  void seek(std::uint64_t offset);

  const std::string& name() const { return name_; }

 private:
  TextFileReader(int fd, std::string data, std::string name);
  // Makes at least one unread byte available; false at the end of the data.
  bool fill();
  // The line from the read position to its end at i, which is followed by
  // another byte of the block; the read position then after the line end.
  std::string_view take_line(std::size_t i, std::size_t max_length);
  // next_line() for a line whose end is not followed by another byte of
  // the block: it may go on in the next block.
  std::string_view next_line_across(std::size_t max_length);
  // The same with the marks of the line.
  std::string_view marked_line_across(std::size_t max_length, char mark, char other, bool& marked);
  // Steps over the line end at the read position: CR, CR LF or LF; a byte
  // 26 stays, and ends the file.
  void skip_line_end();

  int fd_;  // -1 for a reader over memory
  std::string name_;
  std::string buffer_;
  std::size_t lead_ = 0;            // where the block begins in buffer_
  std::uint64_t buffer_start_ = 0;  // file offset of buffer_[lead_]
  std::size_t pos_ = 0;
  bool ended_ = false;  // byte 26 met
  std::string spill_;   // a line that is not whole in the block
  // The next block of a file on disk is read while this one is worked on,
  // and the ends of its lines found with it (see text_file.cpp).
  struct Ahead;
  std::unique_ptr<Ahead> ahead_;
  std::unique_ptr<BlockLines> block_lines_;  // of the block in the buffer
  char mark_ = 0;                            // the marks next_lines looks for
  char other_mark_ = 0;
  bool reads_ahead_ = false;  // the file is one on disk
  bool ahead_asked_ = false;  // the block after this one is being read
};

// Writes an output text file line by line, CR LF after every line (or the
// line end set with set_line_end), through a buffer; every failed write raises IoFailure naming the
// file. The file is made anew under an exclusive lock (see create_file_anew): when the writer is
// closed or destroyed (an error stop unwinding) it holds exactly what was written to it, and a run
// that ends in any other way, however abruptly, leaves a prefix of that text.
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
  // Room for `size` more bytes, to be filled and then taken with
  // commit(); nullptr when text that large must go through write(). Not a
  // byte past the room may be written.
  char* room(std::size_t size) {
    if (size > capacity_ - used_ && !make_room(size)) return nullptr;
    return buffer_.get() + used_;
  }
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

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
  // Empties the file and starts it again.
  void recreate();
  // Writes out the buffer and closes the file.
  void close();

  // What an in-memory writer holds.
  std::string_view contents() const { return {buffer_.get(), used_}; }
  const std::string& name() const { return path_; }

 private:
  LineWriter(int fd, std::string path);
  // write() for text that does not fit in the buffer's room.
  void write_beyond(std::string_view text);
  // Makes room for `size` bytes; false when there cannot be so much.
  bool make_room(std::size_t size);
  void flush();
  void write_out(const char* data, std::size_t size);
  // Waits until what was handed on has been written; raises its failure.
  void settle();
  // Closes the file; false when that failed (errno says why).
  bool release();

  int fd_;  // -1 for an in-memory writer
  std::string path_;
  std::string_view line_end_ = "\r\n";
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  // A full buffer is written while the next one fills (see text_file.cpp).
  struct Behind;
  std::unique_ptr<Behind> behind_;
};

}  // namespace console

// A help text that arrives on a pipe: read from the pipe only as far as
// someone asks for it, and kept so that it can be read again (paging back,
// printing), in memory up to a bound and beyond it in a temporary file that
// has no name, so that memory stays small for any length of text. Only what
// a line can show is kept: its first characters and its line end, and
// nothing after the byte 26 that ends the text, so that the temporary file
// grows with the text shown and not with the bytes sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "helpview/help_file.h"

namespace helpview {

// The bytes kept of the pipe, by offset.
class PipedText {
 public:
  // So much of the text is kept in memory; the rest goes to the file.
  static constexpr std::size_t kMemoryBound = std::size_t{8} << 20;
  // Taken from the pipe at most this much at a time.
  static constexpr std::size_t kReadBlock = std::size_t{1} << 16;
  // While nothing arrives, `waiting` is called about this often.
  static constexpr int kWaitingMs = 50;
  // While the pipe never runs dry (a line that does not end), `waiting`
  // is called after so many blocks in a row, so the screen and the keys
  // are still looked at.
  static constexpr int kBlocksBetweenWaits = 16;

  // Reads descriptor `fd` (closed at the end when `owns_fd`); `name` names
  // it in failures. `memory_bound` is kMemoryBound but for tests. Of each
  // line the first `line_bound` characters are kept.
  PipedText(int fd, bool owns_fd, std::string name, std::size_t memory_bound = kMemoryBound,
            std::size_t line_bound = kMaxLineLength);
  ~PipedText();
  PipedText(const PipedText&) = delete;
  PipedText& operator=(const PipedText&) = delete;

  // Copies up to `size` bytes from `offset` on into `to` and returns how
  // many: fewer when fewer have arrived, 0 only once the pipe has ended
  // before `offset`. Waits for the pipe when `offset` has not arrived yet.
  std::size_t read_at(std::uint64_t offset, char* to, std::size_t size);

  // Called before and during every wait for the pipe, and now and then
  // while it is read without a pause, in the waiting program's own thread:
  // it may bring the screen up to date, look at the keys, or throw to give
  // up the wait.
  void set_waiting(std::function<void()> waiting) { waiting_ = std::move(waiting); }

  // How many bytes have arrived so far, and how many of them are kept.
  std::uint64_t received() const { return received_; }
  std::uint64_t kept() const { return kept_; }

 private:
  // Takes one block from the pipe; false once it has ended.
  bool receive();
  // Makes the temporary file when the text first goes past the bound.
  void open_spill_file();
  // Moves the bytes of a block that are kept to its front; how many.
  std::size_t keep_shown(char* bytes, std::size_t count);

  int fd_;
  bool owns_fd_;
  std::string name_;
  std::size_t memory_bound_;
  std::size_t line_bound_;
  std::size_t line_length_ = 0;  // characters of the line being received
  std::function<void()> waiting_;
  std::string memory_;  // the first bytes, up to the bound
  int spill_fd_ = -1;   // the rest, from the bound on
  std::uint64_t received_ = 0;
  std::uint64_t kept_ = 0;
  int blocks_without_wait_ = 0;
  bool ended_ = false;
  std::vector<char> block_;
};

// The lines of a PipedText, as a help file reads them. A line that ends
// with a carriage return is given without waiting for the byte after it:
// a line feed there is skipped when reading goes on. A place in the text
// (position, seek) is therefore its offset and whether such a line feed is
// to be skipped there.
class PipedLines final : public LineSource {
 public:
  explicit PipedLines(std::unique_ptr<PipedText> text);

  std::string read_line(std::size_t max_length) override;
  bool at_end() override;
  std::uint64_t position() const override {
    return (buffer_start_ + pos_) << 1 | (skip_line_feed_ ? 1 : 0);
  }
  void seek(std::uint64_t place) override;
  void set_waiting(std::function<void()> waiting) override {
    text_->set_waiting(std::move(waiting));
  }

 private:
  // Makes at least one unread byte available; false at the end of the text.
  bool fill();
  // The same, past the line feed to be skipped.
  bool next_byte();

  static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

  std::unique_ptr<PipedText> text_;
  std::vector<char> buffer_;
  std::size_t size_ = 0;  // bytes in buffer_
  std::uint64_t buffer_start_ = 0;
  std::size_t pos_ = 0;
  bool ended_ = false;  // byte 26 met
  bool skip_line_feed_ = false;
};

}  // namespace helpview

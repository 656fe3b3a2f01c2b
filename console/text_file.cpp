#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include "console/program_exit.h"

namespace console {
namespace {

// Large blocks: a rule file of tens of megabytes is read twice, and a
// generated file is several times its size. A block written is handed to
// the writing thread while the next is filled; one small enough to stay in
// the processor's cache between the two is filled fastest.
constexpr std::size_t kReadBlock = TextFileReader::kBlockSize;
constexpr std::size_t kBlockLead = 64;
constexpr std::size_t kWriteBlock = 1 << 17;
constexpr std::size_t kMemoryBlock = 1 << 12;
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFile = 26;

// Files are bytes: no line-end translation on systems that would make one,
// and no descriptor left open in programs started later.
#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC;
#endif

// A device (a printer, /dev/full) has no size to set, which is no failure;
// Windows' runtime reports such a handle as unfit for the call.
bool has_no_size(int error) {
#ifdef _WIN32
  return error == EINVAL || error == EBADF;
#else
  return error == EINVAL;
#endif
}

bool is_line_end(char c) {
  return c == kCarriageReturn || c == kLineFeed || c == kEndOfFile;
}

// Two bytes looked for in a line; none when both are line ends.
struct Marks {
  char mark = kLineFeed;
  char other = kLineFeed;
};

// The first byte from `from` on that ends a line (CR, LF or byte 26), or
// `size`; `marked` is set when one of the marks stands before it. Lines
// are long runs of text: 64 bytes are looked at in one step where the
// processor has the instructions for it, for a byte of 26 or less (in text
// mostly a line's end, else a tab or another control byte, passed over).
template <bool kMarked>
[[gnu::always_inline]] inline std::size_t find_line_end(const char* data, std::size_t from,
                                                        std::size_t size,
                                                        [[maybe_unused]] Marks marks,
                                                        [[maybe_unused]] bool& marked) {
  std::size_t i = from;
  [[maybe_unused]] bool seen = false;  // a mark in the bytes passed over
#ifdef __SSE2__
  const __m128i highest = _mm_set1_epi8(kEndOfFile);
  const __m128i mark = _mm_set1_epi8(marks.mark);
  const __m128i other = _mm_set1_epi8(marks.other);
  // Bits of 16 bytes each, as one word of 64 bits.
  const auto bits_of = [](__m128i a, __m128i b, __m128i c, __m128i d) {
    const auto bits = [](__m128i x) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x)));
    };
    return bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48;
  };
  const auto low = [&](__m128i chunk) {
    return _mm_cmpeq_epi8(_mm_min_epu8(chunk, highest), chunk);
  };
  const auto marked_in = [&](__m128i chunk) {
    return _mm_or_si128(_mm_cmpeq_epi8(chunk, mark), _mm_cmpeq_epi8(chunk, other));
  };
  for (; size - i >= 64; i += 64) {
    const auto at = [&](std::size_t k) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + k));
    };
    const __m128i a = at(0);
    const __m128i b = at(16);
    const __m128i c = at(32);
    const __m128i d = at(48);
    for (std::uint64_t found = bits_of(low(a), low(b), low(c), low(d)); found != 0;
         found &= found - 1) {
      const auto bit = static_cast<unsigned>(std::countr_zero(found));
      if (is_line_end(data[i + bit])) {
        if constexpr (kMarked) {
          const std::uint64_t marks_found =
              bits_of(marked_in(a), marked_in(b), marked_in(c), marked_in(d));
          marked = (marks_found & ((std::uint64_t{1} << bit) - 1)) != 0 || seen;
        }
        return i + bit;
      }
    }
    if constexpr (kMarked) {
      seen = seen || _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(marked_in(a), marked_in(b)),
                                                    _mm_or_si128(marked_in(c), marked_in(d)))) != 0;
    }
  }
#endif
  for (; i < size && !is_line_end(data[i]); ++i) {
    if constexpr (kMarked) seen = seen || data[i] == marks.mark || data[i] == marks.other;
  }
  if constexpr (kMarked) marked = seen;
  return i;
}

// Where the next line begins after the line end at i, which another byte
// follows: past a CR, CR LF or LF (as skip_line_end steps over them); a
// byte 26 stays, and sets `ended`.
[[gnu::always_inline]] inline std::size_t after_line_end(const char* data, std::size_t i,
                                                         bool& ended) {
  if (data[i] == kCarriageReturn) return i + (data[i + 1] == kLineFeed ? 2 : 1);
  if (data[i] == kLineFeed) return i + 1;
  ended = true;
  return i;
}

std::size_t find_line_end(const char* data, std::size_t from, std::size_t size) {
  bool unused = false;
  return find_line_end<false>(data, from, size, {}, unused);
}

// A thread that runs `body`, for reading and writing files beside the
// program. Signals sent to the program are left to the thread that runs it
// (the one whose handlers they are meant for); only those that a read or a
// write raises itself (a closed pipe, a file grown past its limit) and
// faults come to this one.
template <typename Body>
std::thread start_thread(Body body) {
#ifdef _WIN32
  return std::thread(body);
#else
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  for (const int own : {SIGPIPE, SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&all, own);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  std::thread thread(body);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
#endif
}

// Reads the next block of the file into `block`, at an address on a
// 64-byte boundary (`lead` bytes into it), which the system copies a
// file's bytes to several times faster than to one 16 bytes past a page,
// where a large buffer of its own would begin. The bytes read, or -errno.
long read_block(int fd, std::string& block, std::size_t& lead) {
  block.resize(kBlockLead + kReadBlock);
  const auto address = reinterpret_cast<std::uintptr_t>(block.data());
  lead = static_cast<std::size_t>((kBlockLead - address % kBlockLead) % kBlockLead);
  for (;;) {
    const ssize_t n = ::read(fd, block.data() + lead, kReadBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      block.clear();
      lead = 0;
      return -(errno != 0 ? errno : EIO);
    }
    block.resize(lead + static_cast<std::size_t>(n));
    return static_cast<long>(n);
  }
}

}  // namespace

// The lines of a block as the thread that reads it finds them, beside the
// program: where each ends (CR, LF or byte 26, not the LF of a CR LF), as
// an offset into the block, and whether it holds one of two marks. They
// hold for lines read from a line's start in the block.
struct BlockLines {
  bool found = false;
  char mark = 0;
  char other = 0;
  std::vector<std::uint32_t> ends;
  std::vector<std::uint64_t> marked;  // bit i % 64 of word i / 64: line i's
  std::size_t next = 0;               // the first line end not yet passed
};

namespace {

// Finds the lines of `size` bytes at `data` for marks `mark` and `other`.
void find_block_lines(const char* data, std::size_t size, char mark, char other, BlockLines& lines);

}  // namespace

// The block after the one being read, read by a thread of its own while
// the program works on the lines of this one.
struct TextFileReader::Ahead {
  explicit Ahead(int fd) : fd(fd), thread(start_thread([this] { run(); })) {}
  ~Ahead() {
    {
      const std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
    thread.join();
  }

  // Asks for the next block to be read (into the block given back by the
  // last take), and its lines found for the marks, unless they are none.
  void ask(char mark, char other) {
    {
      const std::lock_guard lock(mutex);
      asked = true;
      lines.mark = mark;
      lines.other = other;
    }
    changed.notify_all();
  }
  // Waits for the block asked for; its bytes read, or -errno. Its lines
  // are swapped into `lines_into`.
  long take(std::string& into, std::size_t& lead_into, BlockLines& lines_into) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !asked; });
    into.swap(block);
    lead_into = lead;
    std::swap(lines, lines_into);
    return result;
  }
  // Waits until no read is under way (before the file is moved in).
  void settle() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !asked; });
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return asked || stop; });
      if (!asked) return;
      std::string reading = std::move(block);
      BlockLines found = std::move(lines);
      lock.unlock();
      std::size_t reading_lead = 0;
      const long n = read_block(fd, reading, reading_lead);
      found.found = false;
      if (n > 0 && found.mark != 0) {
        find_block_lines(reading.data() + reading_lead, static_cast<std::size_t>(n), found.mark,
                         found.other, found);
      }
      lock.lock();
      lines = std::move(found);
      block = std::move(reading);
      lead = reading_lead;
      result = n;
      asked = false;
      changed.notify_all();
    }
  }

  const int fd;
  std::mutex mutex;
  std::condition_variable changed;
  std::string block;  // the block read, or the one to read into
  BlockLines lines;   // its lines
  std::size_t lead = 0;
  long result = 0;
  bool asked = false;  // a read is asked for and not yet done
  bool stop = false;
  std::thread thread;
};

namespace {

// Writes the bytes to the descriptor, all of them; the errno of a failure,
// or 0.
int write_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno != 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::unique_ptr<TextFileReader> TextFileReader::open(const std::string& path) {
  const int fd = ::open(path.c_str(), kReadFlags);
  if (fd < 0) return nullptr;
  std::unique_ptr<TextFileReader> reader(new TextFileReader(fd, {}, path));
  struct stat st;
  reader->reads_ahead_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  return reader;
}

std::unique_ptr<TextFileReader> TextFileReader::from_memory(std::string data, std::string name) {
  return std::unique_ptr<TextFileReader>(new TextFileReader(-1, std::move(data), std::move(name)));
}

TextFileReader::TextFileReader(int fd, std::string data, std::string name)
    : fd_(fd), name_(std::move(name)), buffer_(std::move(data)) {}

TextFileReader::~TextFileReader() {
  ahead_.reset();
  if (fd_ >= 0) ::close(fd_);
}

bool TextFileReader::fill() {
  if (pos_ < buffer_.size()) return true;
  if (fd_ < 0) return false;
  buffer_start_ += buffer_.size() - lead_;
  if (!block_lines_) block_lines_ = std::make_unique<BlockLines>();
  block_lines_->found = false;
  const long n =
      ahead_asked_ ? ahead_->take(buffer_, lead_, *block_lines_) : read_block(fd_, buffer_, lead_);
  ahead_asked_ = false;
  pos_ = lead_;
  block_lines_->next = 0;
  if (n < 0) throw_io_failure(name_, static_cast<int>(-n));
  // A file of more than a block: the next one is read while this one's
  // lines are taken (only from a file on disk, whose reads end).
  if (n == static_cast<long>(kReadBlock) && reads_ahead_) {
    if (!ahead_) ahead_ = std::make_unique<Ahead>(fd_);
    ahead_->ask(mark_, other_mark_);
    ahead_asked_ = true;
  }
  return n > 0;
}

[[gnu::always_inline]] inline std::string_view TextFileReader::take_line(std::size_t i,
                                                                         std::size_t max_length) {
  // Most lines lie whole in the block with their line end, and are not
  // copied at all; the line end is stepped over here (as skip_line_end
  // does), a byte 26 kept.
  const char* data = buffer_.data();
  const std::string_view line(data + pos_, std::min(i - pos_, max_length));
  pos_ = after_line_end(data, i, ended_);
  return line;
}

std::string_view TextFileReader::next_line(std::size_t max_length) {
  if (ended_ || (pos_ >= buffer_.size() && !fill())) return {};
  const std::size_t i = find_line_end(buffer_.data(), pos_, buffer_.size());
  if (i + 1 < buffer_.size()) return take_line(i, max_length);
  return next_line_across(max_length);
}

void TextFileReader::next_lines(std::size_t max_length, char mark, char other, LineBatch& batch) {
  // The lines that lie whole in the block before their line end and one
  // more byte, one after the other, up to the first that does not: that
  // one is read alone (it may replace the block, and with it the lines
  // before it in the batch).
  std::size_t count = 0;
  std::uint64_t marked_lines = 0;
  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  std::size_t at = pos_;  // the read position, kept here meanwhile
  mark_ = mark;
  other_mark_ = other;
  // Takes the line from `at` to its end at i, unless it is not whole in
  // the block before one more byte, or longer than it is cut to.
  const auto take = [&](std::size_t i, bool marked) {
    if (i + 1 >= size || i - at > max_length) return false;
    batch.lines[count] = std::string_view(data + at, i - at);
    marked_lines |= std::uint64_t{marked} << count;
    ++count;
    at = after_line_end(data, i, ended_);
    return true;
  };
  BlockLines* found = block_lines_.get();
  if (found != nullptr && found->found && found->mark == mark && found->other == other) {
    // The line ends found with the block, one after the other.
    const std::size_t lines = found->ends.size();
    std::size_t k = found->next;
    while (k < lines && lead_ + found->ends[k] < at) ++k;
    while (count < LineBatch::kCapacity && !ended_ && k < lines &&
           take(lead_ + found->ends[k], (found->marked[k / 64] >> (k % 64) & 1) != 0)) {
      ++k;
    }
    found->next = k;
  }
  while (count < LineBatch::kCapacity && !ended_ && at < size) {
    bool marked = false;
    const std::size_t i = find_line_end<true>(data, at, size, {mark, other}, marked);
    if (!take(i, marked)) break;
  }
  pos_ = at;
  if (count == 0) {
    bool marked = false;
    batch.lines[0] = marked_line_across(max_length, mark, other, marked);
    marked_lines = marked ? 1 : 0;
    count = 1;
  }
  batch.count = count;
  batch.marked = marked_lines;
}

[[gnu::noinline]] std::string_view TextFileReader::marked_line_across(std::size_t max_length,
                                                                      char mark, char other,
                                                                      bool& marked) {
  marked = false;
  if (ended_ || (pos_ >= buffer_.size() && !fill())) return {};
  // A long line, or one that may go on in the next block: its marks as it
  // is cut.
  const std::string_view line = next_line_across(max_length);
  marked = line.find(mark) != std::string_view::npos || line.find(other) != std::string_view::npos;
  return line;
}

std::string_view TextFileReader::next_line_across(std::size_t max_length) {
  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  const std::size_t i = find_line_end(data, pos_, size);
  // The last byte of the block ends a line but for a CR, after which a
  // line feed may come in the next block.
  if (i < size && data[i] != kCarriageReturn) {
    const std::string_view line(data + pos_, std::min(i - pos_, max_length));
    pos_ = i;
    skip_line_end();
    return line;
  }
  // The line, or a line feed after its carriage return, goes on in the
  // next block, which replaces this one.
  spill_.clear();
  for (;;) {
    const std::size_t end = find_line_end(buffer_.data(), pos_, buffer_.size());
    if (spill_.size() < max_length) {
      spill_.append(buffer_.data() + pos_, std::min(end - pos_, max_length - spill_.size()));
    }
    pos_ = end;
    if (end < buffer_.size() || !fill()) break;
  }
  skip_line_end();
  return spill_;
}

void TextFileReader::skip_line_end() {
  if (pos_ >= buffer_.size()) return;
  const char end = buffer_[pos_];
  if (end == kEndOfFile) {
    ended_ = true;
    return;
  }
  ++pos_;
  if (end == kCarriageReturn && fill() && buffer_[pos_] == kLineFeed) ++pos_;
}

bool TextFileReader::at_end() {
  if (ended_ || !fill()) return true;
  return buffer_[pos_] == kEndOfFile;
}

void TextFileReader::seek(std::uint64_t offset) {
  ended_ = false;
  // The lines found hold for lines read from a line's start, which the
  // offset need not be.
  if (block_lines_) block_lines_->found = false;
  if (fd_ < 0) {
    pos_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, buffer_.size()));
    return;
  }
  if (offset >= buffer_start_ && offset <= buffer_start_ + (buffer_.size() - lead_)) {
    pos_ = lead_ + static_cast<std::size_t>(offset - buffer_start_);
    return;
  }
  // The block read ahead is not the one wanted now.
  if (ahead_asked_) ahead_->settle();
  ahead_asked_ = false;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) throw_io_failure(name_, errno);
  buffer_.clear();
  buffer_start_ = offset;
  pos_ = lead_ = 0;
}

std::unique_ptr<LineWriter> LineWriter::create(const std::string& path,
                                               const std::vector<FileIdentity>& inputs) {
  bool to_empty = false;
  const int fd = open_file_anew(path, inputs, to_empty);
  if (fd < 0) return nullptr;
  std::unique_ptr<LineWriter> writer(new LineWriter(fd, path));
  // The old text is let go of by the thread that writes, beside the
  // program's work, before the first byte of the new.
  if (to_empty) writer->behind_ = std::make_unique<Behind>(fd, true);
  return writer;
}

std::unique_ptr<LineWriter> LineWriter::in_memory() {
  return std::unique_ptr<LineWriter>(new LineWriter(-1, "(memory)"));
}

std::unique_ptr<LineWriter> LineWriter::adopt(int fd, std::string name) {
  if (fd < 0) return nullptr;
  return std::unique_ptr<LineWriter>(new LineWriter(fd, std::move(name)));
}

// A large output is written by a thread of its own, one full buffer at a
// time, in order, while the program fills the next: the program does not
// wait for the system to take each buffer. Its failure is raised at the
// next buffer handed on, or at close.
struct LineWriter::Behind {
  // With `empty_first`, the file is emptied before anything is written:
  // the program goes on once the emptying has begun (the old text is gone
  // from the file as soon as it does, whatever ends the run), while the
  // system lets go of the old file's room.
  Behind(int fd, bool empty_first)
      : fd(fd),
        empty_first(empty_first),
        emptying(empty_first),
        thread(start_thread([this] { run(); })) {
    if (!empty_first) return;
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return begun; });
    // The file's size is set first, its room let go of after: once the
    // size is none (or the emptying failed), the old text is gone.
    while (emptying) {
      lock.unlock();
      struct stat info {};
      if (::fstat(fd, &info) != 0 || info.st_size == 0) return;
      std::this_thread::yield();
      lock.lock();
    }
  }
  ~Behind() {
    {
      const std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
    thread.join();
  }

  // Hands `block` on to be written and gives back the one written before
  // (null the first time); `failure` is set to the errno of a write that
  // failed before, and then nothing more is written.
  std::unique_ptr<char[]> hand_on(std::unique_ptr<char[]> block, std::size_t size, int& failure) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !busy; });
    failure = error;
    std::swap(block, writing);
    writing_size = size;
    busy = error == 0;
    lock.unlock();
    changed.notify_all();
    return block;
  }
  // Waits for the block being written; the failure of any write so far.
  int settle() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !busy && !emptying; });
    return error;
  }

  void run() {
    if (empty_first) {
      {
        const std::lock_guard lock(mutex);
        begun = true;
      }
      changed.notify_all();
      const int failure = empty_file(fd) ? 0 : errno != 0 ? errno : EIO;
      {
        const std::lock_guard lock(mutex);
        if (error == 0) error = failure;
        emptying = false;
      }
      changed.notify_all();
    }
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return busy || stop; });
      if (!busy) return;
      lock.unlock();
      const int failure = write_all(fd, writing.get(), writing_size);
      lock.lock();
      if (error == 0) error = failure;
      busy = false;
      changed.notify_all();
    }
  }

  const int fd;
  const bool empty_first;
  std::mutex mutex;
  std::condition_variable changed;
  std::unique_ptr<char[]> writing;  // the block being written, or the spare one
  std::size_t writing_size = 0;
  bool emptying;       // the file is being emptied
  bool begun = false;  // and its emptying has begun
  bool busy = false;   // `writing` is being written
  bool stop = false;
  int error = 0;  // errno of the first failed write
  std::thread thread;
};

LineWriter::LineWriter(int fd, std::string path)
    : fd_(fd),
      path_(std::move(path)),
      buffer_(new char[fd >= 0 ? kWriteBlock : kMemoryBlock]),
      capacity_(fd >= 0 ? kWriteBlock : kMemoryBlock) {}

LineWriter::~LineWriter() {
  if (fd_ < 0) return;
  // The run is ending anyway; a failure here was or will be reported.
  try {
    flush();
    settle();
  } catch (const IoFailure&) {
  }
  behind_.reset();
  release();
}

void LineWriter::settle() {
  if (!behind_) return;
  if (const int error = behind_->settle(); error != 0) throw_io_failure(path_, error);
}

bool LineWriter::release() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

bool LineWriter::make_room(std::size_t size) {
  if (fd_ < 0) {
    // In memory: the buffer grows.
    std::size_t capacity = capacity_ * 2;
    while (capacity - used_ < size) capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::memcpy(grown.get(), buffer_.get(), used_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
    return true;
  }
  flush();
  return size <= capacity_;
}

void LineWriter::write_beyond(std::string_view text) {
  if (make_room(text.size())) {
    write(text);
  } else {
    write_out(text.data(), text.size());
  }
}

void LineWriter::flush() {
  if (fd_ < 0 || used_ == 0) return;
  // Should the write fail, what did not reach the file is given up: the
  // failure ends the run.
  const std::size_t size = used_;
  used_ = 0;
  if (!behind_) behind_ = std::make_unique<Behind>(fd_, false);
  int failure = 0;
  buffer_ = behind_->hand_on(std::move(buffer_), size, failure);
  if (!buffer_) buffer_.reset(new char[capacity_]);
  if (failure != 0) throw_io_failure(path_, failure);
}

// Writes the bytes to the file, all of them or an IoFailure.
void LineWriter::write_out(const char* data, std::size_t size) {
  settle();
  if (const int error = write_all(fd_, data, size); error != 0) throw_io_failure(path_, error);
}

void LineWriter::recreate() {
  used_ = 0;
  if (fd_ < 0) return;
  settle();
  if (::ftruncate(fd_, 0) != 0 && !has_no_size(errno)) throw_io_failure(path_, errno);
  if (::lseek(fd_, 0, SEEK_SET) < 0 && errno != ESPIPE) throw_io_failure(path_, errno);
}

void LineWriter::close() {
  if (fd_ < 0) return;
  flush();
  settle();
  behind_.reset();
  if (!release()) throw_io_failure(path_, errno);
}

namespace {

void find_block_lines(const char* data, std::size_t size, char mark, char other,
                      BlockLines& lines) {
  lines.ends.clear();
  lines.marked.clear();
  lines.next = 0;
  // Marks that are line ends themselves are not looked for this way.
  if (is_line_end(mark) || is_line_end(other)) return;
  bool cr_before = false;    // the byte before the stretch is a CR
  bool line_marked = false;  // the open line holds a mark so far
  std::size_t from = 0;      // where the open line begins in the stretch
  std::uint64_t marked_word = 0;
  for (std::size_t at = 0; at < size; at += 64) {
    const std::size_t count = std::min<std::size_t>(64, size - at);
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    std::uint64_t eof = 0;
    std::uint64_t marks = 0;
#ifdef __SSE2__
    if (count == 64) {
      for (unsigned k = 0; k < 64; k += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + k));
        const auto bits = [](__m128i matches) {
          return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matches)));
        };
        cr |= bits(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(kCarriageReturn))) << k;
        lf |= bits(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(kLineFeed))) << k;
        eof |= bits(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(kEndOfFile))) << k;
        marks |= bits(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(mark)),
                                   _mm_cmpeq_epi8(chunk, _mm_set1_epi8(other))))
                 << k;
      }
    } else
#endif
    {
      for (std::size_t k = 0; k < count; ++k) {
        const char c = data[at + k];
        cr |= std::uint64_t{c == kCarriageReturn} << k;
        lf |= std::uint64_t{c == kLineFeed} << k;
        eof |= std::uint64_t{c == kEndOfFile} << k;
        marks |= std::uint64_t{c == mark || c == other} << k;
      }
    }
    std::uint64_t ends = cr | eof | (lf & ~(cr << 1 | std::uint64_t{cr_before}));
    cr_before = (cr >> (count - 1) & 1) != 0;
    for (; ends != 0; ends &= ends - 1) {
      const auto end = static_cast<std::size_t>(std::countr_zero(ends));
      const std::uint64_t inside =
          (end == 0 ? 0 : ~std::uint64_t{0} >> (64 - end)) & (~std::uint64_t{0} << from);
      const std::size_t line = lines.ends.size();
      lines.ends.push_back(static_cast<std::uint32_t>(at + end));
      marked_word |= std::uint64_t{line_marked || (marks & inside) != 0} << (line % 64);
      if (line % 64 == 63) {
        lines.marked.push_back(marked_word);
        marked_word = 0;
      }
      line_marked = false;
      from = end + 1;
    }
    if (from < 64) line_marked = line_marked || (marks >> from) != 0;
    from = 0;
  }
  lines.marked.push_back(marked_word);
  lines.found = true;
}

}  // namespace

}  // namespace console

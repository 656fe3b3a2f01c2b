/*
 * Tests the piped help text from the bottom up: bytes through PipedText, lines through PipedLines,
 * what open_help_file gives for a name, and last the viewer itself through run_glimpane. Writer
 * and reader share one thread, so what the writer does later is played from a callback, the
 * waiting one or the viewer's show. There it writes more, closes the pipe, or throws to break off
 * a read. The number of waits then tells how far the reader went.
 */
#include "helpview/piped_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/program_exit.h"
#include "console/screen.h"
#include "helpview/glimpane.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace helpview {
namespace {

// A pipe whose writing end the test holds.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    close_writer();
  }
  // Nothing reads while this writes, so the text must fit in the pipe's own buffer or the call
  // blocks for good.
  void write(const std::string& text) const {
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_writer() {
    if (fds[1] >= 0) ::close(fds[1]);
    // The -1 keeps the destructor's call from closing the descriptor again, and tells a callback
    // that the writer has gone.
    fds[1] = -1;
  }
  int reader() const { return fds[0]; }

  int fds[2] = {-1, -1};
};

// Makes a single read_at call, so the result may be shorter than `size` though more text follows;
// empty means the end of the text.
std::string bytes_at(PipedText& text, std::uint64_t offset, std::size_t size) {
  std::string out(size, '\0');
  out.resize(text.read_at(offset, out.data(), size));
  return out;
}

TEST(PipedText, ReadsThePipeOnlyAsFarAsAsked) {
  Pipe pipe;
  PipedText text(pipe.reader(), false, "standard input");
  int waits = 0;
  text.set_waiting([&] {
    // The writer comes on while the reader waits: the rest, then the end.
    if (++waits == 1) pipe.write("efgh");
    if (waits == 3) pipe.close_writer();
  });
  pipe.write("abcd");
  EXPECT_EQ(bytes_at(text, 1, 10), "bcd");
  EXPECT_EQ(waits, 0) << "what had arrived was read without a wait";
  EXPECT_EQ(text.received(), 4u);
  EXPECT_EQ(bytes_at(text, 0, 2), "ab") << "read again";
  EXPECT_EQ(bytes_at(text, 4, 10), "efgh");
  EXPECT_EQ(waits, 1);
  // Waits 2 and 3 find nothing more; the third closes the writer, which the poll reports as
  // readable, and the read of 0 bytes ends the text.
  EXPECT_EQ(bytes_at(text, 8, 10), "") << "the end, once the writer has gone";
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(bytes_at(text, 2, 3), "cde");
}

TEST(PipedText, BeyondTheBoundTheTextIsKeptInAFile) {
  Pipe pipe;
  std::string sent;
  for (int n = 0; n < 2000; ++n) sent += "line " + std::to_string(n) + "\n";
  pipe.write(sent);
  pipe.close_writer();
  PipedText text(pipe.reader(), false, "standard input", 1000);
  // Read from the end back to the start, pieces across the bound included.
  for (std::uint64_t offset = sent.size(); offset-- > 0;) {
    // A read that starts below the bound stops at it: offset 853 gives 147 bytes and not 700, so
    // the comparison goes by the length that came back.
    const std::string got = bytes_at(text, offset, 700);
    ASSERT_FALSE(got.empty()) << offset;
    ASSERT_EQ(got, sent.substr(offset, got.size())) << offset;
    offset -= std::min<std::uint64_t>(offset, 333);
  }
  EXPECT_EQ(text.received(), sent.size());
  EXPECT_EQ(bytes_at(text, sent.size(), 10), "");
}

// A writer that never pauses, with a line that does not end: the screen
// and the keys are still looked at, and a key that leaves stops the
// reading.
TEST(PipedText, AReadThatNeverPausesStillLooksAtTheKeys) {
  testkit::TempDir dir;
  const std::size_t blocks = 4 * PipedText::kBlocksBetweenWaits;
  // A regular file polls as readable at all times, so the reader is never idle and it is the count
  // of blocks that brings about a wait.
  testkit::write_file(dir.file("ZEROS"), std::string(blocks * PipedText::kReadBlock, '\0'));
  const int fd = ::open(dir.file("ZEROS").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  PipedText text(fd, true, "standard input");
  struct Left {};
  int waits = 0;
  text.set_waiting([&] {
    if (++waits == 2) throw Left{};
  });
  // This offset is never reached, for the zeros make one line of which kMaxLineLength bytes are
  // kept; without the throw all 64 blocks would be read.
  EXPECT_THROW(bytes_at(text, blocks * PipedText::kReadBlock - 1, 1), Left);
  EXPECT_EQ(waits, 2);
  // The wait comes before the read of blocks 16 and 32, so the throw at the second leaves 31
  // blocks received.
  EXPECT_EQ(text.received(), (2 * PipedText::kBlocksBetweenWaits - 1) * PipedText::kReadBlock)
      << "read no further than the key that left";
}

// What no line can show is not kept: a line's characters past the first
// ones, and everything after the byte 26 that ends the text (the input is
// not read on: a pipe's writer may go on for ever).
TEST(PipedText, OnlyWhatALineCanShowIsKept) {
  testkit::TempDir dir;
  const std::string long_line = std::string(1 << 20, 'x') + "\r\n";
  const std::string rest = std::string(300, 'y') + "\nab\r" + std::string(5, 'z') + "\x1A";
  testkit::write_file(dir.path() / "text", long_line + rest + "never read");
  const int fd = ::open((dir.path() / "text").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  PipedText text(fd, true, "standard input", 1000, 200);
  const std::string kept_rest = std::string(200, 'y') + "\nab\r" + std::string(5, 'z') + "\x1A";
  // These 412 bytes, 202 of the x line and 210 of the rest, stay below the bound of 1000, so a
  // megabyte of input needs no temporary file.
  const std::string expected = std::string(200, 'x') + "\r\n" + kept_rest;
  std::string read;
  for (std::string got; !(got = bytes_at(text, read.size(), 1000)).empty();) read += got;
  EXPECT_EQ(read, expected) << "and then the end of the text at byte 26";
  EXPECT_EQ(text.kept(), expected.size());
  EXPECT_LE(text.received(), long_line.size() + rest.size() + PipedText::kReadBlock);
}

// A device without end (/dev/zero, as "glimpane /dev/zero"): what is kept
// of its one line stays within the line's bound however much is read.
TEST(PipedText, AnEndlessLineKeepsItsFirstCharacters) {
  const int fd = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(fd, 0);
  PipedText text(fd, true, "/dev/zero");
  int waits = 0;
  struct Left {};
  text.set_waiting([&] {
    if (++waits == 64) throw Left{};
  });
  EXPECT_THROW(bytes_at(text, kMaxLineLength, 1), Left);
  // Wait 64 falls before the read of block 1024, so 1023 full blocks can have arrived; the limit
  // asks for 1008.
  EXPECT_GE(text.received(), 63u * PipedText::kBlocksBetweenWaits * PipedText::kReadBlock);
  EXPECT_EQ(text.kept(), kMaxLineLength);
  EXPECT_EQ(bytes_at(text, 0, 300), std::string(kMaxLineLength, '\0'));
}

TEST(PipedText, NoTemporaryFileIsAnIoFailure) {
  const char* old = std::getenv("TMPDIR");
  // Copied because setenv may make the pointer from getenv invalid; afterwards `old` only tells
  // whether the variable was set.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("TMPDIR", "/nonexistent/dir", 1);
  Pipe pipe;
  for (int line = 0; line < 30; ++line) pipe.write(std::string(99, 'x') + "\n");
  PipedText text(pipe.reader(), false, "standard input", 1000);
  EXPECT_EQ(bytes_at(text, 0, 10), "xxxxxxxxxx") << "the bound is not reached yet";
  try {
    // The first 1000 bytes filled the memory, so the next block needs the file, and making it
    // fails in the missing directory.
    bytes_at(text, 2000, 10);
    ADD_FAILURE() << "no failure";
  } catch (const console::IoFailure& failure) {
    EXPECT_EQ(std::string(failure.what()).rfind("temporary file for standard input: ", 0), 0u)
        << failure.what();
  }
  if (old != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

TEST(PipedLines, LineEndsAndTheEndOfTheText) {
  Pipe pipe;
  pipe.write("a\rb\nc\r\n" + std::string(250, 'w') + "\r\n\r\rlast\x1A" + "after\r\n");
  pipe.close_writer();
  // The bound of 7 falls right after the line end of c, so the long line and what follows it come
  // from the temporary file.
  PipedLines lines(std::make_unique<PipedText>(pipe.reader(), false, "p", 7));
  std::vector<std::string> got;
  while (!lines.at_end()) got.push_back(lines.read_line(kMaxLineLength));
  const std::vector<std::string> expected = {"a", "b", "c", std::string(200, 'w'), "", "", "last"};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(lines.read_line(kMaxLineLength), "") << "past the end";
  lines.seek(0);
  EXPECT_EQ(lines.read_line(kMaxLineLength), "a");
  // The comma operator reads line b first and only then takes the position: 8, which is offset 4
  // shifted left by one with no line feed to skip.
  const std::uint64_t after_b = (lines.read_line(kMaxLineLength), lines.position());
  EXPECT_EQ(lines.read_line(kMaxLineLength), "c");
  const std::uint64_t after_c = lines.position();
  EXPECT_EQ(lines.read_line(kMaxLineLength), std::string(200, 'w'));
  lines.seek(after_c);
  EXPECT_EQ(lines.read_line(kMaxLineLength), std::string(200, 'w')) << "its line feed skipped";
  lines.seek(after_b);
  EXPECT_EQ(lines.read_line(kMaxLineLength), "c");
}

TEST(OpenHelpFile, WhatEachKindOfNameGives) {
  testkit::TempDir dir;
  testkit::write_file(dir.file("HELP.HLP"), "a\r\nb\r\n");
  EXPECT_FALSE(open_help_file("").lines);
  EXPECT_FALSE(open_help_file(dir.file("NONE.HLP")).lines);
  EXPECT_FALSE(open_help_file(dir.path().string()).lines) << "a directory";
  OpenedHelp file = open_help_file(dir.file("HELP.HLP"));
  ASSERT_TRUE(file.lines);
  EXPECT_EQ(file.lines->read_line(kMaxLineLength), "a");
}

TEST(OpenHelpFile, ANamedPipeOpensBeforeItsWriterAndIsReadAsItComes) {
  testkit::TempDir dir;
  const std::string fifo = dir.file("HELP.FIFO");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  OpenedHelp help = open_help_file(fifo);  // no writer yet: must not wait here
  ASSERT_TRUE(help.lines);
  int waits = 0;
  help.lines->set_waiting([&] {
    if (++waits != 2) return;
    // The reading end is already open, so this open does not block. Both lines arrive in one
    // write, and b needs no further wait.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "a\r\nb\r\n", 6), 6);
    ::close(writer);
  });
  EXPECT_EQ(help.lines->read_line(kMaxLineLength), "a");
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(help.lines->read_line(kMaxLineLength), "b");
  EXPECT_TRUE(help.lines->at_end());
}

// The viewer on a help text that comes through a pipe, the writer still
// there: `show` is called whenever the viewer brings the terminal up to
// date, and may write more.
struct PipedRun {
  explicit PipedRun(std::string keys) : keys(std::move(keys)) {}

  int run(const std::function<void()>& on_show) {
    ViewerIo io{keys,
                screen,
                printer,
                [&](const std::string& name) {
                  return name.empty() ? piped_help(pipe.reader(), "standard input") : nullptr;
                },
                [&] {
                  shown.push_back(rows());
                  on_show();
                },
                std::nullopt};
    return run_glimpane({}, io);
  }

  // Rows 19 to 23 of the default window's text area, without trailing blanks.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int row = 19; row <= 23; ++row) {
      std::string text;
      for (int column = 9; column <= 71; ++column) {
        text += static_cast<char>(screen.cell(column, row).character);
      }
      // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0: an empty string.
      out.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return out;
  }

  class NoPrinter final : public console::Printer {
   public:
    bool print_line(std::string_view) override { return true; }
  };

  Pipe pipe;
  testkit::ScriptedConsole keys;
  console::Screen screen;
  NoPrinter printer;
  std::vector<std::vector<std::string>> shown;
};

TEST(PipedHelp, WhatHasArrivedIsShownAndEscapeOrEndLeavesWhileTheRestIsAwaited) {
  // The keys are Esc, End and Ctrl+PgDn; the last two begin with a zero byte, so their strings
  // need an explicit length.
  for (const std::string& leave :
       {std::string("\x1b"), std::string("\0O", 2), std::string("\0v", 2)}) {
    // The writer stays open, so the text does not end and it is the leaving key that closes the
    // window.
    PipedRun r("x" + leave + "\r");
    r.pipe.write("one\r\ntwo\r\n");
    EXPECT_EQ(r.run([] {}), 0);
    ASSERT_FALSE(r.shown.empty());
    EXPECT_EQ(r.shown.back(), (std::vector<std::string>{"one", "two", "", "", ""}));
    EXPECT_EQ(r.keys.unread(), "\r") << "keys after the one that leaves stay";
  }
}

TEST(PipedHelp, KeysTypedWhileTheTextIsAwaitedCountAfterwards) {
  // Page down, then Enter on the last page, typed while line 3 is awaited.
  PipedRun r(std::string("\0Q", 2) + "\r");
  r.pipe.write("l1\r\nl2\r\n");
  EXPECT_EQ(r.run([&] {
    // The first show writes the rest and closes the writer; later ones must not write to the
    // closed descriptor.
    if (r.pipe.fds[1] < 0) return;
    for (int n = 3; n <= 7; ++n) r.pipe.write("l" + std::to_string(n) + "\r\n");
    r.pipe.close_writer();
  }),
            0);
  ASSERT_GE(r.shown.size(), 3u);
  EXPECT_EQ(r.shown.front(), (std::vector<std::string>{"l1", "l2", "", "", ""}));
  EXPECT_EQ(r.shown.back(), (std::vector<std::string>{"l6", "l7", "", "", ""}));
  // Page down is two codes, 0 and Q, and Enter is the third.
  EXPECT_EQ(r.keys.keys_read(), 3);
}

}  // namespace
}  // namespace helpview

#include "console/text_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "console/program_exit.h"
#include "testkit/temp_dir.h"

namespace console {
namespace {

std::vector<std::string> lines_of(TextFileReader& reader, int count, std::size_t max = 200) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(reader.read_line(max));
  return lines;
}

// The lines from the read position to the end.
std::vector<std::string> lines_to_the_end(TextFileReader& reader, std::size_t max = 200) {
  std::vector<std::string> lines;
  while (!reader.at_end()) lines.emplace_back(reader.next_line(max));
  return lines;
}

TEST(TextFileReader, LineEndsAndTheEndOfTheFile) {
  const struct {
    std::string name, data;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
      {"lone CR", "a\rb\r", {"a", "b", ""}},
      {"lone LF", "a\nb\n", {"a", "b", ""}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"no final end", "a\r\nlast", {"a", "last", ""}},
      {"byte 26 ends the file",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b", ""}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}},
  };
  for (const auto& c : cases) {
    auto reader = TextFileReader::from_memory(c.data, "t");
    EXPECT_EQ(lines_of(*reader, static_cast<int>(c.lines.size())), c.lines) << c.name;
    EXPECT_TRUE(reader->at_end()) << c.name;
  }
}

TEST(TextFileReader, OtherControlBytesAndHighBytesAreText) {
  // Line ends at every place within an eight-byte stretch, among bytes
  // below 27 that end nothing and bytes of 128 and above.
  const std::string text = std::string("\t\x01\xb3\xc4\x19\x1b ") + '\0';
  for (std::size_t before = 0; before < 17; ++before) {
    for (const char* end : {"\r", "\n", "\r\n"}) {
      std::string first;
      for (std::size_t i = 0; i < before; ++i) first += text[i % text.size()];
      auto reader = TextFileReader::from_memory(first + end + "\xb3\x1b" + "\x1a" + "x", "t");
      EXPECT_EQ(lines_of(*reader, 3), (std::vector<std::string>{first, "\xb3\x1b", ""}))
          << before << " bytes before the end";
    }
  }
}

TEST(TextFileReader, AtEndBeforeByte26AndAfterTheLastLine) {
  auto reader = TextFileReader::from_memory("a\r\n\x1A", "t");
  EXPECT_FALSE(reader->at_end());
  reader->read_line(200);
  EXPECT_TRUE(reader->at_end());
  auto open = TextFileReader::from_memory("a\r\nb", "t");
  open->read_line(200);
  EXPECT_FALSE(open->at_end());
}

TEST(TextFileReader, LongLinesAcrossBlocksAreCut) {
  testkit::TempDir dir;
  // Lines far longer than a read block, with CR LF split across blocks.
  std::string data(70000, 'x');
  data += "\r\nshort\r\n";
  data += std::string(65535 - 2, 'y') + "\r\nz";
  testkit::write_file(dir.file("t"), data);
  auto reader = TextFileReader::open(dir.file("t"));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->read_line(200), std::string(200, 'x'));
  EXPECT_EQ(reader->read_line(200), "short");
  EXPECT_EQ(reader->read_line(5), "yyyyy");
  EXPECT_EQ(reader->read_line(200), "z");
  EXPECT_TRUE(reader->at_end());
}

TEST(TextFileReader, ALineLongerThanTheLimitIsReadNoFurther) {
  // Lines of every length about the limit (a short limit, and one past a
  // block), and one of several blocks, with every line end or none, the
  // line starting where its end or its limit falls about a block
  // boundary, read from a file and from memory: the line's first
  // characters up to the limit, cut only when more of the line follows;
  // then the rest of a cut line skipped, or read as the next line, and the
  // next line read as it is.
  testkit::TempDir dir;
  constexpr std::size_t block = TextFileReader::kBlockSize;
  for (const std::size_t limit : {std::size_t{5}, block + 3}) {
    for (const std::size_t length :
         {std::size_t{0}, limit - 1, limit, limit + 1, limit + 2, 2 * block + 1}) {
      for (const std::string end : {"\r\n", "\r", "\n", "\x1A", ""}) {
        if (length == 0 && end.size() != 2 && end != "\n") continue;  // no line, or no end
        const std::size_t near[] = {block - 1 - std::min(length, limit), block - limit,
                                    block - length - 1, block - length};
        for (const std::size_t start : {std::size_t{0}, near[0], near[1], near[2], near[3]}) {
          if (start > block) continue;  // a wrapped subtraction: no such start
          std::string data = start == 0 ? "" : std::string(start - 1, 'q') + "\n";
          std::string line;
          for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + i % 26);
          data += line + end;
          const bool more = end.size() != 0 && end != "\x1A";
          if (more) data += "next\n";
          testkit::write_file(dir.file("t"), data);
          for (const bool skip : {true, false}) {
            std::unique_ptr<TextFileReader> readers[] = {TextFileReader::open(dir.file("t")),
                                                         TextFileReader::from_memory(data, "t")};
            ASSERT_TRUE(readers[0]);
            for (const auto& reader : readers) {
              const std::string where = "limit " + std::to_string(limit) + " length " +
                                        std::to_string(length) + " start " + std::to_string(start) +
                                        " end " + std::to_string(end.size());
              if (start > 0) {
                EXPECT_EQ(reader->next_line(block).size(), start - 1) << where;
              }
              EXPECT_EQ(std::string(reader->next_line_or_cut(limit)), line.substr(0, limit))
                  << where;
              EXPECT_EQ(reader->line_cut(), length > limit) << where;
              if (reader->line_cut() && skip) {
                reader->skip_line();
              } else if (reader->line_cut()) {
                EXPECT_EQ(std::string(reader->next_line_or_cut(3 * block)), line.substr(limit))
                    << where;
              }
              EXPECT_FALSE(reader->line_cut()) << where;
              if (more) {
                EXPECT_EQ(reader->next_line_or_cut(limit), "next") << where;
                EXPECT_FALSE(reader->line_cut()) << where;
              }
              EXPECT_TRUE(reader->at_end()) << where;
              EXPECT_EQ(reader->next_line_or_cut(limit), "") << where;
              EXPECT_FALSE(reader->line_cut()) << where;
            }
          }
        }
      }
    }
  }
}

#ifndef _WIN32
TEST(TextFileReader, AnEndlessLineIsCutAtTheLimit) {
  // A device whose one line never ends: read up to the limit and no
  // further.
  auto reader = TextFileReader::open("/dev/zero");
  ASSERT_TRUE(reader);
  constexpr std::size_t limit = 3 * TextFileReader::kBlockSize + 5;
  EXPECT_EQ(reader->next_line_or_cut(limit), std::string(limit, '\0'));
  EXPECT_TRUE(reader->line_cut());
  EXPECT_EQ(reader->next_line_or_cut(7), std::string(7, '\0'));
  EXPECT_TRUE(reader->line_cut());
}
#endif

TEST(TextFileReader, LineEndsAroundTheBlockBoundaries) {
  // Lines of every end around the block boundaries: a CR as a block's last
  // byte with its LF in the next block, lines across two and three blocks,
  // a cut line, byte 26 at the very end.
  testkit::TempDir dir;
  constexpr std::size_t block = TextFileReader::kBlockSize;
  std::string data;
  std::vector<std::string> expected;
  for (const std::string end : {"\r\n", "\r", "\n"}) {
    for (const int from_boundary : {-2, -1, 0, 1}) {
      // The line end starts that far from the next block boundary.
      std::size_t at =
          (data.size() / block + 1) * block + static_cast<std::size_t>(from_boundary + 2) - 2;
      if (at <= data.size()) at += block;
      expected.push_back(std::string(std::min<std::size_t>(at - data.size(), 200), 'x'));
      expected.push_back("short");
      data += std::string(at - data.size(), 'x');
      data += end + "short" + end;
    }
  }
  data += std::string(2 * block + 7, 'y') + "\r\n\x1A";
  expected.push_back(std::string(200, 'y'));
  testkit::write_file(dir.file("t"), data);
  auto reader = TextFileReader::open(dir.file("t"));
  ASSERT_TRUE(reader);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FALSE(reader->at_end()) << "line " << i;
    EXPECT_EQ(std::string(reader->next_line(200)), expected[i]) << "line " << i;
  }
  EXPECT_TRUE(reader->at_end());
  EXPECT_EQ(reader->next_line(200), "");
}

TEST(TextFileReader, RewindAndSeek) {
  testkit::TempDir dir;
  testkit::write_file(dir.file("t"), "one\r\ntwo\r\nthree\r\n");
  auto reader = TextFileReader::open(dir.file("t"));
  reader->read_line(200);
  const auto second = reader->position();
  EXPECT_EQ(second, 5u);
  EXPECT_EQ(lines_of(*reader, 3), (std::vector<std::string>{"two", "three", ""}));
  reader->seek(second);
  EXPECT_EQ(reader->read_line(200), "two");
  reader->rewind();
  EXPECT_EQ(reader->read_line(200), "one");
  EXPECT_FALSE(TextFileReader::open(dir.file("missing")));
}

TEST(TextFileReader, EveryLineEndAfterLinesOfEveryLengthAroundTheSteps) {
  // A line of every length around the 64-byte steps, ended by CR, CR LF,
  // LF or byte 26, then a short one and a last one without its end; and
  // the same line cut shorter.
  for (const std::string end : {"\r", "\r\n", "\n", "\x1A"}) {
    for (std::size_t length = 0; length < 140; ++length) {
      const std::string line(length, length % 2 == 0 ? 'x' : '\t');
      const std::string data = line + end + "plain" + end + "last";
      // Byte 26 ends the file: a line before it, if any, is the last.
      std::vector<std::string> expected{line, "plain", "last"};
      if (end == "\x1A") expected.resize(length == 0 ? 0 : 1);
      auto reader = TextFileReader::from_memory(data, "t");
      EXPECT_EQ(lines_to_the_end(*reader), expected) << "length " << length;
      EXPECT_TRUE(reader->at_end());
      EXPECT_EQ(reader->next_line(200), "");
      auto cut = TextFileReader::from_memory(line + end, "t");
      const auto cut_lines = lines_to_the_end(*cut, length / 2);
      ASSERT_EQ(cut_lines.size(), expected.empty() ? 0u : 1u);
      if (!expected.empty()) {
        EXPECT_EQ(cut_lines[0], line.substr(0, length / 2));
      }
    }
  }
}

TEST(TextFileReader, ManyBlocksReadAndSoughtBack) {
  // A file of several blocks, read whole, then from places in blocks
  // already passed and yet to come, and from its start again: the same
  // lines each time.
  testkit::TempDir dir;
  std::string data;
  std::vector<std::string> lines;
  std::vector<std::uint64_t> starts;
  while (data.size() < 6 * TextFileReader::kBlockSize) {
    const std::size_t n = lines.size();
    std::string line = "line " + std::to_string(n) + std::string(n % 97, n % 5 == 0 ? '&' : '-');
    starts.push_back(data.size());
    lines.push_back(line);
    data += line + (n % 3 == 0 ? "\n" : "\r\n");
  }
  testkit::write_file(dir.file("t"), data);
  auto reader = TextFileReader::open(dir.file("t"));
  ASSERT_TRUE(reader);
  const auto read_from = [&](std::size_t first) {
    const auto got = lines_to_the_end(*reader);
    ASSERT_EQ(got.size(), lines.size() - first) << "from line " << first;
    for (std::size_t i = first; i < lines.size(); ++i) {
      ASSERT_EQ(got[i - first], lines[i]) << "line " << i;
    }
  };
  read_from(0);
  for (const std::size_t first : {lines.size() / 5, lines.size() / 2, lines.size() - 1}) {
    reader->seek(starts[first]);
    read_from(first);
  }
  reader->rewind();
  reader->read_line(200);
  reader->seek(starts[lines.size() * 4 / 5]);
  read_from(lines.size() * 4 / 5);
}

// The lines of `data` from `from` on, each cut to `max` bytes, by the
// line-end rule taken a byte at a time.
std::vector<std::string> lines_by_the_rule(const std::string& data, std::size_t from,
                                           std::size_t max = 200) {
  std::vector<std::string> lines;
  std::size_t i = from;
  while (i < data.size() && data[i] != '\x1A') {
    std::string line;
    for (; i < data.size() && data[i] != '\r' && data[i] != '\n' && data[i] != '\x1A'; ++i) {
      if (line.size() < max) line += data[i];
    }
    lines.push_back(line);
    if (i < data.size() && data[i] == '\r') {
      ++i;
      if (i < data.size() && data[i] == '\n') ++i;
    } else if (i < data.size() && data[i] == '\n') {
      ++i;
    }
  }
  return lines;
}

TEST(TextFileReader, LinesOfManyBlocksFollowTheLineEndRule) {
  // A file of several blocks, of lines of every length up to past the cut,
  // ended every way, with control bytes anywhere (at the 64-byte steps and
  // the blocks' edges too): the lines the line-end rule gives, from its
  // start and from places sought back to.
  testkit::TempDir dir;
  std::string data;
  std::uint32_t random = 12345;
  const auto next = [&](std::uint32_t n) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % n;
  };
  std::vector<std::uint64_t> starts;
  const char* const ends[] = {"\r\n", "\n", "\r", "\r\n", "\r\n"};
  while (data.size() < 7 * TextFileReader::kBlockSize) {
    starts.push_back(data.size());
    const std::uint32_t length = next(8) == 0 ? next(300) : next(70);
    for (std::uint32_t i = 0; i < length; ++i) {
      const std::uint32_t c = next(60);
      data += c == 0 ? '?' : c == 1 ? '\x8D' : c == 2 ? '\t' : static_cast<char>('a' + c % 26);
    }
    data += ends[next(5)];
  }
  data += "last?";
  testkit::write_file(dir.file("t"), data);
  auto reader = TextFileReader::open(dir.file("t"));
  ASSERT_TRUE(reader);
  for (const std::size_t first : {std::size_t{0}, starts.size() / 3, starts.size() - 2}) {
    const auto expected = lines_by_the_rule(data, starts[first]);
    reader->seek(starts[first]);
    const auto got = lines_to_the_end(*reader);
    ASSERT_EQ(got.size(), expected.size()) << "from line " << first;
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i], expected[i]) << "line " << first + i;
    }
  }
}

TEST(TextFileReader, LinesOfManyBlocksReadInPiecesAtTheLimit) {
  // Lines of every length 0-200 ended every way through three blocks, read
  // with next_line_or_cut at limits around the 64-byte steps: each line in
  // pieces of the limit, the last piece the only one not cut; and, with
  // the rest of each cut line skipped, the lines the rule gives cut to the
  // limit.
  testkit::TempDir dir;
  std::string data;
  const char* const ends[] = {"\r\n", "\n", "\r"};
  for (std::size_t n = 0; data.size() < 3 * TextFileReader::kBlockSize; ++n) {
    data += std::string(n * 7 % 201, static_cast<char>('a' + n % 26)) + ends[n % 3];
  }
  testkit::write_file(dir.file("t"), data);
  const auto lines = lines_by_the_rule(data, 0, data.size());
  for (const std::size_t limit : {1, 15, 63, 64, 65, 200}) {
    auto reader = TextFileReader::open(dir.file("t"));
    ASSERT_TRUE(reader);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::size_t at = 0;
      for (;;) {
        ASSERT_FALSE(reader->at_end()) << "line " << i;
        const std::string piece(reader->next_line_or_cut(limit));
        const bool more = lines[i].size() - at > limit;
        ASSERT_EQ(piece, lines[i].substr(at, limit)) << "limit " << limit << " line " << i;
        ASSERT_EQ(reader->line_cut(), more) << "limit " << limit << " line " << i;
        if (!more) break;
        at += limit;
      }
    }
    EXPECT_TRUE(reader->at_end());
    reader->rewind();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string line(reader->next_line_or_cut(limit));
      ASSERT_EQ(line, lines[i].substr(0, limit)) << "limit " << limit << " line " << i;
      if (reader->line_cut()) reader->skip_line();
    }
    EXPECT_TRUE(reader->at_end());
  }
}

TEST(TextFileReader, LinesAddedToAFileAfterItsEndWasMet) {
  // The bytes read anew go where the last ones were: their lines are
  // found, not the old ones' line ends; read whole or up to a limit.
  for (const bool cut : {false, true}) {
    testkit::TempDir dir;
    testkit::write_file(dir.file("t"), "a\n");
    auto reader = TextFileReader::open(dir.file("t"));
    ASSERT_TRUE(reader);
    const auto read = [&] {
      std::vector<std::string> lines;
      while (!reader->at_end()) {
        lines.emplace_back(cut ? reader->next_line_or_cut(200) : reader->next_line(200));
      }
      return lines;
    };
    EXPECT_EQ(read(), std::vector<std::string>{"a"});
    std::ofstream(dir.file("t"), std::ios::binary | std::ios::app) << "bcd\r\nef";
    EXPECT_EQ(read(), (std::vector<std::string>{"bcd", "ef"})) << cut;
  }
}

TEST(CopyBytes, EverySizeAsMemcpyAndNotAByteMore) {
  // Distinct bytes, so that a block taken from the wrong place shows, and
  // guard bytes on both sides of the copy.
  std::string from(200, '\0');
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>(i * 7 + 1);
  for (std::size_t n = 0; n <= 140; ++n) {
    for (std::size_t offset = 0; offset < 3; ++offset) {
      std::string to(n + 32, '#');
      copy_bytes(to.data() + 16, from.data() + offset, n);
      std::string expected(n + 32, '#');
      std::memcpy(expected.data() + 16, from.data() + offset, n);
      ASSERT_EQ(to, expected) << "size " << n << " from " << offset;
    }
  }
}

TEST(LineWriter, AReservationIsFilledUpToItsEndAndNoFurther) {
  auto out = LineWriter::in_memory();
  out->write("head ");
  EXPECT_TRUE(out->fill_reserved(6, [](LineWriter::Filler& to) {
    to.put("abc", 3);
    to.put("");
    to.put("de", 2);
  }));
  EXPECT_EQ(out->contents(), "head abcde");
  // A put past the reservation is refused before a byte of it is written;
  // what was put before it stays out of the text too.
  EXPECT_THROW(out->fill_reserved(4,
                                  [](LineWriter::Filler& to) {
                                    to.put("xy", 2);
                                    to.put("zzz", 3);
                                  }),
               std::length_error);
  out->write("!");
  EXPECT_EQ(out->contents(), "head abcde!");
  // A file's buffer cannot reserve more than it holds: such text is left
  // to write().
  testkit::TempDir dir;
  auto file = LineWriter::create(dir.file("o"));
  bool called = false;
  EXPECT_FALSE(
      file->fill_reserved(std::size_t{1} << 30, [&](LineWriter::Filler&) { called = true; }));
  EXPECT_FALSE(called);
}

// An in-memory writer grows to hold a reservation whole, whatever was
// written before it: reservations that end just before, at and just past
// each size the buffer doubles to (under AddressSanitizer a buffer one
// byte short is a fault, not a silent overrun).
TEST(LineWriter, AnInMemoryBufferGrowsToHoldTheWholeReservation) {
  for (const std::size_t written : {std::size_t{1}, std::size_t{63}, std::size_t{4095}}) {
    for (const std::size_t doubled : {std::size_t{8192}, std::size_t{16384}, std::size_t{32768}}) {
      for (const std::size_t size :
           {doubled - written - 1, doubled - written, doubled - written + 1}) {
        auto out = LineWriter::in_memory();
        const std::string head(written, 'h');
        out->write(head);
        const std::string text(size, 'x');
        ASSERT_TRUE(out->fill_reserved(size, [&](LineWriter::Filler& to) { to.put(text); }));
        EXPECT_EQ(out->contents(), head + text) << written << " then " << size;
      }
    }
  }
}

TEST(LineWriter, EndsEveryLineWithCrLfAndRecreates) {
  testkit::TempDir dir;
  auto out = LineWriter::create(dir.file("o"));
  ASSERT_TRUE(out);
  out->write("if (");
  out->line("x)");
  out->line("");
  out->recreate();
  out->line("second pass");
  out->close();
  EXPECT_EQ(testkit::read_file(dir.file("o")), "second pass\r\n");
  EXPECT_FALSE(LineWriter::create(dir.file("no/such/o")));
}

TEST(LineWriter, AFileWrittenOverHoldsOnlyTheNewText) {
  // However the writer ends: closed, destroyed (as when an error stop
  // unwinds), or after starting the file again.
  testkit::TempDir dir;
  const std::string old_text(3 << 20, 'o');
  const std::string line(99, 'n');
  const struct {
    std::string name;
    bool close;
    bool recreate;
  } cases[] = {
      {"closed", true, false},
      {"destroyed", false, false},
      {"started again and closed", true, true},
      {"started again and destroyed", false, true},
  };
  for (const auto& c : cases) {
    testkit::write_file(dir.file("o"), old_text);
    {
      auto out = LineWriter::create(dir.file("o"));
      ASSERT_TRUE(out);
      if (c.recreate) {
        for (int i = 0; i < 20000; ++i) out->line("a first pass's line");
        out->recreate();
      }
      for (int i = 0; i < 15000; ++i) out->line(line);
      if (c.close) out->close();
    }
    std::string expected;
    for (int i = 0; i < 15000; ++i) expected += line + "\r\n";
    EXPECT_TRUE(testkit::read_file(dir.file("o")) == expected) << c.name;
  }
}

#ifndef _WIN32
// Runs `write` in a child over an old file of 8 MB of 'o' at `path`; the
// child's wait status.
template <typename Write>
int in_child_over_old_file(const std::string& path, Write write) {
  testkit::write_file(path, std::string(8 << 20, 'o'));
  const pid_t child = fork();
  if (child == 0) {
    write();
    _exit(3);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return status;
}

TEST(LineWriter, ASignalThatEndsTheRunLeavesNoOldTextBehindTheNew) {
  // The interrupts, signals that no program catches, SIGKILL, and the
  // faults a run may die of (but for one that AddressSanitizer takes over
  // itself).
  testkit::TempDir dir;
  std::vector<int> signals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGKILL, SIGUSR1, SIGALRM};
#ifndef __SANITIZE_ADDRESS__
  signals.push_back(SIGSEGV);
#endif
  // What a run that ended of itself would leave.
  std::string complete;
  for (int i = 0; i < 40000; ++i) complete += std::string(98, 'n') + "\r\n";
  for (const int sig : signals) {
    const std::string path = dir.file("o");
    const int status = in_child_over_old_file(path, [&] {
      auto out = LineWriter::create(path);
      if (!out) _exit(2);
      for (int i = 0; i < 40000; ++i) out->line(std::string(98, 'n'));
      raise(sig);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    const std::string left = testkit::read_file(path);
    EXPECT_GT(left.size(), 0u) << "signal " << sig;
    EXPECT_LE(left.size(), 40000u * 100) << "signal " << sig;
    EXPECT_EQ(left.find('o'), std::string::npos) << "signal " << sig;
    EXPECT_TRUE(left == complete.substr(0, left.size())) << "signal " << sig << ": a prefix";
  }
}

TEST(LineWriter, ARunKilledAsSoonAsItsOutputIsMadeLeavesNoOldText) {
  // A large old file takes the system a while to let go of, beside the
  // run: its text must be gone from the file as soon as the writer is
  // made, killed before or after anything is written.
  testkit::TempDir dir;
  const std::string path = dir.file("o");
  for (const int lines : {0, 1, 20000}) {
    testkit::write_file(path, std::string(64 << 20, 'o'));
    const pid_t child = fork();
    if (child == 0) {
      auto out = LineWriter::create(path);
      if (!out) _exit(2);
      for (int i = 0; i < lines; ++i) out->line(std::string(98, 'n'));
      raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << lines << " lines: status " << status;
    const std::string left = testkit::read_file(path);
    EXPECT_EQ(left.find('o'), std::string::npos) << lines << " lines";
    EXPECT_LE(left.size(), static_cast<std::size_t>(lines) * 100) << lines << " lines";
  }
}

TEST(LineWriter, AFailedWriteLeavesOnlyTheNewTextThatReachedTheFile) {
  // The file size limit makes the writes past 20 KB fail (the signal it
  // would send is ignored), as a full disk would; the writer is destroyed
  // without being closed, as when an error stop unwinds.
  testkit::TempDir dir;
  const std::string path = dir.file("o");
  const int status = in_child_over_old_file(path, [&] {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {20 << 10, 20 << 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    {
      auto out = LineWriter::create(path);
      if (!out) _exit(2);
      for (int i = 0; i < 1000; ++i) out->line(std::string(98, 'n'));
    }
    _exit(0);
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::string left = testkit::read_file(path);
  EXPECT_EQ(left.size(), std::size_t{20 << 10});
  EXPECT_EQ(left.find('o'), std::string::npos);
}

TEST(LineWriter, ASecondWriterOfTheSameFileWaitsForTheFirst) {
  testkit::TempDir dir;
  const std::string path = dir.file("o");
  testkit::write_file(path, std::string(1 << 20, 'o'));
  // The second writer is a process started before the first writer opens
  // the file, so that it shares none of its descriptors.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(2);
    auto out = LineWriter::create(path);
    if (!out) _exit(2);
    out->line("second run");
    out->close();
    _exit(0);
  }
  close(go[0]);
  auto first = LineWriter::create(path);
  ASSERT_TRUE(first);
  first->line("first run");
  ASSERT_EQ(write(go[1], "x", 1), 1);
  close(go[1]);
  // The kernel lists a process that waits for a lock in /proc/locks, its
  // request marked "->".
  const auto waits_for_the_lock = [&] {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      std::istringstream fields(line);
      std::string number, arrow, kind, advisory, mode;
      pid_t pid = 0;
      if (fields >> number >> arrow >> kind >> advisory >> mode >> pid && arrow == "->" &&
          pid == child)
        return true;
    }
    return false;
  };
  bool waiting = false;
  for (int tries = 0; tries < 1000 && !waiting; ++tries) {
    waiting = waits_for_the_lock();
    if (!waiting) usleep(10 * 1000);
  }
  int status = 0;
  EXPECT_TRUE(waiting) << "the second writer did not wait for the lock";
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the second writer did not wait";
  // The first writer's line is still in its buffer.
  EXPECT_EQ(testkit::read_file(path), "");
  first->close();
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(testkit::read_file(path), "second run\r\n");
}

TEST(LineWriter, AnInputIsNeverCreatedAnew) {
  testkit::TempDir dir;
  const std::string input = dir.file("in");
  testkit::write_file(input, "input");
  std::filesystem::create_hard_link(input, dir.file("hard"));
  std::filesystem::create_symlink(input, dir.file("soft"));
  const auto inputs = identities_of({input, dir.file("missing")});
  ASSERT_EQ(inputs.size(), 1u);
  for (const char* name : {"in", "hard", "soft"}) {
    EXPECT_FALSE(LineWriter::create(dir.file(name), inputs)) << name;
    EXPECT_EQ(testkit::read_file(input), "input") << name;
  }
  // A device holds nothing to lose: it may be an input and the output too.
  auto null = LineWriter::create("/dev/null", identities_of({"/dev/null"}));
  ASSERT_TRUE(null);
  null->line("x");
  null->close();
}
#endif

TEST(LineWriter, AFullDiskIsAnIoFailureNamingTheFile) {
  auto out = LineWriter::create("/dev/full");
  ASSERT_TRUE(out);
  try {
    for (int i = 0; i < 100000; ++i) out->line("a line of generated code");
    out->close();
    ADD_FAILURE() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), "/dev/full: No space left on device");
  }
}

TEST(TextFileReader, BlocksAreReadToA64ByteBoundary) {
  // Lines of 64 bytes with their line end: each block begins with a line,
  // given where the block was read, at an address on a 64-byte boundary;
  // the same after a seek back to a block no longer held.
  testkit::TempDir dir;
  constexpr std::size_t block = TextFileReader::kBlockSize;
  std::string data;
  while (data.size() < 3 * block) data += std::string(63, 'a') + "\n";
  testkit::write_file(dir.file("t"), data);
  auto reader = TextFileReader::open(dir.file("t"));
  ASSERT_TRUE(reader);
  const auto on_boundary = [](std::string_view line) {
    return reinterpret_cast<std::uintptr_t>(line.data()) % 64 == 0;
  };
  for (std::size_t n = 0; n < data.size() / 64; ++n) {
    const std::string_view line = reader->next_line(200);
    ASSERT_EQ(line.size(), 63u) << "line " << n;
    if (n % (block / 64) == 0) {
      EXPECT_TRUE(on_boundary(line)) << "line " << n;
    }
  }
  reader->seek(64 * 5);
  EXPECT_TRUE(on_boundary(reader->next_line(200)));
}

TEST(LineWriter, SmallReservationsAreGrantedAcrossFullBuffers) {
  // Reservations of three bytes, filled, until the text is many buffers
  // long: each one is granted (a full buffer is written out to make
  // space), and the file holds every byte in order.
  testkit::TempDir dir;
  auto out = LineWriter::create(dir.file("o"));
  ASSERT_TRUE(out);
  std::string expected;
  for (int i = 0; i < 1500000; ++i) {
    const char piece[3] = {static_cast<char>('a' + i % 26), static_cast<char>('A' + i % 7), ';'};
    ASSERT_TRUE(out->fill_reserved(3, [&](LineWriter::Filler& to) { to.put(piece, 3); })) << i;
    expected.append(piece, 3);
  }
  out->close();
  EXPECT_TRUE(testkit::read_file(dir.file("o")) == expected);
}

TEST(TextFileReader, ThePositionOfEveryLineAcrossBlocks) {
  // Before each line, position() is the line's offset in the file, in the
  // first block and in every one read after it; a seek back to the line
  // before, in the block held, reads that line again.
  testkit::TempDir dir;
  std::string data;
  std::vector<std::uint64_t> starts;
  while (data.size() < 3 * TextFileReader::kBlockSize) {
    starts.push_back(data.size());
    data += "line " + std::to_string(starts.size()) + (starts.size() % 2 == 0 ? "\r\n" : "\n");
  }
  testkit::write_file(dir.file("t"), data);
  auto reader = TextFileReader::open(dir.file("t"));
  ASSERT_TRUE(reader);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    ASSERT_EQ(reader->position(), starts[i]) << "line " << i;
    if (i % 1000 == 1) {
      reader->seek(starts[i - 1]);
      ASSERT_EQ(reader->read_line(200), "line " + std::to_string(i)) << "line " << i - 1;
    }
    reader->next_line(200);
  }
  EXPECT_EQ(reader->position(), data.size());
}

}  // namespace
}  // namespace console

#include "kbread/output_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testkit/temp_dir.h"

namespace kbread {
namespace {

// What a line of these pieces must be, built the plain way.
std::string plain(std::size_t margin, const std::string& name, std::size_t filler) {
  return std::string(margin, ' ') + "_" + name + "(" + std::string(filler, 'v') + ");\r\n";
}

TEST(OutputLine, PiecesOfEverySizeInMemoryAndInAFile) {
  // Margins and pieces of every size around the copies' steps, lines that
  // fill the buffer to its end and past it, and one larger than the buffer.
  testkit::TempDir dir;
  auto memory = console::LineWriter::in_memory();
  auto file = console::LineWriter::create(dir.file("o"));
  ASSERT_TRUE(file);
  std::string expected;
  const auto both = [&](std::size_t margin, const std::string& name, std::size_t filler) {
    const std::string value(filler, 'v');
    write_line(*memory, {blanks(margin), "_", name, "(", value, ");"});
    write_line(*file, {blanks(margin), "_", name, "(", value, ");"});
    expected += plain(margin, name, filler);
  };
  for (int round = 0; round < 300; ++round) {
    for (std::size_t size = 0; size <= 70; ++size) both(size, std::string(size % 17, 'n'), size);
  }
  both(3, "big", 3 << 20);
  both(4000, "deep", 1);
  both(9000, "deeper than any nesting", 1);
  file->close();
  EXPECT_TRUE(memory->contents() == expected);
  EXPECT_TRUE(testkit::read_file(dir.file("o")) == expected);
}

TEST(OutputLine, EveryLineEndAsTheWriterEndsALine) {
  // CR LF is put as two bytes of a known count, any other end as a text.
  for (const std::string_view end : {"\n", "\r\n", "\r\n\n", "\r\n\r\n"}) {
    auto fast = console::LineWriter::in_memory();
    auto plain = console::LineWriter::in_memory();
    fast->set_line_end(end);
    plain->set_line_end(end);
    for (std::size_t size = 0; size <= 20; ++size) {
      const std::string text(size, 't');
      write_line(*fast, {blanks(size % 5), text});
      plain->line(std::string(size % 5, ' ') + text);
      write_line(*fast);
      plain->end_line();
    }
    EXPECT_EQ(fast->contents(), plain->contents()) << end.size();
  }
}

TEST(OutputLine, MarginsOfAnyWidthOutsideLinesToo) {
  auto out = console::LineWriter::in_memory();
  for (const std::size_t width : {0, 1, 31, 32, 33, 4010, 9000}) {
    write_pieces(*out, {blanks(width)});
    write_pieces(*out, {"|"});
  }
  const std::string text(out->contents());
  EXPECT_EQ(text, "|" + std::string(1, ' ') + "|" + std::string(31, ' ') + "|" +
                      std::string(32, ' ') + "|" + std::string(33, ' ') + "|" +
                      std::string(4010, ' ') + "|" + std::string(9000, ' ') + "|");
}

TEST(OutputLine, MarginsAroundTheRunOfBlanks) {
  // Margins just within, at and past the run of blanks they are copied
  // from, once and twice its width, in a line and on their own.
  for (const std::size_t width : {159, 160, 161, 319, 320, 321}) {
    auto out = console::LineWriter::in_memory();
    write_line(*out, {"[", blanks(width), "]"});
    write_pieces(*out, {blanks(width), "|"});
    EXPECT_EQ(out->contents(),
              "[" + std::string(width, ' ') + "]\r\n" + std::string(width, ' ') + "|")
        << width;
  }
}

TEST(OutputLine, PiecesLargerThanTheBufferWithoutALineEnd) {
  // Pieces that no buffer holds at once go out one by one, in order, with
  // the pieces before and after them.
  testkit::TempDir dir;
  auto file = console::LineWriter::create(dir.file("o"));
  ASSERT_TRUE(file);
  const std::string big(3 << 20, 'b');
  write_pieces(*file, {"<", big, blanks(5000), ">"});
  write_pieces(*file, {"|"});
  file->close();
  EXPECT_TRUE(testkit::read_file(dir.file("o")) == "<" + big + std::string(5000, ' ') + ">|");
}

}  // namespace
}  // namespace kbread

/*
 * Checks the rewriting of control bytes and the cutting of long lines, mostly through tables whose
 * rows each become a named test. One sweep adds every single byte value on each terminal display,
 * and one test feeds a very long line in blocks.
 */
#include "console/control_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_kept.h"

namespace console {
namespace {

struct ShownCase {
  const char* name;
  std::string bytes;
  Display display;
  std::string text;     // shown_text
  std::string message;  // shown_in_message
};

// Some literals are split because a hex escape takes in every hex digit that follows: "\x9b2J" in
// one piece would read the 2 as part of the number. The row with a NUL passes its length, as a
// string built from the bare literal would end before the first byte.
const ShownCase kShown[] = {
    {"PlainTextStays", "income < 20000", Display::kUtf8Terminal, "income < 20000",
     "income < 20000"},
    {"AFileTakesEveryByte", "a\x1b]0;t\a\x7f\xc2\x9b", Display::kBytes, "a\x1b]0;t\a\x7f\xc2\x9b",
     "a\x1b]0;t\a\x7f\xc2\x9b"},
    {"OscOnUtf8ShowsPictures", "\x1b]52;c;aGk=\a", Display::kUtf8Terminal, "\u2190]52;c;aGk=\u2022",
     "\\x1B]52;c;aGk=\\x07"},
    {"CsiOnAnotherTerminalShowsEscapes", "\x1b[2J", Display::kTerminal, "\\x1B[2J", "\\x1B[2J"},
    {"LineEndsAndTabAreControls", "a\rb\nc\td", Display::kUtf8Terminal, "a\u266Ab\u25D9c\u25CBd",
     "a\\x0Db\\x0Ac\\x09d"},
    {"NulAndDelete", std::string("\0\x7f", 2), Display::kUtf8Terminal, " \u2302", "\\x00\\x7F"},
    // C1 controls: their UTF-8 form on a UTF-8 terminal, the bytes on another.
    {"C1InUtf8OnAUtf8Terminal",
     "x\xc2\x9b"
     "2J",
     Display::kUtf8Terminal, "x\u252C\u00A22J", "x\\xC2\\x9B2J"},
    {"OtherUtf8Stays", "caf\xc3\xa9 \xc2\xa0", Display::kUtf8Terminal, "caf\xc3\xa9 \xc2\xa0",
     "caf\xc3\xa9 \xc2\xa0"},
    {"C1BytesOnAnotherTerminal",
     "\x9b"
     "2J\x82",
     Display::kTerminal, "\\x9B2J\\x82", "\\x9B2J\\x82"},
    {"UpperHalfOnAnotherTerminal", "\xa0\xe9", Display::kTerminal, "\xa0\xe9", "\xa0\xe9"},
    {"Cp437ConsoleHasNoC1", "\x82\x1b", Display::kCp437Console, "\x82\\x1B", "\x82\\x1B"},
    {"ALoneC2AtTheEnd", "a\xc2", Display::kUtf8Terminal, "a\xc2", "a\xc2"},
};

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, NoByteActsOnATerminal) {
  const ShownCase& c = GetParam();
  EXPECT_EQ(shown_text(c.bytes, c.display), c.text);
  EXPECT_EQ(shown_in_message(c.bytes, c.display), c.message);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, Shown, testing::ValuesIn(kShown),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shown, EveryControlByteIsShownOnEveryTerminal) {
  for (const Display display :
       {Display::kUtf8Terminal, Display::kTerminal, Display::kCp437Console}) {
    for (int c = 0; c < 256; ++c) {
      const std::string byte(1, static_cast<char>(c));
      for (const std::string& shown :
           {shown_text(byte, display), shown_in_message(byte, display)}) {
        for (const char s : shown) {
          const auto b = static_cast<unsigned char>(s);
          EXPECT_FALSE(b < 32 || b == 127) << "byte " << c << " display " << int(display);
          // The C1 range is checked on this display alone, because UTF-8 pictures contain such
          // bytes themselves: the arrow for ESC is E2 86 90.
          if (display == Display::kTerminal) {
            EXPECT_FALSE(b >= 128 && b < 160) << "byte " << c;
          }
        }
      }
    }
  }
}

struct KeptCase {
  const char* name;
  std::vector<std::string> pieces;  // of one line, without its line feed
  std::size_t max_length;
  std::string kept;
};

// A carriage return that ends the line is dropped and does not count towards the maximum, even
// when it arrives as a piece of its own: "ab", "c", "\r" with a maximum of 3 gives "abc". The row
// without a maximum uses the largest size_t, where adding one would wrap to zero.
const KeptCase kKept[] = {
    {"Short", {"yes"}, 200, "yes"},
    {"CrLfEnd", {"yes\r"}, 200, "yes"},
    {"CutToTheMaximum", {"abcdef"}, 3, "abc"},
    {"CrJustAfterTheMaximum", {"abc\r"}, 3, "abc"},
    {"CrBeyondTheMaximumIsCutAway", {"abcd\r"}, 3, "abc"},
    {"ACrInsideStays", {"a\rb"}, 200, "a\rb"},
    {"ManyPieces", {"ab", "cd", "ef\r"}, 4, "abcd"},
    {"ACrPieceAfterACut", {"abcdef", "\r"}, 4, "abcd"},
    {"ExactlyTheMaximumInPieces", {"ab", "c", "\r"}, 3, "abc"},
    {"Empty", {}, 5, ""},
    {"NoMaximum", {"abc\r"}, static_cast<std::size_t>(-1), "abc"},
};

class Kept : public testing::TestWithParam<KeptCase> {};

TEST_P(Kept, TheFirstCharactersOfTheLine) {
  LineKept line(GetParam().max_length);
  for (const std::string& piece : GetParam().pieces) line.add(piece);
  EXPECT_EQ(line.take(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Lines, Kept, testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

// 256 blocks of 65536 bytes make a line of 16 MiB, of which the first 200 characters are expected
// back. They are NULs, so the expected string needs an explicit length.
TEST(Kept, ALongLineKeepsLittle) {
  LineKept line(200);
  const std::string block(1 << 16, '\0');
  for (int i = 0; i < 256; ++i) line.add(block);
  EXPECT_EQ(line.take(), std::string(200, '\0'));
}

}  // namespace
}  // namespace console

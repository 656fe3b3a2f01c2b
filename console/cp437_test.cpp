#include "console/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace console {
namespace {

// The C library's own table of code page 437, as a second opinion.
std::string iconv_cp437_to_utf8(unsigned char code) {
  iconv_t convert = iconv_open("UTF-8", "IBM437");
  // Failure is marked by -1, not by null. The text returned equals no single character, so the
  // comparison fails and shows the reason.
  if (convert == reinterpret_cast<iconv_t>(-1)) return "(no IBM437 in iconv)";
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const std::size_t done = iconv(convert, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1)) return "(not converted)";
  // iconv lowers out_left by the bytes it wrote: a box character of three UTF-8 bytes leaves 5 of
  // 8, and 8 - 5 = 3 are kept.
  return std::string(out, sizeof out - out_left);
}

TEST(Cp437, TheUpperHalfAgreesWithTheCLibrary) {
  for (int code = 128; code < 256; ++code) {
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(cp437_to_utf8(one), iconv_cp437_to_utf8(static_cast<unsigned char>(code)))
        << "code " << code;
  }
}

TEST(Cp437, TheCharactersOfTheHelpWindow) {
  const struct {
    unsigned char code;
    const char* utf8;
  } cases[] = {
      {201, "╔"}, {205, "═"}, {187, "╗"}, {186, "║"}, {200, "╚"}, {188, "╝"}, {17, "◄"},
      {217, "┘"}, {250, "·"}, {' ', " "}, {'A', "A"}, {'~', "~"}, {0, " "},   {1, "☺"},
      {9, "○"},   {13, "♪"},  {26, "→"},  {27, "←"},  {31, "▼"},  {127, "⌂"}, {255, "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_utf8(std::string(1, static_cast<char>(c.code))), c.utf8)
        << "code " << int{c.code};
  }
  EXPECT_EQ(cp437_to_utf8("Press \x11\xD9 to continue:"), "Press ◄┘ to continue:");
}

TEST(Cp437, EveryCodeHasItsOwnCharacter) {
  // Starts at 1 because 0 and 32 both show as a blank and would count as a clash.
  for (int a = 1; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      ASSERT_NE(cp437_to_unicode(static_cast<unsigned char>(a)),
                cp437_to_unicode(static_cast<unsigned char>(b)))
          << a << " and " << b;
    }
  }
}

TEST(Cp437, TextCharactersBackToTheirBytes) {
  for (int code = 32; code < 256; ++code) {
    // cp437_to_unicode(127) is the picture U+2302, which has no way back; as text, byte 127 is
    // U+007F.
    const char32_t c = code == 127 ? U'\x7F' : cp437_to_unicode(static_cast<unsigned char>(code));
    EXPECT_EQ(unicode_to_cp437(c), code) << "code " << code;
  }
  // The pictures of the control bytes, and characters outside the table.
  for (const char32_t c : {U'\x00', U'\x0D', U'\x1F', U'\u263A', U'\u2302', U'\u20AC', U'\u0100',
                           U'\U0001F600', U'\uFEFF'}) {
    EXPECT_EQ(unicode_to_cp437(c), -1) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Cp437, AsciiStandIns) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  const std::string ascii = cp437_to_ascii(all);
  // Byte n sits at index n, so the checks below index by code; a wrong length must stop the test
  // before they do.
  ASSERT_EQ(ascii.size(), 256u);
  for (int code = 32; code < 127; ++code) EXPECT_EQ(ascii[code], code) << "code " << code;
  for (const char c : ascii) {
    // Where char is signed, a byte from 128 up is negative and fails the first half; where it is
    // unsigned, it fails the second.
    EXPECT_TRUE(c >= 32 && c < 127) << "not printable ASCII: " << static_cast<int>(c);
  }
  const struct {
    unsigned char code;
    char stand_in;
  } cases[] = {
      {201, '+'}, {187, '+'}, {200, '+'}, {188, '+'}, {205, '='}, {186, '|'}, {196, '-'},
      {179, '|'}, {218, '+'}, {217, '+'}, {197, '+'}, {17, '<'},  {16, '>'},  {219, '#'},
      {130, 'e'}, {165, 'N'}, {0, ' '},   {255, ' '}, {250, '.'}, {7, '?'},   {127, '?'},
  };
  for (const auto& c : cases) EXPECT_EQ(ascii[c.code], c.stand_in) << "code " << int{c.code};
}

TEST(Cp437, LocaleNames) {
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", true},
      {"C.utf8", true},
      {"en_US.UTF-8", true},
      {"de_DE.utf8@euro", true},
      {"en_US.Utf_8", true},
      {"C", false},
      {"POSIX", false},
      {"en_US", false},
      {"en_US.ISO-8859-1", false},
      {"", false},
      {"UTF-8", true},
      {"en_US.UTF-16", false},
  };
  // A bare "UTF-8" without a dot counts, while "UTF-16" shows that a shared beginning is not
  // enough.
  for (const auto& c : cases) EXPECT_EQ(locale_is_utf8(c.name), c.utf8) << c.name;
}

}  // namespace
}  // namespace console

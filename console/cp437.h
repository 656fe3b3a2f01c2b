// Code page 437, the PC's character set, and how its characters reach a
// terminal of today.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The Unicode character that shows the code-page-437 character `code`
// (0 shows as a blank; 1 to 31 and 127 are the PC's pictures, not controls).
char32_t cp437_to_unicode(unsigned char code);

// The code-page-437 byte of a character of text: U+0020 to U+007F as
// themselves, and the characters of the upper half (128 to 255); -1 for
// any other character (the pictures of the bytes below 32 and of 127 stand
// for control bytes, not for text).
int unicode_to_cp437(char32_t c);

// The code-page-437 text as UTF-8.
std::string cp437_to_utf8(std::string_view text);

// The code-page-437 text for a terminal that is not UTF-8, whose character
// set beyond ASCII is unknown: ASCII as it stands, and an ASCII stand-in
// for every other character, so that a drawing stays a drawing. Lines and
// corners: "|" for the vertical lines, "-" for the single and "=" for the
// double horizontal ones, "+" for every corner, tee and cross; shades and
// blocks "#"; arrows and triangles "<", ">", "^", "v"; a letter with a mark
// its plain letter; 0 and 255 a blank; anything else "?".
char cp437_to_ascii(unsigned char code);
std::string cp437_to_ascii(std::string_view text);

// True when a locale name (the value of LC_ALL, LC_CTYPE or LANG) names the
// UTF-8 character set, as "C.UTF-8" or "en_US.utf8" do.
bool locale_is_utf8(std::string_view locale_name);

// True when the terminal's locale is UTF-8: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty names UTF-8.
bool terminal_locale_is_utf8();

}  // namespace console

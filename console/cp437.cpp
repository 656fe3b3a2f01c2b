/*
 * Translates code page 437 bytes to Unicode, UTF-8 or similar-looking ASCII, and Unicode
 * characters back to bytes. The forward direction indexes tables by byte; the way back searches a
 * sorted table derived from the upper one at compile time, so the two cannot disagree. Separately,
 * the environment is read to tell whether the terminal's locale uses UTF-8.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace console {
namespace {

// The pictures of the bytes below 32 and of 127, then the upper half.
constexpr std::array<char32_t, 32> kLowPictures = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t kHouse = U'\u2302';  // 127
// Indexed by the byte minus 128, so the order is the meaning: byte 130 is entry 2, U+00E9.
constexpr std::array<char32_t, 128> kUpperHalf = {
    // 128
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 144
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 160
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 192
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 208
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 240
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// The upper half by character, for the way back.
constexpr std::array<std::pair<char32_t, unsigned char>, 128> upper_half_by_character() {
  std::array<std::pair<char32_t, unsigned char>, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {kUpperHalf[i], static_cast<unsigned char>(128 + i)};
  }
  // Pairs sort by character first, which is the order the binary search in unicode_to_cp437 relies
  // on.
  std::sort(table.begin(), table.end());
  return table;
}
constexpr auto kUpperHalfByCharacter = upper_half_by_character();

// Writes one to three bytes, which covers characters up to U+FFFF and so every table entry. U+2190
// takes the last branch: E0|2, 80|06 and 80|10 (hexadecimal) give E2 86 90.
void append_utf8(std::string& out, char32_t c) {
  const auto byte = [&](unsigned value) { out += static_cast<char>(value); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

// Unlike std::tolower, this does not depend on the C locale and accepts negative char values.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

char32_t cp437_to_unicode(unsigned char code) {
  if (code < 32) return kLowPictures[code];
  // Must come before the test below, which would return 127 as a plain ASCII code.
  if (code == 127) return kHouse;
  if (code < 128) return code;
  return kUpperHalf[code - 128];
}

// Not a full inverse of cp437_to_unicode: the pictures of bytes 1 to 31 and of 127 give -1, as do
// characters below 32, while character 127 gives byte 127.
int unicode_to_cp437(char32_t c) {
  if (c >= 32 && c < 128) return static_cast<int>(c);
  // The 0 is below every stored byte, so the search lands on the pair for c itself if there is
  // one, and otherwise on the next larger character or the end.
  const auto* at = std::lower_bound(kUpperHalfByCharacter.begin(), kUpperHalfByCharacter.end(),
                                    std::pair<char32_t, unsigned char>{c, 0});
  return at != kUpperHalfByCharacter.end() && at->first == c ? at->second : -1;
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  // No table character needs more than three bytes in UTF-8, so the string never has to grow in
  // the loop.
  out.reserve(text.size() * 3);
  for (const char c : text) append_utf8(out, cp437_to_unicode(static_cast<unsigned char>(c)));
  return out;
}

char cp437_to_ascii(unsigned char code) {
  // Each run of 16 characters from 128 on, as plain letters and signs (a
  // "??" is split where it would read as a trigraph).
  static constexpr std::string_view kUpperHalf =
      "CueaaaaceeeiiiAA"  // 128
      "EaAooouuyOUcLYPf"  // 144
      "aiounNao?--?"
      "?!<>"              // 160
      "###|++++++|+++++"  // 176
      "++++-++++++++=++"  // 192
      "+++++++++++#####"  // 208
      "aBGpSsmtFTOd8fe^"  // 224
      "=+><?"
      "?/~o..Vn2# ";  // 240
  // Arrows and triangles have a fair ASCII likeness and are picked out first; the test after the
  // switch turns the other low bytes into '?'.
  switch (code) {
    case 0:
      return ' ';
    case 16:
    case 26:
      return '>';
    case 17:
    case 27:
      return '<';
    case 24:
    case 30:
      return '^';
    case 25:
    case 31:
      return 'v';
    default:
      break;
  }
  if (code < 32 || code == 127) return '?';
  if (code < 128) return static_cast<char>(code);
  return kUpperHalf[code - 128];
}

std::string cp437_to_ascii(std::string_view text) {
  std::string out(text);
  // One byte always becomes one character, so the copy is overwritten in place and columns keep
  // their width.
  for (char& c : out) c = cp437_to_ascii(static_cast<unsigned char>(c));
  return out;
}

// Case, hyphens and underscores are ignored: "en_US.UTF-8@x" is cut to "UTF-8" and compared as
// "utf8". "C" and an empty character set give false.
bool locale_is_utf8(std::string_view locale_name) {
  // The character set follows the dot, up to an "@" modifier; a name
  // without a dot may be a character set alone ("UTF-8").
  const std::size_t dot = locale_name.find('.');
  std::string_view codeset =
      dot == std::string_view::npos ? locale_name : locale_name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string lower;
  for (const char c : codeset) {
    if (c != '-' && c != '_') lower += ascii_lower(c);
  }
  return lower == "utf8";
}

bool terminal_locale_is_utf8() {
  // The first variable that is set and not empty decides alone: LC_ALL=C gives false even if LANG
  // names a UTF-8 locale.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return locale_is_utf8(value);
  }
  return false;
}

}  // namespace console

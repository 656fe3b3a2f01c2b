/*
 * Turns code points and byte runs into upper-case hex text; both functions share one digit table
 * and keep no state.
 */
#include "dbconvert/utf8_decoder.h"

namespace dbconvert {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string code_point_text(char32_t c) {
  std::string digits;
  // Digits go in front, lowest first: 0xFC gives C, F, then padding zeros, 00FC.
  for (char32_t rest = c; rest != 0 || digits.size() < 4; rest >>= 4) {
    digits.insert(digits.begin(), kHexDigits[rest & 15]);
  }
  return "U+" + digits;
}

std::string hex_bytes_text(std::string_view bytes) {
  std::string text;
  for (const char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    if (!text.empty()) text += ' ';
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 15];
  }
  return text;
}

}  // namespace dbconvert

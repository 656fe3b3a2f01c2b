/*
 * Turns description text into the bytes it stands for and back. Both directions make one pass from
 * left to right, and what escape() writes, unescape() reads back to the same bytes, since every
 * backslash is doubled.
 */
#include "kbdesc/escape.h"

namespace kbdesc {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool unescape(std::string_view text, std::string& out, std::size_t& bad) {
  if (text.find('\\') == std::string_view::npos) {
    out.assign(text);
    return true;
  }
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text stands for itself.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
    } else if (text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i + 1] == 'x') {
      // A digit past the end counts as -1, like a byte that is no digit, so both fail below, with
      // `out` holding what was decoded so far.
      const int high = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
      const int low = i + 3 < text.size() ? hex_digit(text[i + 3]) : -1;
      if (high < 0 || low < 0) {
        bad = i;
        return false;
      }
      // "\x41" gives 4 * 16 + 1 = 65; the loop's own step passes the fourth byte.
      out += static_cast<char>(high * 16 + low);
      i += 3;
    } else {
      // Only the backslash is written; the next round takes the byte after it.
      out += text[i];
    }
  }
  return true;
}

std::string escape(std::string_view bytes, std::string_view special, bool keep_edge_blanks) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Unsigned, so that bytes from 128 on cannot become negative indexes into kHex.
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Of several blanks at an edge only the outermost is escaped, which is enough to stop a trim
    // there.
    const bool edge_blank = c == ' ' && !keep_edge_blanks && (i == 0 || i + 1 == bytes.size());
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 32 || c >= 127 || edge_blank ||
               special.find(static_cast<char>(c)) != std::string_view::npos) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace kbdesc

/*
 * Rewrites bytes so that a terminal prints them instead of acting on them. The two text functions
 * return a plain copy when a quick scan finds nothing to change; otherwise both run one loop, in
 * which the display decides which bytes are replaced and the form decides how they look.
 */
#include "console/control_bytes.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "console/cp437.h"

namespace console {
namespace {

enum class Form { kPictures, kEscapes };

void append_shown(std::string& out, unsigned char c, Form form) {
  if (form == Form::kPictures) {
    out += cp437_to_utf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
    return;
  }
  out += hex_escape(c);
}

std::string shown(std::string_view bytes, Display display, Form form) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const auto is_c1 = [](unsigned char c) { return c >= 128 && c < 160; };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = at(i);
    if (is_control_byte(c) || (display == Display::kTerminal && is_c1(c))) {
      append_shown(out, c, form);
    } else if (display == Display::kUtf8Terminal && c == 0xC2 && i + 1 < bytes.size() &&
               is_c1(at(i + 1))) {
      // For C2 9B both bytes are written here and ++i consumes the second. Otherwise the next turn
      // would append the 9B raw, since a lone C1 byte passes on this display.
      append_shown(out, c, form);
      append_shown(out, at(++i), form);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// kBytes must be answered here, because the loop would rewrite its control bytes. The scan may err
// towards false: "é" on a UTF-8 terminal goes through the loop and comes out unchanged.
bool holds_nothing_to_show(std::string_view bytes, Display display) {
  if (display == Display::kBytes) return true;
  for (const char c : bytes) {
    if (is_control_byte(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 128)
      return false;
  }
  return true;
}

}  // namespace

std::string hex_escape(unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

Display display_of(int fd) {
#ifdef _WIN32
  const bool terminal = _isatty(fd) != 0;
#else
  const bool terminal = isatty(fd) == 1;
#endif
  if (!terminal) return Display::kBytes;
  return terminal_locale_is_utf8() ? Display::kUtf8Terminal : Display::kTerminal;
}

std::string shown_text(std::string_view bytes, Display display) {
  if (holds_nothing_to_show(bytes, display)) return std::string(bytes);
  return shown(bytes, display,
               display == Display::kUtf8Terminal ? Form::kPictures : Form::kEscapes);
}

std::string shown_in_message(std::string_view bytes, Display display) {
  if (holds_nothing_to_show(bytes, display)) return std::string(bytes);
  return shown(bytes, display, Form::kEscapes);
}

}  // namespace console

// Small helpers for counted strings: text with a fixed maximum length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The text cut to at most `max_length` characters.
inline std::string cut(std::string_view text, std::size_t max_length) {
  return std::string(text.substr(0, max_length));
}

// The text without its trailing blanks.
inline std::string_view trim_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace console

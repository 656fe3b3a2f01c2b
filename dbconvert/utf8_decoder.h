// UTF-8 taken byte by byte, as the bytes of a value arrive (a character may
// fall across two blocks of the file). Only well-formed UTF-8 counts:
// overlong forms, surrogates and code points above U+10FFFF are not.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dbconvert {

class Utf8Decoder {
 public:
  // Takes one byte. A complete character goes to on_character(char32_t); a
  // run of bytes that cannot become a character (the longest start of one
  // that was still possible, or a byte that starts none) goes to
  // on_invalid(std::string_view bytes). The byte that proves a sequence
  // wrong starts the next one.
  template <typename OnCharacter, typename OnInvalid>
  void take(unsigned char byte, OnCharacter&& on_character, OnInvalid&& on_invalid) {
    if (needed_ > 0) {
      if (byte >= low_ && byte <= high_) {
        code_ = code_ << 6 | (byte & 0x3Fu);
        pending_[pending_size_++] = byte;
        low_ = 0x80;
        high_ = 0xBF;
        if (--needed_ == 0) {
          pending_size_ = 0;
          on_character(code_);
        }
        return;
      }
      on_invalid(pending());
      needed_ = 0;
      pending_size_ = 0;
    }
    if (byte < 0x80) {
      on_character(char32_t{byte});
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      start(byte, 1, byte & 0x1Fu, 0x80, 0xBF);
    } else if (byte == 0xE0) {
      start(byte, 2, 0, 0xA0, 0xBF);
    } else if (byte == 0xED) {
      start(byte, 2, 0x0D, 0x80, 0x9F);  // no surrogates
    } else if (byte >= 0xE1 && byte <= 0xEF) {
      start(byte, 2, byte & 0x0Fu, 0x80, 0xBF);
    } else if (byte == 0xF0) {
      start(byte, 3, 0, 0x90, 0xBF);
    } else if (byte >= 0xF1 && byte <= 0xF3) {
      start(byte, 3, byte & 0x07u, 0x80, 0xBF);
    } else if (byte == 0xF4) {
      start(byte, 3, 4, 0x80, 0x8F);  // up to U+10FFFF
    } else {
      const unsigned char lone[1] = {byte};
      on_invalid(std::string_view(reinterpret_cast<const char*>(lone), 1));
    }
  }

  // The text ends: a character begun and not complete is invalid.
  template <typename OnInvalid>
  void finish(OnInvalid&& on_invalid) {
    if (needed_ > 0) on_invalid(pending());
    needed_ = 0;
    pending_size_ = 0;
  }

  // True between the bytes of one character.
  bool inside_character() const { return needed_ > 0; }

 private:
  void start(unsigned char byte, int needed, char32_t code, unsigned char low, unsigned char high) {
    pending_[0] = byte;
    pending_size_ = 1;
    needed_ = needed;
    code_ = code;
    low_ = low;
    high_ = high;
  }
  std::string_view pending() const {
    return {reinterpret_cast<const char*>(pending_.data()), pending_size_};
  }

  int needed_ = 0;  // continuation bytes still to come
  char32_t code_ = 0;
  unsigned char low_ = 0x80;  // the range of the next continuation byte
  unsigned char high_ = 0xBF;
  std::array<unsigned char, 4> pending_{};
  std::size_t pending_size_ = 0;
};

// "U+00FC": a character as its code point, four hex digits at least.
std::string code_point_text(char32_t c);
// "C3 28": bytes in hex, separated by blanks.
std::string hex_bytes_text(std::string_view bytes);

}  // namespace dbconvert

// Bytes from a file (a name, a text, a line) on their way to the console:
// on a terminal none of them may act as a control, so each control byte is
// shown, as a picture or as "\xNN", and never sent as it is. What goes to a
// file or a pipe keeps its bytes.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Where text goes, as far as its control bytes matter.
enum class Display {
  kBytes,         // a file or a pipe: the bytes as they are
  kUtf8Terminal,  // a terminal in a UTF-8 locale
  kTerminal,      // a terminal in any other locale
  kCp437Console,  // a console that draws every byte as its code-page-437
                  // character, but for a few controls (the Windows console)
};

// The display of an open descriptor (1 for standard output, 2 for
// standard error): a terminal or not, and the locale.
Display display_of(int fd);

// True for a byte that a terminal acts on: below 32, and 127. (The C1
// controls are found by shown_text, which knows the display.)
inline bool is_control_byte(unsigned char c) {
  return c < 32 || c == 127;
}

// A byte written as "\xNN", with two upper-case hexadecimal digits.
std::string hex_escape(unsigned char c);

// Bytes of a file as `display` shows them. On a terminal every control
// byte is shown: a byte below 32 or 127, and a C1 control (a byte 128 to
// 159 on a terminal that is not UTF-8, its UTF-8 form C2 80 to C2 9F on one
// that is, both bytes shown). A UTF-8 terminal shows such a byte as its
// code-page-437 picture (ESC as an arrow, CR as a note), any other terminal
// as "\xNN" with two upper-case hexadecimal digits; a code-page-437
// console shows the bytes below 32 and 127 as "\xNN" (it has no C1
// controls). Every other byte, and every byte on kBytes, stays as it is.
std::string shown_text(std::string_view bytes, Display display);

// The same for bytes inside a message (an error that names a factor, a
// value or a file): "\xNN" on any terminal, the bytes as they are on
// kBytes.
std::string shown_in_message(std::string_view bytes, Display display);

}  // namespace console

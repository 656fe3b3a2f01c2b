// Bytes in a description: "\xNN" stands for the byte NN and "\\" for a
// backslash; every other byte stands for itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kbdesc {

// The bytes that `text` stands for. On a "\x" without two hexadecimal
// digits after it, returns false and sets `bad` to its index in `text`.
bool unescape(std::string_view text, std::string& out, std::size_t& bad);

// How kbdump writes bytes into a description: a backslash, control bytes,
// bytes from 127 on and the bytes of `special` are escaped; so are a first
// blank and a last one when `keep_edge_blanks` is off (the reader trims).
std::string escape(std::string_view bytes, std::string_view special = {},
                   bool keep_edge_blanks = false);

}  // namespace kbdesc

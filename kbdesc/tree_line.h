// The two scans of a description's tree lines that every line goes
// through: where its indentation ends, and whether its text is result
// words joined by " & ". Each looks at several bytes at once where the
// processor has the instructions for it; its _plain() form is the same
// scan a byte at a time, which the fast one must always agree with.
#pragma once

#include <cstddef>
#include <string_view>

namespace kbdesc {

// The first byte of a line that is not a blank, or npos.
std::size_t first_not_blank(std::string_view line);
std::size_t first_not_blank_plain(std::string_view line);

// Where the result word that begins at `from` ends: the first byte that
// is not of a word.
std::size_t word_end(std::string_view text, std::size_t from);

// The results of a branch, the line's text from `indent` on (indent <=
// line.size()), when they are words of at most a name's length joined by
// " & " and nothing else (what almost every branch holds): the end of the
// first word; npos for any other text.
std::size_t branch_results_end(std::string_view line, std::size_t indent);
std::size_t branch_results_end_plain(std::string_view line, std::size_t indent);

}  // namespace kbdesc

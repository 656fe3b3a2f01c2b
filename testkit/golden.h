// Golden files: each example knowledge base of examples/kb sits beside the
// files the translators must make of it. One comparison for all of them, so
// that a failure reads the same everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// The example knowledge bases (examples/kb/NAME.KBM and NAME.RUL).
inline const std::vector<std::string> kExamples = {"AGE", "GARDEN", "LOAN", "PAINT"};

// "" when the texts are equal; otherwise the number of the first line (lines
// end at LF) in which they differ and both versions of it, line ends and
// control bytes spelled out, or "(end of file)" for a text that has ended.
std::string first_difference(std::string_view expected, std::string_view actual);

// "" when `actual` is the golden file examples/kb/<file> byte for byte.
// Otherwise `actual` is left in <build tree>/<folder>/golden-actual/<file>
// for a diff, and the text says where it is and where the two first differ.
std::string golden_mismatch(const std::string& file, std::string_view actual,
                            const std::string& folder);

}  // namespace testkit

// The checks that the consultation runtimes (for generated C and for
// generated Pascal) read an answer line as kbconsult does: the same line
// taken or refused, and a number on the same side of every threshold that
// the runtime can tell apart.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace fuzz {

// What a runtime made of an answer line.
enum class Taken { kNoLine, kRefused, kNumber };

// How the generated code holds a threshold that it compares a number with:
// C as a double (against a float), Pascal as an extended (against a real).
enum class ThresholdType { kDouble, kExtended };

// Empty when a runtime that took the first line of `bytes` as `taken` (and,
// for a number, as `number`) agrees with kbconsult; otherwise what differs.
// Thresholds near the number are held against it while its size is at most
// `resolved`, below which the runtime's numbers are closer together than
// 0.01.
std::string disagreement(std::string_view bytes, Taken taken, long double number,
                         ThresholdType type, long double resolved);

// The same for the C runtime, which reads the bytes here.
std::string runtime_disagreement(std::string_view bytes);

// A line made of the pieces where two readers of a number can part ways:
// runs of zeros, points, exponents large and small, signs, blanks, carriage
// returns, zero bytes, and lengths around the answer's cut at 200. Ends with
// a line feed unless `last`, when it may end without one.
std::string random_answer_line(std::mt19937& random, bool last);

}  // namespace fuzz

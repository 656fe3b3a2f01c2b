/*
 * Holds one reading of an answer line against kbconsult's own reading and puts the first
 * difference into words. disagreement reads the line again through a scripted console and compares
 * the outcomes, then, for a number, the side it falls on at a list of two-decimal thresholds.
 * runtime_disagreement gets the C runtime's reading through the shim and passes it on; a caller
 * with a reading from elsewhere can call disagreement directly. random_answer_line makes lines to
 * try, drawing on the caller's generator.
 */
#include "fuzz/runtime_answer_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "fuzz/runtime_answer_shim.h"
#include "kbconsult/answers.h"
#include "kbread/limits.h"
#include "kbread/master_file.h"
#include "testkit/scripted_console.h"

namespace fuzz {
namespace {

// The C runtime puts a number on the right side of every two-decimal
// threshold up to this size, where floats are closer together than 0.01.
constexpr long double kFloatResolved = 131072.0L;

// "-3.05" for -305 hundredths.
std::string threshold_text(long long hundredths) {
  // The sign is printed apart from the digits because integer division loses it for small values:
  // -5 / 100 is 0, yet the text must be "-0.05".
  const long long magnitude = std::llabs(hundredths);
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", magnitude / 100,
                magnitude % 100);
  return text;
}

// The thresholds to hold the number against: fixed ones, and those just
// around the number where the runtime can tell them apart.
std::vector<std::string> thresholds_near(long double number, long double resolved) {
  std::vector<std::string> texts = {"0.00",      "0.70",       "-0.70",   "0.01", "-0.01",
                                    "131072.00", "-131072.00", "5000.25", "-3.33"};
  // Floats just under 131072 lie 1/128 apart, but just above it 1/64, wider than a hundredth, so
  // neighbouring thresholds could no longer be told apart. The test also keeps infinities and NaN
  // away from the cast to long long, which is undefined for them.
  if (std::isfinite(number) && std::fabs(number) <= resolved) {
    // For the float nearest 0.70, about 0.69999999, base is 69 and the list gains 0.67 to 0.71, so
    // the threshold 0.70 itself is tried.
    const auto base = static_cast<long long>(std::floor(number * 100.0L));
    for (long long k = base - 2; k <= base + 2; ++k) texts.push_back(threshold_text(k));
  }
  return texts;
}

}  // namespace

std::string disagreement(std::string_view bytes, Taken taken, long double number,
                         ThresholdType type, long double resolved) {
  testkit::ScriptedConsole console{std::string(bytes)};
  const std::optional<std::string> line = console.read_line(kbread::kMaxLineLength);
  std::optional<kbconsult::Answer> answer;
  if (line) {
    kbread::MasterFile master;
    const kbconsult::Factor factor{0, 0, "n", 0};
    std::string reason;
    answer = kbconsult::read_answer(master, factor, *line, reason);
  }
  const Taken reference = !line ? Taken::kNoLine : (answer ? Taken::kNumber : Taken::kRefused);
  // Indexed by Taken, so the order must be that of its enumerators.
  static const char* const kTaken[] = {"no line", "refused", "a number"};
  if (taken != reference) {
    return std::string("kbconsult: ") + kTaken[static_cast<int>(reference)] +
           ", the runtime: " + kTaken[static_cast<int>(taken)];
  }
  // Both sides agree from here on, so a number from the runtime means that answer holds a value
  // and can be dereferenced below.
  if (taken != Taken::kNumber) return "";
  for (const std::string& text : thresholds_near(number, resolved)) {
    const auto threshold = kbconsult::parse_decimal(text);
    const bool tree_below = kbconsult::compare(answer->number, *threshold) < 0;
    // The threshold is rounded to the type that the generated code holds it in, since that
    // rounding can decide the side: the float 0.69999999 is below the double 0.7.
    const long double held = type == ThresholdType::kDouble
                                 ? static_cast<long double>(std::strtod(text.c_str(), nullptr))
                                 : std::strtold(text.c_str(), nullptr);
    const bool runtime_below = number < held;
    if (tree_below != runtime_below) {
      char shown[64];
      std::snprintf(shown, sizeof shown, "%.21Lg", number);
      return std::string("at the threshold ") + text + ": kbconsult " +
             (tree_below ? "below" : "not below") + ", the runtime's number " + shown;
    }
  }
  return "";
}

std::string runtime_disagreement(std::string_view bytes) {
  float number = 0;
  const int taken = runtime_read_number(bytes.data(), bytes.size(), &number);
  return disagreement(bytes,
                      taken == RUNTIME_NO_LINE   ? Taken::kNoLine
                      : taken == RUNTIME_REFUSED ? Taken::kRefused
                                                 : Taken::kNumber,
                      number, ThresholdType::kDouble, kFloatResolved);
}

std::string random_answer_line(std::mt19937& random, bool last) {
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // With zeros set, two digits in three are forced to '0', which makes long runs of zeros likely.
  // A count of 0 gives no digits.
  const auto digits = [&](int count, bool zeros) {
    std::string text;
    for (int i = 0; i < count; ++i) text += zeros && below(3) != 0 ? '0' : char('0' + below(10));
    return text;
  };
  const auto insert_at_random = [&](std::string& line, char c) {
    line.insert(static_cast<std::size_t>(below(static_cast<int>(line.size()) + 1)), 1, c);
  };
  std::string line;
  if (below(8) == 0) line += below(2) == 0 ? " " : "\t";
  if (below(3) == 0) line += below(2) == 0 ? "-" : "+";
  line += digits(below(4) == 0 ? below(80) : below(6), below(2) == 0);
  if (below(4) != 0) line += '.';
  // A long run of zeros can cancel against an exponent from the list below: a point, 60 zeros and
  // "7e61" make 7.
  line += std::string(static_cast<std::size_t>(below(4) == 0 ? below(90) : below(3)), '0');
  line += digits(below(12), below(3) == 0);
  if (below(2) == 0) {
    line += below(2) == 0 ? 'e' : 'E';
    if (below(2) == 0) line += below(2) == 0 ? "-" : "+";
    static const char* const kExponents[] = {"0",  "1",  "2",   "59",   "60",    "61",       "62",
                                             "64", "99", "308", "4001", "99999", "123456789"};
    // The 13 is the length of kExponents and must change with it. The made-up exponent has one to
    // four digits.
    line += below(3) == 0 ? digits(1 + below(4), false) : kExponents[below(13)];
  }
  if (below(10) == 0) insert_at_random(line, '\0');
  if (below(10) == 0) line += " ";
  if (below(6) == 0) line.append(static_cast<std::size_t>(1 + below(3)), '\r');
  if (below(12) == 0) insert_at_random(line, '\r');
  if (below(10) == 0 && line.size() < 200)
    line.insert(0, 200 - line.size() - static_cast<std::size_t>(below(3)), ' ');
  if (!last || below(6) != 0) line += '\n';
  return line;
}

}  // namespace fuzz

// Numbers as exact decimals: an answer compared with a threshold as the
// translations write it (two decimals), with no binary rounding between.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kbconsult {

// value = (negative ? -1 : 1) * 0.digits * 10^exponent; zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros
  long long exponent = 0;
};

// Reads "[+|-] digits [. digits] [(e|E) [+|-] digits]" (".5" and "5." too),
// blanks around it allowed; nothing when the text is not such a number.
std::optional<Decimal> parse_decimal(std::string_view text);

// -1, 0 or 1 as a is below, equal to or above b.
int compare(const Decimal& a, const Decimal& b);

// A two-decimal number as a count of hundredths, for stepping by 0.01.
struct Hundredths {
  bool negative = false;
  std::string digits = "0";  // no leading zeros
};
// The number that the text of a threshold ("-3.00", "5000.25") stands for;
// nothing for any other text.
std::optional<Hundredths> parse_hundredths(std::string_view text);
// The number 0.01 above or below.
Hundredths step(Hundredths value, bool up);
// "-0.01", "5000.25": what the translations write.
std::string hundredths_text(const Hundredths& value);

}  // namespace kbconsult

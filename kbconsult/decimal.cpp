/*
 * Does decimal arithmetic on digit strings, so no value passes through binary floating point.
 * parse_decimal brings a number to one normal form, which is what lets compare work on sign,
 * exponent and digits alone. Hundredths is a separate form for moving a threshold by 0.01 and
 * writing it back.
 */
#include "kbconsult/decimal.h"

#include <algorithm>

namespace kbconsult {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Exponents are kept far inside the range of their type.
constexpr long long kExponentBound = 1'000'000'000;

// The magnitude of a digit string, one added (up) or taken (down, not below
// zero is never asked for).
std::string add_one(std::string digits) {
  // The carry runs leftwards through the nines: "199" becomes "200", and "999" runs out of digits
  // and becomes "1000".
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}
std::string take_one(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '0') {
      --digits[i];
      break;
    }
    digits[i] = '9';
  }
  // A borrow can leave a zero in front: "100" turns into "099" and is cut to "99".
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

std::optional<Decimal> parse_decimal(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  text = text.substr(begin, text.find_last_not_of(' ') - begin + 1);
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  std::string digits;
  long long point = 0;  // digits before the decimal point
  bool any = false;
  while (i < text.size() && is_digit(text[i])) {
    digits += text[i++];
    ++point;
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) {
      digits += text[i++];
      any = true;
    }
  }
  // A sign or a point without a digit is no number.
  if (!any) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    if (i == text.size() || !is_digit(text[i])) return std::nullopt;
    while (i < text.size() && is_digit(text[i])) {
      // Capping at each digit means the product cannot overflow, however long the exponent is.
      exponent = std::min(exponent * 10 + (text[i++] - '0'), kExponentBound);
    }
    if (minus) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{};  // zero, whatever its sign
  const std::size_t last = digits.find_last_not_of('0');
  d.digits = digits.substr(first, last - first + 1);
  // The exponent places the point before the first kept digit. "0.05" has the digits "005", point
  // 1 and first 2, which gives "5" with exponent -1; "1200" gives "12" with exponent 4.
  d.exponent = point - static_cast<long long>(first) + exponent;
  return d;
}

int compare(const Decimal& a, const Decimal& b) {
  const int sign_a = a.digits.empty() ? 0 : (a.negative ? -1 : 1);
  const int sign_b = b.digits.empty() ? 0 : (b.negative ? -1 : 1);
  if (sign_a != sign_b) return sign_a < sign_b ? -1 : 1;
  if (sign_a == 0) return 0;
  int magnitude = 0;  // of |a| against |b|
  if (a.exponent != b.exponent) {
    // With no leading zeros, the larger exponent means the larger magnitude.
    magnitude = a.exponent < b.exponent ? -1 : 1;
  } else {
    const int c = a.digits.compare(b.digits);  // no trailing zeros: digit order is value order
    magnitude = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Among negatives the larger magnitude is the lower number, so the sign flips the result: -5
  // against -3 gives -1.
  return sign_a * magnitude;
}

std::optional<Hundredths> parse_hundredths(std::string_view text) {
  Hundredths h;
  if (!text.empty() && text[0] == '-') {
    h.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  // Requires a digit or more before the point and exactly two after it: "5000.25" has its point at
  // 4 and a length of 7.
  if (point == std::string_view::npos || point == 0 || text.size() != point + 3)
    return std::nullopt;
  std::string digits = std::string(text.substr(0, point)) + std::string(text.substr(point + 1));
  if (!std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
  const std::size_t first = digits.find_first_not_of('0');
  h.digits = first == std::string::npos ? "0" : digits.substr(first);
  // "-0.00" becomes plain zero, so that zero has one form.
  if (h.digits == "0") h.negative = false;
  return h;
}

// Zero has no side of its own, so the direction sets the sign: down from 0.00 is -0.01. Up from
// -0.01 takes one from the magnitude and clears the sign.
Hundredths step(Hundredths value, bool up) {
  // Away from zero on the value's own side adds to the magnitude.
  if (value.digits == "0") return {!up, "1"};
  if (up != value.negative) {
    value.digits = add_one(value.digits);
  } else {
    value.digits = take_one(value.digits);
    if (value.digits == "0") value.negative = false;
  }
  return value;
}

std::string hundredths_text(const Hundredths& value) {
  std::string digits = value.digits;
  // Pads to three digits so that one stands before the point: "1" becomes "001" and then "0.01".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, ".");
  return value.negative ? "-" + digits : digits;
}

}  // namespace kbconsult

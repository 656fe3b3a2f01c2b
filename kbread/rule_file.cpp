#include "kbread/rule_file.h"

#include <array>
#include <bit>
#include <charconv>

#include "kbread/error_stop.h"
#include "kbread/messages.h"
#include "kbread/names.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kbread {
namespace {

// Letters, digits, "_" and "#", by byte.
constexpr std::array<bool, 256> kWordChars = [] {
  std::array<bool, 256> chars{};
  for (int c = 0; c < 256; ++c) {
    chars[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                         (c >= '0' && c <= '9') || c == '_' || c == '#';
  }
  return chars;
}();

bool is_word_char(unsigned char c) {
  return kWordChars[c];
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The text cut before its first blank.
std::string up_to_blank(std::string_view text) {
  return std::string(text.substr(0, text.find(' ')));
}

}  // namespace

void RuleReader::restart() {
  file_.rewind();
  lines_.count = next_ = 0;
  line_number_ = 0;
  nodes_.clear();
  line_ = {};
}

bool RuleReader::is_branch_line() const {
  for (std::size_t i = line_.find(':', 1); i != std::string_view::npos;
       i = line_.find(':', i + 1)) {
    const auto before = static_cast<unsigned char>(line_[i - 1]);
    if (before == ' ' || before == kCornerMark) return true;
  }
  return false;
}

void RuleReader::parse_question(int start) {
  // Positions count from 1: the search begins at position start + 1.
  std::string name;
  const std::size_t colon = line_.find(':', static_cast<std::size_t>(start));
  if (colon != std::string_view::npos) {
    std::size_t from = line_.find_first_not_of(' ', colon + 1);
    if (from == std::string_view::npos) from = line_.size();
    const std::size_t to = std::min(line_.find('?', from), line_.size());
    name = line_.substr(from, std::min(to - from, kNameLength));
  }
  name.resize(kNameLength, ' ');
  FactorEntry entry{};
  if (const FactorEntry* known = factors_.find(name)) {
    entry = *known;
  } else {
    entry.factor = find_factor(master_, console_, name, entry.entry_offset);
    factors_.insert(name, entry);
  }
  question_.named = !trim_name(name).empty();
  question_.name = std::move(name);
  question_.factor = entry.factor;
  question_.entry_offset = entry.entry_offset;
}

NodeRecord RuleReader::question_record() const {
  NodeRecord record;
  record.name = question_.name;
  record.branch_count = master_.value_count(question_.factor);
  record.is_choice = record.branch_count != 0;
  if (!record.is_choice) record.branch_count = 2;
  record.entry_offset = question_.entry_offset;
  return record;
}

std::string_view RuleReader::last_word() const {
#ifdef __SSE2__
  // Mostly the word ends a line of 16 bytes or more and is shorter than
  // them: it is found among the last 16 bytes at once.
  if (line_.size() >= 16) {
    const char* last16 = line_.data() + line_.size() - 16;
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last16));
    // A byte in a range, as a signed comparison of the byte moved down to
    // the bottom of the signed range.
    const auto in_range = [](__m128i bytes, int first, int count) {
      const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(-128 - first)));
      return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + count)));
    };
    const __m128i word_bytes = _mm_or_si128(
        _mm_or_si128(in_range(_mm_or_si128(c, _mm_set1_epi8(0x20)), 'a', 26), in_range(c, '0', 10)),
        _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('_')), _mm_cmpeq_epi8(c, _mm_set1_epi8('#'))));
    const auto filled =
        static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8(' '))) & 0xFFFF);
    if (filled != 0) {
      const auto end = static_cast<unsigned>(std::bit_width(filled));  // past the last byte
      const unsigned other =
          ~static_cast<unsigned>(_mm_movemask_epi8(word_bytes)) & ((1u << end) - 1);
      if (other != 0) {
        const auto begin = static_cast<unsigned>(std::bit_width(other));
        return std::string_view(last16 + begin, std::min<std::size_t>(end - begin, kNameLength));
      }
    }
  }
#endif
  std::size_t end = line_.size();
  while (end > 0 && line_[end - 1] == ' ') --end;
  std::size_t begin = end;
  while (begin > 0 && is_word_char(static_cast<unsigned char>(line_[begin - 1]))) --begin;
  return line_.substr(begin, std::min(end - begin, kNameLength));
}

bool convert_number(std::string_view text, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digits_start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  if (i == digits_start) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == exponent_start) return false;
  }
  if (i != text.size()) return false;
  const std::string_view number = text.substr(digits_start);
  double magnitude = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), magnitude);
  if (end != number.data() + number.size()) return false;
  // Out of range: from_chars leaves the value alone; a number that
  // overflows is no threshold.
  if (error == std::errc::result_out_of_range) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

double RuleReader::parse_threshold(const ThresholdLimits& limits) {
  // Positions count from 1; index = position - 1.
  const std::size_t search_end =
      std::min(line_.size(), static_cast<std::size_t>(limits.search_last));
  std::size_t first = std::string::npos;
  for (std::size_t i = static_cast<std::size_t>(limits.search_first) - 1; i < search_end; ++i) {
    const char c = line_[i];
    if (is_digit(c) || c == '-' || c == '+') {
      first = i;
      break;
    }
  }
  if (first == std::string::npos) error_stop(console_, kNoNumber);
  const std::size_t collect_end =
      std::max(first + 1, std::min(line_.size(), static_cast<std::size_t>(limits.collect_last)));
  std::size_t last = first + 1;
  while (last < collect_end && line_[last] != ':') ++last;
  double value = 0;
  if (!convert_number(std::string_view(line_).substr(first, last - first), value)) {
    error_stop(console_, kNoNumber);
  }
  return value;
}

void RuleReader::read_threshold(int n, const ThresholdLimits& limits) {
  NodeRecord& record = nodes_[static_cast<std::size_t>(n) - 1];
  if (record.is_choice) return;
  record.threshold = parse_threshold(limits);
}

std::string RuleReader::factor_identifier(int n) const {
  return up_to_blank(without_hash(trim_name(node(n).name)));
}

std::string RuleReader::value_identifier(int n, int k) const {
  return up_to_blank(master_.name_at(node(n).entry_offset + static_cast<long>(kNameLength) * k));
}

void RuleReader::check_depth(int depth) {
  if (depth > kMaxNesting) error_stop(console_, kNestedTooDeeply);
}

}  // namespace kbread

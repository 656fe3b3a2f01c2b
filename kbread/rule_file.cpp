/*
 * Takes questions, thresholds and identifiers out of an induced decision tree, one line at a time.
 * The parsing methods work on the line read last, so each must run before the next read.
 * parse_question() fills question_, question_record() makes a node record of it, and
 * read_threshold() completes a numeric node once it is open. Nodes are numbered from 1 in the
 * order they are opened. The free functions keep no state, while an unreadable threshold or too
 * deep a nesting goes to error_stop().
 */
#include "kbread/rule_file.h"

#include <algorithm>
#include <charconv>

#include "kbread/error_stop.h"
#include "kbread/messages.h"
#include "kbread/names.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kbread {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The text cut before its first blank.
std::string up_to_blank(std::string_view text) {
  return std::string(text.substr(0, text.find(' ')));
}

}  // namespace

// The factors found so far are kept: they come from the same master file in each pass, so only the
// node numbering starts again.
void RuleReader::restart() {
  file_.rewind();
  line_number_ = 0;
  nodes_.clear();
  line_ = {};
}

// Starts at index 1 because a colon is judged by the byte before it; one that opens the line marks
// nothing. Later colons are tried too: "a: b :" counts by its second one.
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
  // Filled to full width before the lookup, so that the map and the master file are asked with the
  // same form of the name. A line without a colon gives an all-blank name.
  name.resize(kNameLength, ' ');
  FactorEntry entry{};
  if (const FactorEntry* known = factors_.find(name)) {
    entry = *known;
  } else {
    entry.factor = find_factor(master_, console_, name, entry.entry_offset);
    factors_.insert(name, entry);
  }
  // Has to come before the move below, after which name's content can't be relied on.
  question_.named = !trim_name(name).empty();
  question_.name = std::move(name);
  question_.factor = entry.factor;
  question_.entry_offset = entry.entry_offset;
}

NodeRecord RuleReader::question_record() const {
  NodeRecord record;
  record.name = question_.name;
  record.branch_count = master_.value_count(question_.factor);
  // A value count of 0 marks a numeric factor, so is_choice must be set before the count is
  // replaced by 2.
  record.is_choice = record.branch_count != 0;
  if (!record.is_choice) record.branch_count = 2;
  record.entry_offset = question_.entry_offset;
  return record;
}

bool holds_rule_mark_plain(std::string_view line) {
  return line.find_first_of("?&") != std::string_view::npos;
}

bool holds_rule_mark(std::string_view line) {
#ifdef __SSE2__
  // 16 bytes a step, the last step over the line's last 16 bytes (which
  // may overlap the step before); a line shorter than that byte by byte.
  if (line.size() >= 16) {
    const auto marks_in = [](const char* at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('?')),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')))) != 0;
    };
    const char* data = line.data();
    // For a line of 40 bytes the loop looks at offsets 0 and 16, and the final step at 24 covers
    // the rest. A line of exactly 16 bytes skips the loop.
    for (std::size_t i = 0; i + 16 < line.size(); i += 16) {
      if (marks_in(data + i)) return true;
    }
    return marks_in(data + line.size() - 16);
  }
#endif
  return holds_rule_mark_plain(line);
}

// Checks the whole form before converting, as from_chars would also take "inf" or stop at trailing
// text. "5." passes, ".5" does not. When false is returned, `value` is untouched.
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
  // from_chars refuses a leading plus, so the sign is left off here and applied at the end:
  // "-2.5e1" gives 25, then -25.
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

std::string_view threshold_field(std::string_view line, const ThresholdLimits& limits) {
  // Positions count from 1; index = position - 1.
  const std::size_t search_end =
      std::min(line.size(), static_cast<std::size_t>(limits.search_last));
  for (std::size_t i = static_cast<std::size_t>(limits.search_first) - 1; i < search_end; ++i) {
    const char c = line[i];
    if (is_digit(c) || c == '-' || c == '+') {
      const std::size_t collect_end =
          std::min(line.size(), static_cast<std::size_t>(limits.collect_last));
      // Starting past the character found keeps the field at least one character long, even where
      // collect_last comes earlier.
      std::size_t last = i + 1;
      while (last < collect_end && line[last] != ':') ++last;
      return line.substr(i, last - i);
    }
  }
  return {};
}

double RuleReader::parse_threshold(const ThresholdLimits& limits) {
  const std::string_view field = threshold_field(line_, limits);
  double value = 0;
  if (field.empty() || !convert_number(field, value)) error_stop(console_, kNoNumber);
  return value;
}

void RuleReader::read_threshold(int n, const ThresholdLimits& limits) {
  NodeRecord& record = nodes_[static_cast<std::size_t>(n) - 1];
  // A choice line needs no number, so it must leave before parse_threshold() could stop the run.
  if (record.is_choice) return;
  record.threshold = parse_threshold(limits);
}

std::string RuleReader::factor_identifier(int n) const {
  // A blank inside the name ends the identifier, as generated code needs a single word.
  return up_to_blank(without_hash(trim_name(node(n).name)));
}

std::string RuleReader::value_identifier(int n, int k) const {
  // The node's entry offset and k locate the value's field in the master file. Unlike
  // factor_identifier(), this doesn't call without_hash().
  return up_to_blank(master_.name_at(value_field(node(n).entry_offset, k)));
}

void RuleReader::check_depth(int depth) {
  // A depth of exactly kMaxNesting still passes.
  if (depth > kMaxNesting) error_stop(console_, kNestedTooDeeply);
}

}  // namespace kbread

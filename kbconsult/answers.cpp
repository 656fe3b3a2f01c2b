/*
 * Turns text into answers that have been checked against a factor's values. take_given_answer
 * splits an assignment, looks the factor up with factor_named and passes the value to read_answer.
 * For a choice factor, read_answer tries ever looser readings until one sets a value number.
 * Failures come back as an empty result or false, with the cause in the reason argument.
 */
#include "kbconsult/answers.h"

#include <cstdlib>

#include "kbconsult/vectors.h"
#include "kbread/limits.h"

namespace kbconsult {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_in_any_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

std::string value_name(const kbread::MasterFile& master, const Factor& factor, int k) {
  return std::string(
      kbread::trim_name(master.name_at(kbread::value_field(factor.entry_offset, k))));
}

std::optional<Answer> read_answer(const kbread::MasterFile& master, const Factor& factor,
                                  std::string_view text, std::string& reason) {
  const std::string_view as_given = text;
  text = trimmed(text);
  // A choice of 0 means that nothing has matched yet. Each later pass runs only while it is still
  // 0, so the first match wins.
  Answer answer;
  answer.text = std::string(text);
  if (factor.value_count == 0) {
    const auto number = parse_decimal(text);
    if (!number) {
      reason = "not a number";
      return std::nullopt;
    }
    answer.number = *number;
    return answer;
  }
  // A name that begins with a blank, as a row of test vectors gives it.
  for (int k = 1; answer.choice == 0 && k <= factor.value_count && as_given != text; ++k) {
    if (value_name(master, factor, k) == as_given) answer.choice = k;
  }
  // Names are tried before numbers: if value 1 is named "3", the text "3" picks value 1, not value
  // 3.
  for (int k = 1; answer.choice == 0 && k <= factor.value_count; ++k) {
    if (value_name(master, factor, k) == text) answer.choice = k;
  }
  // At most four digits keeps atoi well inside the range of int. "02" picks value 2, while "0"
  // fails the range check below and goes on to the last pass.
  if (answer.choice == 0 && !text.empty() &&
      text.find_first_not_of("0123456789") == std::string_view::npos && text.size() <= 4) {
    const int k = std::atoi(std::string(text).c_str());
    if (k >= 1 && k <= factor.value_count) answer.choice = k;
  }
  // Ignoring case comes last, so two names that differ in case alone can still be told apart by an
  // exact answer.
  for (int k = 1; answer.choice == 0 && k <= factor.value_count; ++k) {
    if (same_in_any_case(value_name(master, factor, k), text)) answer.choice = k;
  }
  if (answer.choice == 0) {
    reason = "not one of 1 to " + std::to_string(factor.value_count) + " or their names";
    return std::nullopt;
  }
  return answer;
}

Factor factor_at(const kbread::MasterFile& master, int number, long entry_offset) {
  return {number, entry_offset, std::string(kbread::trim_name(master.name_at(entry_offset))),
          master.value_count(number)};
}

std::optional<Factor> factor_named(const kbread::MasterFile& master, std::string_view name) {
  // The walk stops at the first entry numbered result_factor or higher, so the result factor
  // itself is not found.
  for (auto entry = master.first_entry(); entry.factor < master.result_factor;
       entry = master.next_entry(entry)) {
    if (kbread::trim_name(master.name_at(entry.offset)) == name)
      return factor_at(master, entry.factor, entry.offset);
  }
  return std::nullopt;
}

bool take_given_answer(const kbread::MasterFile& master, std::string_view assignment,
                       GivenAnswers& answers, std::string& reason) {
  // The first equals sign splits the text, so "A=B=C" gives the value "B=C".
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    reason = "not FACTOR=VALUE";
    return false;
  }
  // The names as a row of test vectors writes them (see vectors.h).
  const std::string name = read_row_name(trimmed(assignment.substr(0, equals)));
  const auto factor = factor_named(master, name);
  if (!factor) {
    reason = "no factor " + std::string(name) + " in the knowledge base";
    return false;
  }
  // Trimming comes before decoding, so a leading blank written as an escape survives for
  // read_answer to match.
  const std::string value = read_row_name(trimmed(assignment.substr(equals + 1)));
  std::string why;
  const auto answer = read_answer(master, *factor, value, why);
  if (!answer) {
    reason = factor->value_count > 0 ? std::string(value) + " is not a value of " + factor->name
                                     : std::string(value) + " is not a number";
    return false;
  }
  // A second assignment to the same factor replaces the first; a failed one leaves the map as it
  // was.
  answers[factor->number] = *answer;
  return true;
}

}  // namespace kbconsult

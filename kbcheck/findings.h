// The findings of one knowledge base as small records: a line number, a
// kind and the numbers of the names and texts that its message shows. A
// large tree has a hundred thousand findings; their messages are made only
// when they are written, and the names they show are kept once.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kbcheck {

struct Finding {
  std::string file;       // kbname.RUL or kbname.KBM
  long line = 0;          // in the rule file; 0 for a finding about the master file
  std::string_view kind;  // one of the kinds' names, a literal
  std::string message;
};

// The kinds of findings about the rule file.
enum class RuleKind : std::uint8_t {
  kAskedAgain,  // unreachable branch: a choice factor asked again
  kNoAnswer,    // unreachable branch: numeric tests above leave it no answer
  kCollapse,    // thresholds that collapse
  kRedundant,   // redundant question
};

// One finding about the rule file, in 16 bytes: a large tree has a hundred
// thousand.
class RuleFinding {
 public:
  // `line` within 56 bits, as every line of a file is.
  RuleFinding(long line, RuleKind kind, int name, int detail)
      : line_and_kind_(static_cast<std::uint64_t>(std::int64_t{line}) << 8 |
                       static_cast<std::uint8_t>(kind)),
        name(name),
        detail(detail) {}
  long line() const { return static_cast<long>(static_cast<std::int64_t>(line_and_kind_) >> 8); }
  RuleKind kind() const { return static_cast<RuleKind>(line_and_kind_ & 0xFF); }

 private:
  std::uint64_t line_and_kind_;

 public:
  int name;  // the question's factor name (FindingTexts::names)
  // kAskedAgain: the branch, from 0; kCollapse: the question's threshold
  // (FindingTexts::thresholds); kRedundant: the conclusions
  // (Findings::results); kNoAnswer: its bounds (Findings::no_answers).
  int detail;
};

// The branch that numeric tests above leave no answer, and the texts of
// its question's threshold and of the bounds of the path
// (FindingTexts::thresholds).
struct NoAnswer {
  int branch = 0;  // 0: below the threshold, 1: at or above it
  int threshold = 0;
  int low = 0;
  int high = 0;
};

// The names and texts that the messages show.
struct FindingTexts {
  std::vector<std::string> names;       // factor names, as the questions give them
  std::vector<int> factors;             // by name: the factor it names
  std::vector<std::string> thresholds;  // thresholds' texts
  // The names of each factor's values, by factor number (empty for those
  // no finding shows).
  std::vector<std::vector<std::string>> values;
};

struct Findings {
  std::string rul;  // kbname.RUL
  // In the order of their lines. A deque: a large tree has a hundred
  // thousand, which a vector would copy as it grows.
  std::deque<RuleFinding> rules;
  std::vector<Finding> master;  // about the master file, after them
  FindingTexts texts;
  int result_factor = 0;
  std::vector<std::vector<int>> results;  // lists of conclusions, as value numbers
  std::vector<NoAnswer> no_answers;

  bool empty() const { return rules.empty() && master.empty(); }
  std::size_t size() const { return rules.size() + master.size(); }
};

// The kind's name, as a report shows it.
std::string_view kind_name(RuleKind kind);

// Writes the message of `f`, one of found.rules, piece by piece: put(text)
// for each piece, a std::string_view. The names and texts come from
// `shown`, found.texts or a copy of it made printable.
template <typename Put>
void put_message(const Findings& found, const FindingTexts& shown, const RuleFinding& f,
                 Put&& put) {
  using std::string_view;
  const string_view name = shown.names[static_cast<std::size_t>(f.name)];
  const auto threshold = [&](int n) -> string_view {
    return shown.thresholds[static_cast<std::size_t>(n)];
  };
  // A value's name, from 1; nullptr for a number without one.
  const auto value = [&](int factor, int number) -> const std::string* {
    const auto& values = shown.values[static_cast<std::size_t>(factor)];
    const auto n = static_cast<std::size_t>(number) - 1;
    return number >= 1 && n < values.size() ? &values[n] : nullptr;
  };
  switch (f.kind()) {
    case RuleKind::kAskedAgain: {
      const int factor = shown.factors[static_cast<std::size_t>(f.name)];
      put(name);
      put(string_view(" IS "));
      if (const std::string* v = value(factor, f.detail + 1)) {
        put(string_view(*v));
      } else {
        put(string_view("value "));
        put(string_view(std::to_string(f.detail + 1)));
      }
      put(string_view(": "));
      put(name);
      put(string_view(" is asked again on this path, and its first answer took another branch"));
      return;
    }
    case RuleKind::kNoAnswer: {
      const NoAnswer& no = found.no_answers[static_cast<std::size_t>(f.detail)];
      put(name);
      put(string_view(no.branch == 0 ? " < " : " >= "));
      put(threshold(no.threshold));
      put(string_view(": no answer reaches it below "));
      put(name);
      put(string_view(" >= "));
      put(threshold(no.low));
      put(string_view(" and "));
      put(name);
      put(string_view(" < "));
      put(threshold(no.high));
      return;
    }
    case RuleKind::kCollapse:
      put(name);
      put(string_view(" is tested against "));
      put(threshold(f.detail));
      put(string_view(" again on this path, so one side is empty"));
      return;
    case RuleKind::kRedundant: {
      put(string_view("every branch of the question on "));
      put(name);
      put(string_view(" concludes "));
      bool first = true;
      for (const int r : found.results[static_cast<std::size_t>(f.detail)]) {
        if (!first) put(string_view(" & "));
        first = false;
        const std::string* v = value(found.result_factor, r);
        put(v != nullptr ? string_view(*v) : string_view("no_data"));
      }
      put(string_view(", so the question can be removed"));
      return;
    }
  }
}

// The findings with their messages: those about the rule file in the
// order of their lines, then those about the master file.
std::vector<Finding> finding_list(const Findings& found);

}  // namespace kbcheck

#include "toprl/production_rules.h"

#include <cstdio>

#include "kbread/error_stop.h"
#include "kbread/limits.h"
#include "toprl/messages.h"

namespace toprl {
namespace {

using kbread::kNameLength;

Level& level(Translation& t, int k) {
  return t.levels[static_cast<std::size_t>(k) - 1];
}
const Level& level(const Translation& t, int k) {
  return t.levels[static_cast<std::size_t>(k) - 1];
}

// The name of level k in a condition: the 12-character field without a
// leading "#", trailing blanks kept, so that the condition starts in a fixed
// column.
std::string level_name(const Translation& t, int k) {
  const std::string& name = level(t, k).name;
  return !name.empty() && name[0] == '#' ? name.substr(1) : name;
}

// The result value of a result or continuation line: its last word without
// a leading "#", as the rule file gives it.
std::string result_value(const kbread::RuleReader& reader) {
  std::string value(reader.last_word());
  if (!value.empty() && value[0] == '#') value.erase(0, 1);
  return value;
}

// continuation-line = line with "&" ; each adds a conclusion to the rule.
void write_continuation_conclusions(Translation& t) {
  while (t.reader.is_continuation_line()) {
    t.out.line("AND    " + t.result_factor_name + " IS " + result_value(t.reader));
    t.reader.read_rule_line();
  }
}

// branch-line = question-line node | result-line { continuation-line }
// The branch belongs to a question at depth d + 1 (or to a single-branch
// question that took no level); its rules have levels 1 to d.
void walk_branch(Translation& t, int d, int nesting) {
  if (t.reader.is_question_line()) {
    parse_question(t, kbread::kQuestionStart);
    open_level(t, d + 1);
    walk_node(t, d + 1, nesting + 1);
    return;
  }
  write_rule(t, d, result_value(t.reader));
  t.reader.read_rule_line();
  write_continuation_conclusions(t);
}

}  // namespace

void write_rules_heading(Translation& t) {
  t.out.line("RULES FOR " + t.kbname + ";");
  t.out.line("");
  t.out.line("");
}

void open_root_question(Translation& t) {
  for (int i = 0; i < kbread::kHeadingLines; ++i) t.reader.read_rule_line();
  t.reader.read_rule_line();
  parse_question(t, kbread::kRootQuestionStart);
  open_level(t, 1);
}

void parse_question(Translation& t, int start) {
  t.reader.parse_question(start);
  // The shared lookup lets a missing "MEMO" pass (the memo's text key); a
  // question on it would name no factor at all. A name that was found lies
  // within the names area; the search for a missing one ends past it.
  const kbread::Question& question = t.reader.question();
  if (question.entry_offset > t.master.names_offset + t.master.names_size) {
    t.reader.console().write_line(std::string(kFactorNotFound) +
                                  std::string(kbread::trim_name(question.name)));
    kbread::error_stop(t.reader.console(), kFactorSpelling);
  }
}

void open_level(Translation& t, int k) {
  const kbread::Question& question = t.reader.question();
  if (t.levels.size() < static_cast<std::size_t>(k)) t.levels.resize(static_cast<std::size_t>(k));
  Level& entry = level(t, k);
  entry.name = question.name;
  entry.branch_count = t.master.value_count(question.factor);
  entry.is_choice = entry.branch_count != 0;
  if (!entry.is_choice) entry.branch_count = 2;
  entry.entry_offset = question.entry_offset;
  entry.threshold = 1.23;  // replaced by the test line's threshold before it is written
  entry.current_branch = 1;
  const auto factor = static_cast<std::size_t>(question.factor);
  if (t.used_factors.size() <= factor) t.used_factors.resize(factor + 1, false);
  t.used_factors[factor] = true;
}

// node = branch-line (with a branch marker) | branch-line { branch-line }
void walk_node(Translation& t, int d, int nesting) {
  t.reader.check_depth(nesting);
  t.reader.read_rule_line();
  if (t.reader.is_branch_line()) {
    // A single-branch question is not tested: it gives no condition, and a
    // question on its line takes over its depth.
    walk_branch(t, d - 1, nesting);
    return;
  }
  if (!level(t, d).is_choice) {
    level(t, d).threshold = t.reader.parse_threshold(kbread::kRuleThresholdLimits);
  }
  // Entry d stays in place while its branches are walked: deeper questions
  // only touch deeper entries (the table may grow, so no reference is kept).
  for (int k = 1; k <= level(t, d).branch_count; ++k) {
    level(t, d).current_branch = k;
    walk_branch(t, d, nesting);
  }
}

void write_rule(Translation& t, int d, const std::string& value) {
  ++t.rule_number;
  t.out.line("");
  t.out.line("RULE   " + t.result_factor_name + std::to_string(t.rule_number));
  for (int k = 1; k <= d; ++k) {
    t.out.line((k == 1 ? "IF     " : "AND    ") + level_name(t, k) + condition_text(t, k));
  }
  t.out.line("THEN   " + t.result_factor_name + " IS " + value);
}

std::string condition_text(const Translation& t, int k) {
  const Level& entry = level(t, k);
  if (entry.is_choice) {
    const std::string name = name_field(
        t.master, entry.entry_offset + static_cast<long>(kNameLength) * entry.current_branch);
    const std::size_t blank = name.find(' ');
    // The value name up to and including its first blank; a name that
    // fills all 12 characters is taken whole.
    return "IS " + (blank == std::string::npos ? name : name.substr(0, blank + 1));
  }
  return (entry.current_branch == 1 ? "< " : ">= ") + format_threshold(entry.threshold);
}

std::string format_threshold(double threshold) {
  const int length = std::snprintf(nullptr, 0, "%.2f", threshold);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.2f", threshold);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace toprl

#include "toprl/production_rules.h"

#include <algorithm>
#include <charconv>

#include "kbread/error_stop.h"
#include "kbread/limits.h"
#include "kbread/messages.h"
#include "kbread/names.h"
#include "kbread/output_line.h"
#include "kbread/threshold.h"

namespace toprl {
namespace {

Level& level(Translation& t, int k) {
  return t.levels[static_cast<std::size_t>(k) - 1];
}
const Level& level(const Translation& t, int k) {
  return t.levels[static_cast<std::size_t>(k) - 1];
}

// Level k changed: the condition lines from k on must be made again.
void level_changed(Translation& t, int k) {
  if (t.path_valid >= k) t.path_valid = k - 1;
}

// The name of level k in a condition: the 12-character field without a
// leading "#", trailing blanks kept, so that the condition starts in a fixed
// column.
std::string_view level_name(const Translation& t, int k) {
  return kbread::without_hash(level(t, k).node.name);
}

// The condition lines of levels 1 to d, each ended by CR LF: the lines
// kept from the rules before, and the stale ones made again.
std::string_view path_lines(Translation& t, int d) {
  const auto end_of = [&](int k) {
    return k == 0 ? 0 : t.path_ends[static_cast<std::size_t>(k) - 1];
  };
  if (t.path_valid < d) {
    t.path_ends.resize(std::max(t.path_ends.size(), static_cast<std::size_t>(d)));
    t.path_text.resize(end_of(t.path_valid));
    for (int k = t.path_valid + 1; k <= d; ++k) {
      t.path_text += k == 1 ? "IF     " : "AND    ";
      t.path_text += level_name(t, k);
      t.path_text += condition_text(t, k);
      t.path_text += "\r\n";
      t.path_ends[static_cast<std::size_t>(k) - 1] = t.path_text.size();
    }
    t.path_valid = d;
  }
  return std::string_view(t.path_text).substr(0, end_of(d));
}

// The result value of a result or continuation line: its last word without
// a leading "#", as the rule file gives it.
std::string_view result_value(const kbread::RuleReader& reader) {
  return kbread::without_hash(reader.last_word());
}

// continuation-line = line with "&" ; each adds a conclusion to the rule.
void write_continuation_conclusions(Translation& t) {
  while (t.reader.is_continuation_line()) {
    kbread::write_line(t.out, {"AND    ", t.result_factor_name, " IS ", result_value(t.reader)});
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
  kbread::write_line(t.out, {"RULES FOR ", t.kbname, ";"});
  kbread::write_line(t.out);
  kbread::write_line(t.out);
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
  if (question.entry_offset > t.master.names_bound()) {
    t.console.write_line(std::string(kbread::kFactorNotFound) +
                         t.console.shown_in_message(kbread::trim_name(question.name)));
    kbread::error_stop(t.console, kbread::kFactorSpelling);
  }
}

void open_level(Translation& t, int k) {
  if (t.levels.size() < static_cast<std::size_t>(k)) t.levels.resize(static_cast<std::size_t>(k));
  Level& entry = level(t, k);
  entry.node = t.reader.question_record();
  // Unlike a node record (0), a level starts with the threshold 1.23; a
  // test line's threshold replaces it before any rule shows it.
  entry.node.threshold = 1.23;
  entry.current_branch = 1;
  level_changed(t, k);
  const auto factor = static_cast<std::size_t>(t.reader.question().factor);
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
  if (!level(t, d).node.is_choice) {
    level(t, d).node.threshold = t.reader.parse_threshold(kbread::kRuleThresholdLimits);
  }
  // Entry d stays in place while its branches are walked: deeper questions
  // only touch deeper entries (the table may grow, so no reference is kept).
  for (int k = 1; k <= level(t, d).node.branch_count; ++k) {
    level(t, d).current_branch = k;
    level_changed(t, d);
    walk_branch(t, d, nesting);
  }
}

void write_rule(Translation& t, int d, std::string_view value) {
  ++t.rule_number;
  char number[12];
  const auto written = std::to_chars(number, number + sizeof number, t.rule_number);
  kbread::write_line(t.out);
  kbread::write_line(t.out,
                     {"RULE   ", t.result_factor_name,
                      std::string_view(number, static_cast<std::size_t>(written.ptr - number))});
  kbread::write_pieces(t.out, {path_lines(t, d)});
  kbread::write_line(t.out, {"THEN   ", t.result_factor_name, " IS ", value});
}

std::string condition_text(Translation& t, int k) {
  const Level& entry = level(t, k);
  const kbread::NodeRecord& node = entry.node;
  if (node.is_choice) {
    const std::vector<std::string>& conditions =
        t.choice_conditions.of(node.entry_offset, node.branch_count, [&](int v) {
          const std::string name = t.master.name_at(kbread::value_field(node.entry_offset, v), ' ');
          const std::size_t blank = name.find(' ');
          // The value name up to and including its first blank; a name
          // that fills all 12 characters is taken whole.
          return "IS " + (blank == std::string::npos ? name : name.substr(0, blank + 1));
        });
    return conditions[static_cast<std::size_t>(entry.current_branch)];
  }
  return (entry.current_branch == 1 ? "< " : ">= ") + kbread::threshold_text(node.threshold);
}

}  // namespace toprl

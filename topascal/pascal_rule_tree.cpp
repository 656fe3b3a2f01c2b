#include "topascal/pascal_rule_tree.h"

#include <string>
#include <string_view>
#include <vector>

#include "kbread/limits.h"
#include "kbread/names.h"
#include "kbread/output_line.h"
#include "kbread/threshold.h"

namespace topascal {
namespace {

using kbread::AskedSet;
using kbread::RuleReader;

kbread::Blanks blanks(int count) {
  return kbread::blanks(static_cast<std::size_t>(count));
}

// Writes pieces of a line without ending it. Both writers are in line,
// like kbread::write_line, so that the pieces and their sizes are known
// where the line is written.
[[gnu::always_inline]] inline void put(Translation& t,
                                       std::initializer_list<kbread::Piece> pieces) {
  if (t.writing) kbread::write_pieces(t.out, pieces);
}

// Writes one output line made of the pieces, in order.
[[gnu::always_inline]] inline void put_line(Translation& t,
                                            std::initializer_list<kbread::Piece> pieces) {
  if (t.writing) kbread::write_line(t.out, pieces);
}

// A factor's text or its value's text (by number) as a comment.
void put_factor_text(Translation& t, std::string_view factor, int key2, int indent) {
  if (t.writing) t.text.write_factor_text(factor, key2, indent);
}

// The same for the factor of a question, whose lookup it already holds.
void put_question_text(Translation& t, const kbread::Question& question, int key2, int indent) {
  if (t.writing && t.include_text && question.named)
    t.text.write_text_block(question.factor, key2, indent);
}

// The conditions of choice record n's branches, from 1 (" = X_v then" for
// the first, "else if _X = X_v then" for the others).
const std::vector<std::string>& choice_conditions(Translation& t, int n) {
  const RuleReader& r = t.reader;
  return t.choice_conditions.of(r.node(n).entry_offset, r.node(n).branch_count, [&](int k) {
    const std::string id = r.factor_identifier(n);
    const std::string value = r.value_identifier(n, k);
    return k == 1 ? " = " + id + "_" + value + " then"
                  : "else if _" + id + " = " + id + "_" + value + " then";
  });
}

// Ends the line of a node's branch k with its condition: after "if _" and
// the identifier for k = 1, after the indent for the branches after it. It
// is written whole, however long the threshold's digits make it.
// `conditions` are a choice node's; `threshold` is a numeric node's, as
// its text.
void write_condition(Translation& t, int k, std::string_view id,
                     const std::vector<std::string>* conditions, std::string_view threshold) {
  if (!t.writing) return;
  if (conditions != nullptr) return put_line(t, {(*conditions)[static_cast<std::size_t>(k)]});
  if (k == 1) return put_line(t, {" < ", threshold, " then"});
  put_line(t, {"else if _", id, " >= ", threshold, " then"});
}

// leaf = result-line { continuation-line }
// One procedure call per result; then the first result becomes the
// function's value, or a chained first result calls its procedure.
void write_leaf(Translation& t, int level) {
  RuleReader& r = t.reader;
  if (!t.writing) {
    do {
      r.read_rule_line();
    } while (r.is_continuation_line());
    return;
  }
  const kbread::Blanks margin = blanks(level);
  const std::string first_word(r.last_word());
  const bool chains = first_word.starts_with('#');
  const std::string_view first = kbread::without_hash(first_word);

  t.text.write_result_texts(first_word, level, true);
  put_line(t, {margin, t.result_call, first, "); {procedure call}"});
  r.read_rule_line();
  while (r.is_continuation_line()) {
    const std::string_view word = r.last_word();
    t.text.write_result_texts(word, level, false);
    put_line(t, {margin, t.result_call, kbread::without_hash(word), "); {procedure call}"});
    r.read_rule_line();
  }
  if (chains) {
    put_line(t, {margin, "__", first, "; {chain to procedure}"});
  } else {
    put_line(t, {margin, t.kbname, ":= ", first, ";"});
  }
}

// A question line opens the node that follows it.
void open_question(RuleReader& r) {
  r.parse_question(kbread::kQuestionStart);
  r.open_node();
}

}  // namespace

// rule file = heading heading heading root-line node
void write_rules(Translation& t) {
  RuleReader& r = t.reader;
  r.restart();
  for (int i = 0; i < kbread::kHeadingLines + 1; ++i) r.read_rule_line();
  t.result_call = t.result_factor_name + "(";
  put_line(t, {"BEGIN"});
  put_factor_text(t, "MEMO", 0, 1);
  r.parse_question(kbread::kRootQuestionStart);
  r.open_node();
  write_node(t, 1, AskedSet{});
  put_line(t, {"END;"});
}

// node = branch-line                   (a single-branch node)
//      | branch-line { branch-line }   (a test node, one line per branch)
void write_node(Translation& t, int level, AskedSet asked) {
  RuleReader& r = t.reader;
  r.check_depth((level - 1) / kLevelStep + 1);
  const int n = r.node_count();
  const kbread::Question factor = r.question();
  const kbread::Blanks margin = blanks(level);
  const std::string id = r.factor_identifier(n);

  if (asked.is_set(factor.factor)) {
    put_question_text(t, factor, 0, level);
    put_line(t, {margin, "_", id, " := ", id, "; {function call}"});
    asked.clear(factor.factor);
  }
  r.read_rule_line();

  if (r.is_branch_line()) {
    // No test of the factor and no branch number: no value text either.
    if (r.is_question_line()) {
      open_question(r);
      write_node(t, level + kLevelStep, asked);
    } else {
      write_leaf(t, level + kLevelStep);
    }
    return;
  }

  put(t, {margin, "if _", id});
  r.read_threshold(n, kbread::kPascalThresholdLimits);
  const int branch_count = r.node(n).branch_count;
  const std::vector<std::string>* conditions =
      t.writing && r.node(n).is_choice ? &choice_conditions(t, n) : nullptr;
  // A numeric node's threshold, written in both its branches' conditions.
  const std::string threshold = t.writing && !r.node(n).is_choice
                                    ? kbread::threshold_text(r.node(n).threshold)
                                    : std::string();
  for (int k = 1; k <= branch_count; ++k) {
    if (k > 1) put(t, {margin});
    write_condition(t, k, id, conditions, threshold);
    const bool asks = r.is_question_line();
    if (asks) open_question(r);
    put_line(t, {margin, "  begin"});
    put_question_text(t, factor, k, level + kLevelStep);
    if (asks) {
      write_node(t, level + kLevelStep, asked);
    } else {
      write_leaf(t, level + kLevelStep);
    }
    put_line(t, {margin, "  end"});
  }
}

}  // namespace topascal

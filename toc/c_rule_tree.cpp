#include "toc/c_rule_tree.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "kbread/limits.h"

namespace toc {
namespace {

// Nesting adds this many blanks; a branch's braces stand halfway.
constexpr int kIndentStep = 4;
constexpr int kBraceIndent = 2;
constexpr int kRootIndent = 1;

std::string blanks(int indent) { return std::string(static_cast<std::size_t>(indent), ' '); }

// The result identifier: result_factor_name without a leading "#".
std::string result_identifier(const Translation& t) {
  std::string_view name = t.result_factor_name;
  if (!name.empty() && name[0] == '#') name.remove_prefix(1);
  return std::string(name);
}

std::string without_hash(std::string word) {
  if (!word.empty() && word[0] == '#') word.erase(0, 1);
  return word;
}

// result-line = last-word { continuation-line }, at indent I; `key2` is the
// number of the tested factor's value, which a single-branch node has not.
// `factor_name` is the tested factor's 12-character name.
void write_result_branch(Translation& t, int indent, const std::string& factor_name,
                         std::optional<int> key2) {
  const std::string margin = blanks(indent);
  const std::string result = result_identifier(t);
  const std::string word = t.reader.last_word();
  std::string value = word;
  std::string chained;  // the routine a chained result hands over to
  if (!word.empty() && word[0] == '#') {
    chained = "_" + word.substr(1);
    value = word.substr(1);
  }
  if (key2) t.text.write_factor_text(factor_name, *key2, indent);
  t.text.write_factor_text(t.result_factor_name, 0, indent);
  t.text.write_value_text(t.result_factor_name, word, indent);
  t.out.line(margin + "_" + result + "(" + value + ");");
  const std::string first = value;

  t.reader.read_rule_line();
  while (t.reader.is_continuation_line()) {
    const std::string further = t.reader.last_word();
    t.text.write_value_text(t.result_factor_name, further, indent);
    t.out.line(margin + "_" + result + "(" + without_hash(further) + ");");
    t.reader.read_rule_line();
  }
  if (!chained.empty()) {
    t.out.line(margin + "return(" + chained + "());");
  } else {
    t.out.line(margin + "return(" + first + ");");
  }
}

// A branch of a test node on the current rule line: a further question or a
// result, in braces.
void write_test_branch(Translation& t, int indent, const std::string& factor_name, int k,
                       const kbread::AskedSet& asked, int depth) {
  const int inner = indent + kIndentStep;
  if (t.reader.is_question_line()) {
    t.reader.parse_question(kbread::kQuestionStart);
    t.reader.open_node();
    t.out.line(blanks(indent + kBraceIndent) + "{");
    t.text.write_factor_text(factor_name, k, inner);
    write_node(t, inner, asked, depth + 1);
  } else {
    t.out.line(blanks(indent + kBraceIndent) + "{");
    write_result_branch(t, inner, factor_name, k);
  }
  t.out.line(blanks(indent + kBraceIndent) + "}");
}

}  // namespace

std::string threshold_text(double threshold) {
  const int size = std::snprintf(nullptr, 0, "%.2f", threshold);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.2f", threshold);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

std::string condition_text(const Translation& t, int n, int k) {
  const kbread::NodeRecord& node = t.reader.node(n);
  const std::string x = t.reader.factor_identifier(n);
  if (node.is_choice) {
    const std::string test = x + "_" + t.reader.value_identifier(n, k) + ")";
    return k == 1 ? " == " + test : "else if (" + x + " == " + test;
  }
  const std::string threshold = threshold_text(node.threshold);
  return k == 1 ? " < " + threshold + ")" : "else if (" + x + " >= " + threshold + ")";
}

void write_rule_tree(Translation& t) {
  for (int i = 0; i <= kbread::kHeadingLines; ++i) t.reader.read_rule_line();
  const kbread::AskedSet asked;
  t.text.write_factor_text("MEMO", 0, kRootIndent);
  t.reader.parse_question(kbread::kRootQuestionStart);
  t.reader.open_node();
  write_node(t, kRootIndent, asked, 1);
  t.out.line("}");
}

// node = branch-line (single branch: the line has a branch marker)
//      | branch-line { branch-line } (a test, one line per branch)
void write_node(Translation& t, int indent, kbread::AskedSet asked, int depth) {
  t.reader.check_depth(depth);
  const int record = t.reader.node_count();
  const kbread::Question question = t.reader.question();
  const std::string margin = blanks(indent);

  if (asked.is_set(question.factor)) {
    t.text.write_factor_text(question.name, 0, indent);
    if (t.include_calls) {
      const std::string x = t.reader.factor_identifier(record);
      t.out.line(margin + x + " =  _" + x + "();");
    }
    asked.clear(question.factor);
  }

  t.reader.read_rule_line();
  if (t.reader.is_branch_line()) {
    if (t.reader.is_question_line()) {
      t.reader.parse_question(kbread::kQuestionStart);
      t.reader.open_node();
      write_node(t, indent + kIndentStep, asked, depth + 1);
    } else {
      write_result_branch(t, indent + kIndentStep, question.name, std::nullopt);
    }
    return;
  }

  t.out.write(margin + "if (" + t.reader.factor_identifier(record));
  t.reader.read_threshold(record, kbread::kCThresholdLimits);
  const int branches = t.reader.node(record).branch_count;
  for (int k = 1; k <= branches; ++k) {
    if (k > 1) t.out.write(margin);
    t.out.line(condition_text(t, record, k));
    write_test_branch(t, indent, question.name, k, asked, depth);
  }
}

}  // namespace toc

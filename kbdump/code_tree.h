// The tree as the code of today's languages holds it: a table of nodes in
// the order their questions close, so that a node's branches are written
// before it and the root comes last; each leaf's conclusions once, each
// threshold once. A program then follows the table instead of running
// code of the tree's own shape: no generated function grows with the tree.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kbdump/formats.h"
#include "kbdump/knowledge_base.h"

namespace kbdump {

// A node's test: a choice among its factor's values, or the factor asked
// alone on a single branch, or (from 0) the threshold of that number.
inline constexpr int kChoiceTest = -1;
inline constexpr int kSingleTest = -2;

// A branch: from 0 the number of a node, below 0 leaf -(1 + branch).
struct CodeNode {
  int factor = 0;
  int test = kChoiceTest;
  std::vector<long> branches;
};

struct CodeTree {
  std::vector<std::string> thresholds;           // as kbconsult compares them ("0.70")
  std::vector<std::vector<std::string>> leaves;  // conclusions as kbconsult writes them
  long nodes = 0;                                // the root is node nodes - 1
};

// Walks the tree of `d`, calling `write` for each node with its number, in
// the table's order.
CodeTree walk_code_tree(Dump& d, const std::function<void(const CodeNode&, long)>& write);

// Walks the tree of `d`, writing each node as a line of numbers: the
// factor's place (`place`, by factor number), the test and the branches.
CodeTree write_node_lines(Dump& d, console::LineWriter& out, const std::vector<int>& place);

// Appends the number's decimal digits.
void append_number(std::string& text, long number);

// The lines of a piece of code kept as one text (a runtime), each written
// with its line end.
void write_code_lines(console::LineWriter& out, std::string_view code);

// The factors that answers name, by number: those before the result
// factor, as kbconsult takes answers. (A question on an entry beyond the
// result factor stops the code's decision with an error.)
std::vector<int> asked_factors(const KnowledgeBase& kb);

}  // namespace kbdump

namespace kbdump {

// A string literal of code page 437 text that JavaScript, JSON and Python
// read alike: ASCII only, every other character, each control byte, '<'
// (so that no "</script>" closes a page's script) and '>' as \uXXXX.
std::string code_string(std::string_view text);
// The lines of a text as a list of such strings ("[...]"); `none` when
// there is no text.
std::string code_text(const Text* text, std::string_view none);

}  // namespace kbdump

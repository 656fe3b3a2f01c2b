// Test vectors of a knowledge base, made from its rule tree: for each leaf
// that some answers reach, the answers along its path; for each numeric
// test on that path, the answers exactly at its threshold, 0.01 below and
// 0.01 above it. Each row holds what the tree concludes for its answers.
#pragma once

#include <string>
#include <vector>

#include "kbconsult/rule_tree.h"

namespace kbconsult {

// One row: "<exit status>\t<conclusions, blank-separated>\t<FACTOR=VALUE>..."
// with the answers in the order a consultation asks them; a factor that
// the row does not fix has its first value, or 0 for a numeric factor.
// Rows come in the order of the leaves, each once.
std::vector<std::string> make_vectors(const kbread::MasterFile& master, const RuleTree& tree);

// A conclusion as a consultation shows it: a chained result without its "#".
std::string shown_value(const std::string& value);

}  // namespace kbconsult

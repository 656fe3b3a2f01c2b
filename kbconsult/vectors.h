// Test vectors of a knowledge base, made from its rule tree: for each leaf
// that some answers reach, the answers along its path; for each numeric
// test on that path, the answers exactly at its threshold, 0.01 below and
// 0.01 above it. Each row holds what the tree concludes for its answers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kbconsult/rule_tree.h"

namespace kbconsult {

// One row: "<exit status>\t<conclusions, blank-separated>\t<FACTOR=VALUE>..."
// with the answers in the order a consultation asks them; a factor that
// the row does not fix has its first value, or 0 for a numeric factor.
// A name in a row is written so that the row stays one line of fields and
// reads back (see read_row_name): a backslash as "\\", and a control byte
// (below 32, 127), "=" and a first or last blank as "\xNN".
using RowSink = std::function<void(const std::string& row)>;

// Writes the rows as they are found, in the order of the leaves: first a
// leaf's own rows (its path, then each threshold on it from its three
// sides), each once. A row that reaches another leaf is left to that
// leaf when that leaf's own rows hold it; otherwise it is written where it
// is found, so such a row, when the rows of several leaves reach it, may
// come again. Memory stays bounded by the depth of the tree, whatever the
// number of rows (which grows with the number of leaves times the numeric
// questions on their paths).
void write_vectors(const kbread::MasterFile& master, const RuleTree& tree,
                   const RowSink& write_row);

// The rows of write_vectors, in memory.
std::vector<std::string> make_vectors(const kbread::MasterFile& master, const RuleTree& tree);

// A name in a row, and the bytes it stands for: "\xNN" for the byte NN,
// "\\" for a backslash, any other byte for itself.
std::string row_name(std::string_view bytes);
std::string read_row_name(std::string_view text);

// A conclusion as a consultation shows it: a chained result without its "#".
std::string shown_value(const std::string& value);

}  // namespace kbconsult

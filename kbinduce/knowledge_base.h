// The induced tree as a knowledge base: its description (the language of
// kbtools-kb(5)), which kbbuild's own building step turns into the two
// files, both or neither.
#pragma once

#include <cstddef>
#include <string>

#include "kbinduce/examples.h"
#include "kbinduce/learner.h"

namespace kbinduce {

// The master file's size for these factors: a header of 128 bytes and 12
// bytes a name; the texts are empty.
std::size_t master_size(const Examples& examples);

// The description: the factors in the table's order, the result factor
// last, and the tree. A tree that is one leaf asks the first factor in a
// single-branch node, since the rule file's tree begins with a question.
std::string describe(const Examples& examples, const Tree& tree, const std::string& source);

// Builds kbname.KBM and kbname.RUL in the current directory from the
// description, as kbbuild builds them. Returns kbbuild's exit status.
int build_knowledge_base(const std::string& description, const std::string& kbname);

}  // namespace kbinduce

// The second half of the generated C file: the body of the main function,
// the rule tree as nested if / else-if statements, with the calls of the
// factor functions where a factor is first asked on a path, the result
// calls and returns, and the knowledge base's texts as comments.
#pragma once

#include <string>

#include "kbread/rule_file.h"
#include "toc/translation.h"

namespace toc {

// One full pass over the rule file from its first line: the tree and the
// main function's closing brace.
void write_rule_tree(Translation& t);

// Writes the node of the current question (node record node_count()),
// recursively; `asked` is this node's own copy. `depth` counts the nesting.
void write_node(Translation& t, int indent, kbread::AskedSet asked, int depth);

}  // namespace toc

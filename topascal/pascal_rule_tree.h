// The generated function's statement part: "BEGIN", the memo, the rule tree
// as nested if-statements, "END;". One recursive call per question of the
// rule file; the node table is filled on the way.
#pragma once

#include "kbread/rule_file.h"
#include "topascal/translation.h"

namespace topascal {

// Each question nested in a branch is indented this much deeper.
inline constexpr int kLevelStep = 4;

// One pass over the rule file, from its first line to the end of the root
// question's tree.
void write_rules(Translation& translation);

// Writes the question of the node table's last record, at `level` blanks.
// On return the rule line holds the first line its tree did not consume.
void write_node(Translation& translation, int level, kbread::AskedSet asked);

}  // namespace topascal

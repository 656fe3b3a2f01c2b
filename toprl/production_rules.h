// The rule emitter: walks the rule tree once and writes one numbered
// production rule per leaf. A rule's conditions are the branches taken at
// the tested questions on the way from the root to the leaf, in that order;
// its conclusions are the leaf's results.
#pragma once

#include <string>
#include <string_view>

#include "toprl/translation.h"

namespace toprl {

// "RULES FOR <kbname>;" and two empty lines.
void write_rules_heading(Translation& t);

// Reads the three heading lines and the root question line, takes the root
// question and makes it entry 1 of the level table.
void open_root_question(Translation& t);

// Takes the current question from the rule line (a question line's factor
// after position `start`). Every name is looked up, MEMO included: a name
// that the master file lacks stops the run.
void parse_question(Translation& t, int start);

// Fills entry k of the level table from the current question and marks its
// factor used.
void open_level(Translation& t, int k);

// Walks the subtree of the question at depth d (entry d is filled); `nesting`
// counts the questions open on the path, tested or not. On return the rule
// line holds the first line that the subtree did not consume.
void walk_node(Translation& t, int d, int nesting);

// Writes the rule of a leaf whose conditions are levels 1 to d (none when d
// is 0) and whose first conclusion is `value`.
void write_rule(Translation& t, int d, std::string_view value);

// The condition of level k: "IS " and the value name up to its first blank,
// or "< " / ">= " and the threshold with two decimals.
std::string condition_text(Translation& t, int k);

}  // namespace toprl

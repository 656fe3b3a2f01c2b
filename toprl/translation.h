// The state of one fendwyn run, shared by the rule emitter and the factor
// listing: the loaded master file, the rule reader, the output, the level
// table and the marks of the factors the rules ask about.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/master_file.h"
#include "kbread/rule_file.h"
#include "kbread/translation.h"

namespace toprl {

// One entry of the level table: the node record of the question asked at
// one depth of the path from the root to the rule line being read, and the
// branch being walked there.
struct Level {
  kbread::NodeRecord node;
  int current_branch = 0;  // value number, or 1 (below) / 2 (at or above)
};

struct Translation : kbread::Translation {
  using kbread::Translation::Translation;

  // Entry k of the level table is levels[k - 1]. Entries past the current
  // depth keep what an earlier subtree left there and are never read; the
  // table grows with the tree, which the reader's nesting limit bounds.
  std::vector<Level> levels;
  int rule_number = 0;
  std::vector<bool> used_factors;  // by factor number: a question named it

  // Every rule repeats the conditions of its path: the condition lines of
  // levels 1 to path_valid, each ended by CR LF, are kept in path_text
  // (level k's line ends at path_ends[k - 1]) and written as they stand.
  // Changing level k makes the lines from k on stale.
  std::string path_text;
  std::vector<std::size_t> path_ends;
  int path_valid = 0;
};

}  // namespace toprl

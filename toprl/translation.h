// The state of one fendwyn run, shared by the rule emitter and the factor
// listing: the loaded master file, the rule reader, the output, the level
// table and the marks of the factors the rules ask about.
#pragma once

#include <string>
#include <vector>

#include "console/text_file.h"
#include "kbread/master_file.h"
#include "kbread/rule_file.h"

namespace toprl {

// One entry of the level table: the question asked at one depth of the
// path from the root to the rule line being read.
struct Level {
  std::string name;  // the factor name from the question line, 12 characters
  int branch_count = 0;
  bool is_choice = false;
  long entry_offset = 0;
  double threshold = 0;
  int current_branch = 0;  // value number, or 1 (below) / 2 (at or above)
};

struct Translation {
  Translation(const kbread::MasterFile& master, kbread::RuleReader& reader,
              console::LineWriter& out, std::string kbname)
      : master(master), reader(reader), out(out), kbname(std::move(kbname)) {}

  const kbread::MasterFile& master;
  kbread::RuleReader& reader;
  console::LineWriter& out;
  std::string kbname;
  std::string result_factor_name;  // without trailing blanks; a leading "#" stays
  // Entry k of the level table is levels[k - 1]. Entries past the current
  // depth keep what an earlier subtree left there and are never read; the
  // table grows with the tree, which the reader's nesting limit bounds.
  std::vector<Level> levels;
  int rule_number = 0;
  std::vector<bool> used_factors;  // by factor number: a question named it
};

// The 12-byte name field at an offset of the master image, as stored;
// bytes that lie outside the image read as blanks.
std::string name_field(const kbread::MasterFile& master, long offset);

}  // namespace toprl

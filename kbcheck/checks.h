// The defects of one knowledge base, found on its rule tree and its master
// file: branches no answer reaches, questions whose branches all conclude
// alike, values never concluded, factors never asked, values named twice,
// names that keep the generated code from compiling, and thresholds that
// collapse.
#pragma once

#include <string>
#include <vector>

#include "kbcheck/reading.h"

namespace kbcheck {

struct Finding {
  std::string file;  // kbname.RUL or kbname.KBM
  long line = 0;     // in the rule file; 0 for a finding about the master file
  std::string kind;
  std::string message;
};

// Findings about the rule file in the order of its lines, then those about
// the master file.
std::vector<Finding> check_kb(const LoadedKb& kb);

}  // namespace kbcheck

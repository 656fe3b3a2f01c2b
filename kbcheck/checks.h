// The defects of one knowledge base, found on its rule tree and its master
// file: branches no answer reaches, questions whose branches all conclude
// alike, values never concluded, factors never asked, values named twice,
// names that keep the generated code from compiling, and thresholds that
// collapse.
#pragma once

#include <string>
#include <vector>

#include "kbcheck/findings.h"
#include "kbcheck/reading.h"

namespace kbcheck {

// Findings about the rule file in the order of its lines, then those about
// the master file. The rule file is read once, at its first line, without
// keeping its tree: memory grows with the depth of the tree, not its size.
// A fault of the files stops the run through the reader's error stop.
std::vector<Finding> check_rules(console::Console& errors, const std::string& kbname,
                                 const kbread::MasterFile& master, console::TextFileReader& rules);
// The same for kbname.KBM and kbname.RUL.
std::vector<Finding> check_kb(console::Console& errors, const std::string& kbname);
// The same findings as records, their messages not yet made.
Findings find_defects(console::Console& errors, const std::string& kbname,
                      const kbread::MasterFile& master, console::TextFileReader& rules);
Findings find_defects(console::Console& errors, const std::string& kbname);

}  // namespace kbcheck

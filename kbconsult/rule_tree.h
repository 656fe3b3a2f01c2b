// The rule tree of a knowledge base held in memory, read once with the
// shared rule reader, so that every fault of the files is reported before
// anything is asked, and a consultation can follow one path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbconsult/decimal.h"
#include "kbread/master_file.h"

namespace kbconsult {

struct Branch {
  int child = -1;                    // the node of a question line, or -1
  std::vector<std::string> results;  // a result line's values ("#" kept)
  std::vector<int> result_numbers;   // their value numbers in the result factor
  long line = 0;                     // of the question line or the first result line
};

struct Node {
  int factor = 0;
  long entry_offset = 0;  // of the factor's entry in the master image
  std::string name;       // the factor's name without trailing blanks
  bool is_choice = false;
  bool single = false;               // a single-branch node: its factor is asked, not tested
  std::string threshold_text;        // a numeric test's threshold as the translations write it
  std::optional<Decimal> threshold;  // the same, read once
  std::vector<Branch> branches;
  long line = 0;  // of the question line in the rule file
};

struct RuleTree {
  std::vector<Node> nodes;  // nodes[0] is the root question
  int result_factor = 0;
  long result_entry_offset = 0;
  std::string result_name;  // without trailing blanks, "#" kept
};

// Reads the whole tree from the rule file at its first line. An unknown
// factor or result value, an unreadable threshold or too deep a nesting
// stops the run through the reader's error stop.
RuleTree read_rule_tree(const kbread::MasterFile& master, console::Console& console,
                        console::TextFileReader& rule_file);

}  // namespace kbconsult

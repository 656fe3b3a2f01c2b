// What an edit changed in a knowledge base: the regions of answers whose
// conclusions differ between two knowledge bases (the intersections of the
// paths of the two trees), and the factors and values added or removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbdiff/compact_tree.h"
#include "kbread/master_file.h"

namespace kbdiff {

struct Region {
  std::vector<std::string> conditions;  // "purpose IS car", "income < 20000.00"
  std::vector<std::string> example;     // "purpose=car", "income=19999.99"
  std::vector<std::string> old_results;
  std::vector<std::string> new_results;
};

struct Difference {
  std::vector<std::string> changes;  // "factor added: F", "value removed: F = v"
  std::vector<Region> regions;
};

// How two knowledge bases are compared. The joint form (kbdiff's) reads
// the bytes that the rule files have in common once and walks both trees
// together, passing over subtrees that are the same in both; the plain
// form reads each rule file whole and walks the new tree from its root at
// every leaf of the old one. Both give the same difference.
struct Method {
  bool joint = true;
  // What the rule files have in common (see read_tree_pair): bytes above 0
  // only where the master files are the same bytes. The plain form reads
  // the files apart whatever it says.
  CommonLines common{};
  std::uint64_t size_hint = 0;  // the old rule file's size, 0 when unknown
};

// Reads the two rule files (each at its first line) into compact trees and
// compares them; a fault of the files stops the run through the reader's
// error stop.
Difference diff_rules(console::Console& errors, const kbread::MasterFile& old_master,
                      console::TextFileReader& old_rules, const kbread::MasterFile& new_master,
                      console::TextFileReader& new_rules, const Method& method = {});
// The same for OLD.KBM and OLD.RUL, NEW.KBM and NEW.RUL, in the joint form
// with the bytes the files have in common.
Difference diff_files(console::Console& errors, const std::string& old_kb,
                      const std::string& new_kb);

// How many bytes two files have in common from the offsets on: kAllBytes
// when they are one file read from the same offset or the same bytes to
// their ends; 0 when either cannot be read.
std::uint64_t bytes_in_common(const std::string& first, const std::string& second,
                              std::uint64_t first_from = 0, std::uint64_t second_from = 0);
// What two rule files have in common after their heading lines; nothing
// when either cannot be read.
CommonLines rules_in_common(const std::string& old_rules, const std::string& new_rules);

// The report, one line each (text) or one JSON document.
std::vector<std::string> report_lines(const Difference& difference, bool json);

}  // namespace kbdiff

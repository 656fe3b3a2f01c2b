// What an edit changed in a knowledge base: the regions of answers whose
// conclusions differ between two knowledge bases (the intersections of the
// paths of the two trees), and the factors and values added or removed.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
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

// Reads the two rule files (each at its first line) into compact trees and
// compares them; a fault of the files stops the run through the reader's
// error stop.
Difference diff_rules(console::Console& errors, const kbread::MasterFile& old_master,
                      console::TextFileReader& old_rules, const kbread::MasterFile& new_master,
                      console::TextFileReader& new_rules);
// The same for OLD.KBM and OLD.RUL, NEW.KBM and NEW.RUL.
Difference diff_files(console::Console& errors, const std::string& old_kb,
                      const std::string& new_kb);

// The report, one line each (text) or one JSON document.
std::vector<std::string> report_lines(const Difference& difference, bool json);

}  // namespace kbdiff

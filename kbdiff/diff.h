// What an edit changed in a knowledge base: the regions of answers whose
// conclusions differ between two knowledge bases (the intersections of the
// paths of the two trees), and the factors and values added or removed.
#pragma once

#include <string>
#include <vector>

#include "kbcheck/reading.h"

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

Difference diff_kbs(const kbcheck::LoadedKb& old_kb, const kbcheck::LoadedKb& new_kb);

// The report, one line each (text) or one JSON document.
std::vector<std::string> report_lines(const Difference& difference, bool json);

}  // namespace kbdiff

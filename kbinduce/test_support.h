// Tables of examples for the tests, from comma-delimited text.
#pragma once

#include <numeric>
#include <string>
#include <vector>

#include "kbinduce/examples.h"
#include "kbinduce/learner.h"

namespace kbinduce {

inline Examples examples_from(const std::string& csv, const std::string& result,
                              TableOptions options = {}) {
  // options is this function's own copy, so the caller's keeps its result while this one is
  // overwritten.
  options.result = result;
  auto rows = csv_rows(memory_source(csv));
  std::vector<Finding> findings;
  // The findings are dropped here; a test that checks them has to call read_examples itself.
  return read_examples(*rows, options, false, findings);
}

// Three rows give {0, 1, 2}; no rows give an empty vector.
inline std::vector<std::uint32_t> every_row(const Examples& examples) {
  std::vector<std::uint32_t> rows(examples.rows);
  std::iota(rows.begin(), rows.end(), 0u);
  return rows;
}

}  // namespace kbinduce

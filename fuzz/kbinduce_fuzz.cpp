// kbinduce's table readers and the learner in memory.
//   input = flags table
// Flags bit 0 reads the table as a dBASE file instead of comma-delimited
// text; bit 1 makes it a check. The first column is the result; a table
// that reads without a fault is learnt from and described.
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "fuzz/fuzz_input.h"
#include "kbinduce/examples.h"
#include "kbinduce/knowledge_base.h"
#include "kbinduce/learner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.byte();
  std::string table = input.rest();
  try {
    std::unique_ptr<kbinduce::RowSource> rows;
    std::string first;
    if ((flags & 1) != 0) {
      rows = kbinduce::dbf_rows_from_bytes(table);
    } else {
      first = table.substr(0, table.find_first_of(",\r\n"));
      rows = kbinduce::csv_rows(kbinduce::memory_source(table));
    }
    kbinduce::TableOptions options;
    options.kbname = "FUZZ";
    std::vector<std::string> header;
    // The result is the first column; for a dBASE file its first field.
    if ((flags & 1) != 0) {
      if (!rows->next_row(header) || header.empty()) return 0;
      first = header[0];
      rows = kbinduce::dbf_rows_from_bytes(table);
    }
    options.result = first;
    std::vector<kbinduce::Finding> findings;
    const bool check = (flags & 2) != 0;
    const kbinduce::Examples examples = kbinduce::read_examples(*rows, options, check, findings);
    if (check || examples.rows == 0 || examples.factors.empty()) return 0;
    std::vector<std::uint32_t> all(examples.rows);
    std::iota(all.begin(), all.end(), 0u);
    const kbinduce::Tree tree = kbinduce::learn_tree(examples, all, {});
    kbinduce::describe(examples, tree, "FUZZ");
  } catch (const kbinduce::TableError&) {
  }
  return 0;
}

// The table of examples as the learner takes it: each factor column either
// numeric (a number per row, NaN where the field is empty) or with values
// (a value number per row from 1, 0 where the field is empty), and the
// result column's value per row. Names are those of the knowledge base:
// see names.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kbinduce/csv_reader.h"

namespace kbinduce {

// A knowledge base holds at most 32 factors, the result factor included,
// and 255 values a factor.
inline constexpr std::size_t kMaxFactorColumns = 31;
inline constexpr std::size_t kMaxValues = 255;
// The distinct values of a column are counted up to this many; a column
// with more is refused as having more than this many.
inline constexpr std::size_t kMaxCountedValues = 10000;
// The table's fields that are kept (rows times the columns used): memory
// stays within about ten bytes a field.
inline constexpr std::size_t kMaxTableFields = 30000000;

struct Column {
  std::string header;     // as the table's first line names it
  std::size_t index = 0;  // in the table, from 0
  std::string name;       // the factor's name in the knowledge base
  bool numeric = false;
  std::vector<std::string> values;  // the values' names, in order of first appearance
  std::vector<std::string> texts;   // the same values as the table writes them
  std::vector<double> numbers;      // numeric: one a row, NaN when missing
  std::vector<std::uint8_t> codes;  // with values: one a row, 0 when missing
};

struct Examples {
  std::vector<Column> factors;  // in the table's column order
  Column result;
  std::size_t rows = 0;       // the rows learnt from (each has a result)
  std::size_t rows_read = 0;  // all the rows after the first line
};

struct TableOptions {
  std::string result;  // the column to conclude
  std::string kbname;  // which no factor may be named like
  std::vector<std::string> ignore;
  std::vector<std::string> values;   // columns that are factors with values, even if numbers
  std::vector<std::string> numeric;  // columns that are numeric, even with other texts
};

// What the table loses, as --check reports it and the run reports on
// standard error: "ROW[, COLUMN]: KIND: detail".
struct Finding {
  std::string where;  // "row 12", "row 12, colour", "column colour"
  std::string kind;   // name, column, row, number, result
  std::string detail;
};

// A source of rows: a comma-delimited file or a dBASE file. The first row
// holds the columns' names.
class RowSource {
 public:
  virtual ~RowSource() = default;
  // The next row (the names first); false at the end. A fault throws TableError.
  virtual bool next_row(std::vector<std::string>& fields) = 0;
  // How a message names the row last read: "row 12" or "record 11".
  virtual std::string where() const = 0;
};

std::unique_ptr<RowSource> csv_rows(std::unique_ptr<ByteSource> source);
// A dBASE file (nullptr when it cannot be opened); its field names are the
// first row. A fault of the file throws TableError.
std::unique_ptr<RowSource> dbf_rows(const std::string& path);
std::unique_ptr<RowSource> dbf_rows_from_bytes(std::string bytes);

// Reads the whole table. In a check (`check` true) every finding goes into
// `findings` and the reading goes on where it can; otherwise a row with a
// wrong number of fields, a refused column or a table that cannot be learnt
// from throws TableError, and the findings that a run goes on with (changed
// names, texts of a numeric column, rows without a result) go into
// `findings`.
// `progress`, if given, is called now and then with the count of rows read.
Examples read_examples(RowSource& rows, const TableOptions& options, bool check,
                       std::vector<Finding>& findings,
                       const std::function<void(std::size_t)>& progress = {});

// A number as a field writes it: an optional sign, digits with an optional
// point and fraction (a digit at least), an optional exponent; finite.
bool parse_number(std::string_view text, double& value);

}  // namespace kbinduce

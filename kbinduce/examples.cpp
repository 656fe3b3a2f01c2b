/*
 * Turns a CSV or dBASE table into the examples a tree is learnt from. Both formats come through
 * RowSource, which gives the column names as its first row. read_examples checks those names
 * against the options, passes the fields of each kept row to take_field, and decides what kind of
 * factor a column is once the last row is in. Until then a Collector gathers numbers and value
 * codes side by side, since one late text can change the outcome. Losses and changed names go into
 * the findings, and a table that cannot be used throws TableError.
 */
#include "kbinduce/examples.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "dbconvert/dbf_reader.h"
#include "kbdesc/escape.h"
#include "kbinduce/messages.h"
#include "kbinduce/names.h"

namespace kbinduce {
namespace {

// Owns the bytes as well as the reader. The reader is built on *source_, so source_ must stay
// declared before reader_: members are initialised in the order of declaration and destroyed in
// reverse.
class CsvRows : public RowSource {
 public:
  explicit CsvRows(std::unique_ptr<ByteSource> source)
      : source_(std::move(source)), reader_(*source_) {}
  bool next_row(std::vector<std::string>& fields) override { return reader_.next_row(fields); }
  std::string where() const override { return "row " + std::to_string(reader_.row()); }

 private:
  std::unique_ptr<ByteSource> source_;
  CsvReader reader_;
};

// Gives the field names as a first row of its own, because the records do not hold them;
// read_examples can then treat both formats alike.
class DbfRows : public RowSource {
 public:
  explicit DbfRows(std::unique_ptr<dbconvert::DbfReader> reader) : reader_(std::move(reader)) {}
  bool next_row(std::vector<std::string>& fields) override {
    if (!names_given_) {
      names_given_ = true;
      fields.clear();
      for (const auto& field : reader_->fields()) fields.push_back(field.name);
      return true;
    }
    try {
      return reader_->next_record(fields);
    } catch (const dbconvert::DbfFormatError& e) {
      // Row 0 and column 0 mean that the fault has no place of its own; the message alone then
      // tells what is wrong.
      throw TableError(0, 0, e.what());
    }
  }
  std::string where() const override {
    return names_given_ && reader_->record_number() > 0
               ? "record " + std::to_string(reader_->record_number())
               : "the header";
  }

 private:
  std::unique_ptr<dbconvert::DbfReader> reader_;
  bool names_given_ = false;
};

// The one place where faults met while opening become TableError, for a path and for bytes. `open`
// is a plain function pointer, so the lambdas given to it must capture nothing. A null reader is
// passed on as nullptr, for the caller to report.
std::unique_ptr<RowSource> dbf_source(std::unique_ptr<dbconvert::DbfReader> (*open)(std::string),
                                      std::string what) {
  try {
    auto reader = open(std::move(what));
    if (!reader) return nullptr;
    return std::make_unique<DbfRows>(std::move(reader));
  } catch (const dbconvert::DbfFormatError& e) {
    throw TableError(0, 0, e.what());
  }
}

// One column while the table is read.
struct Collector {
  // The place in the table's row, which is not the place among the collectors once a column before
  // it is ignored.
  std::size_t index = 0;
  // A text in such a column counts as a missing number instead of making it a column with values.
  bool forced_numeric = false;
  bool forced_values = false;
  bool may_be_numeric = true;  // every text so far a number
  std::size_t numbers_seen = 0;
  std::size_t texts_seen = 0;  // fields that are not numbers
  std::size_t missing = 0;
  std::unordered_map<std::string, std::uint32_t> ids;  // value text -> number from 1
  std::vector<std::string> order;                      // the texts, in order
  bool counted_out = false;                            // more than kMaxCountedValues
  // One entry a kept row while may_be_numeric holds; emptied when it ends.
  std::vector<double> numbers;
  // One entry a kept row while codes_kept holds, so that the same index means the same row in each
  // column.
  std::vector<std::uint8_t> codes;
  bool codes_kept = true;
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A text of the table as a report shows it: control bytes and bytes from
// 127 on as \xNN.
std::string shown(std::string_view text) {
  return kbdesc::escape(text, {}, true);
}

std::string quoted(std::string_view text) {
  return "\"" + shown(text) + "\"";
}

// Adds one field to its column and one entry to each array still in use. An undecided column fills
// both: the fields 1, empty, 2.5 give the numbers 1, NaN, 2.5 and the codes 1, 0, 2.
void take_field(Collector& c, const std::string& text, const RowSource& rows,
                const std::string& header, bool check, std::vector<Finding>& findings) {
  if (text.empty()) {
    // An empty field does not bear on the column's kind: it counts neither as a number nor as a
    // text. Code 0 is free for it because the ids start at 1.
    ++c.missing;
    if (c.may_be_numeric) c.numbers.push_back(NAN);
    if (c.codes_kept) c.codes.push_back(0);
    return;
  }
  double number = 0;
  const bool is_number = parse_number(text, number);
  if (is_number) {
    ++c.numbers_seen;
  } else {
    ++c.texts_seen;
    // A run reports the first such text in its place, and read_examples adds the total if there
    // are more; a check reports each one.
    if (c.forced_numeric && (check || c.texts_seen == 1))
      findings.push_back({rows.where() + ", " + shown(header), std::string(kKindNumber),
                          quoted(text) + std::string(kNotANumberMissing)});
    // The first text settles that the column is not numeric, and no later number brings that back.
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    if (!c.forced_numeric && c.may_be_numeric) {
      c.may_be_numeric = false;
      std::vector<double>().swap(c.numbers);
    }
  }
  // A text gets as far as this only in a column forced to be numeric, where it is stored like an
  // empty field.
  if (c.may_be_numeric) c.numbers.push_back(is_number ? number : NAN);
  // Without ids the limit on distinct values cannot touch a column forced to be numeric.
  if (c.forced_numeric) return;
  std::uint32_t id = 0;
  // Values are told apart by their text, not by their number: 1 and 1.0 are two values.
  if (const auto found = c.ids.find(text); found != c.ids.end()) {
    id = found->second;
  } else if (!c.counted_out) {
    // A column of numbers alone may have any number of values: they are
    // counted only as far as a factor with values could have them.
    if (c.order.size() == (c.may_be_numeric ? kMaxValues : kMaxCountedValues)) {
      // The 256th different number of a column of numbers ends the count here. The column can
      // still become numeric, but a text after this gets it refused, since its codes are gone.
      c.counted_out = true;
    } else {
      c.order.push_back(text);
      id = static_cast<std::uint32_t>(c.order.size());
      c.ids.emplace(text, id);
    }
  }
  if (c.codes_kept) {
    // An id is 0 when the count has stopped. In a column with texts the ids also run on past 255,
    // to give the message a true count, but a code is one byte and 0 is taken, so 255 is the last
    // that fits.
    if (id == 0 || id > kMaxValues) {
      c.codes_kept = false;
      std::vector<std::uint8_t>().swap(c.codes);
    } else {
      c.codes.push_back(static_cast<std::uint8_t>(id));
    }
  }
}

// When the count was stopped, the size is the limit it stopped at, 255 or 10000, and not the
// number of values.
std::string value_count_text(const Collector& c) {
  return c.counted_out ? std::string(kMoreThan) + std::to_string(c.order.size())
                       : std::to_string(c.order.size());
}

}  // namespace

std::unique_ptr<RowSource> csv_rows(std::unique_ptr<ByteSource> source) {
  return std::make_unique<CsvRows>(std::move(source));
}

std::unique_ptr<RowSource> dbf_rows(const std::string& path) {
  return dbf_source([](std::string p) { return dbconvert::DbfReader::open(p); }, path);
}

std::unique_ptr<RowSource> dbf_rows_from_bytes(std::string bytes) {
  return dbf_source([](std::string b) { return dbconvert::DbfReader::from_bytes(std::move(b)); },
                    std::move(bytes));
}

// Checks the whole form before strtod sees it, because strtod alone would also take leading
// spaces, hexadecimal, "inf" and "nan", and would stop quietly at trailing text. "5.", ".5" and
// "-2e+3" pass; ".", "1e" and "1 " do not.
bool parse_number(std::string_view text, double& value) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (i != text.size()) return false;
  // The view need not end in a null byte, which strtod needs, hence the copy.
  value = std::strtod(std::string(text).c_str(), nullptr);
  // "1e999" has the right form but comes out infinite and is refused. `value` has been written by
  // then, so a caller may use it only after true.
  return std::isfinite(value);
}

// The names and options are checked before the first row of data is read, so a mistyped option
// shows at once even with a long table. After a check the examples may lack refused columns and
// are not fit for learning.
Examples read_examples(RowSource& rows, const TableOptions& options, bool check,
                       std::vector<Finding>& findings,
                       const std::function<void(std::size_t)>& progress) {
  std::vector<std::string> headers;
  if (!rows.next_row(headers)) throw TableError(0, 0, std::string(kEmptyTable));
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // Places are counted from 1 in the message: for "a,b,a,r" the fault is at row 1, column 3, and
    // names column 1.
    for (std::size_t j = 0; j < i; ++j)
      if (headers[j] == headers[i])
        throw TableError(1, i + 1,
                         std::string(kColumnName) + quoted(headers[i]) +
                             std::string(kIsAlsoColumn) + std::to_string(j + 1));
  }
  const auto column_of = [&](const std::string& name) -> std::size_t {
    const auto at = std::find(headers.begin(), headers.end(), name);
    if (at == headers.end()) throw TableError(0, 0, quoted(name) + std::string(kIsNotAColumn));
    return static_cast<std::size_t>(at - headers.begin());
  };
  const std::size_t result_index = column_of(options.result);
  // Called for its throw alone: a name in an option that no column bears is a fault, even for
  // --ignore.
  for (const auto* list : {&options.ignore, &options.values, &options.numeric})
    for (const auto& name : *list) column_of(name);
  if (contains(options.numeric, options.result))
    throw TableError(0, 0, std::string(kResultNotNumeric));

  std::vector<Collector> collectors;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // The result column is kept even when --ignore names it.
    if (i != result_index && contains(options.ignore, headers[i])) continue;
    Collector c;
    c.index = i;
    c.forced_values = i == result_index || contains(options.values, headers[i]);
    c.forced_numeric = contains(options.numeric, headers[i]);
    c.may_be_numeric = !c.forced_values;
    c.codes_kept = !c.forced_numeric;
    collectors.push_back(std::move(c));
  }
  // The result has a collector in each case, so the subtraction cannot go below 0.
  if (collectors.size() - 1 > kMaxFactorColumns)
    throw TableError(0, 0, std::to_string(collectors.size() - 1) + std::string(kTooManyColumns));
  // Taken only now that the vector is complete: adding a collector later could move the others and
  // leave this pointer dangling.
  Collector* result = nullptr;
  for (auto& c : collectors)
    if (c.index == result_index) result = &c;

  std::size_t kept = 0;
  std::size_t without_result = 0;
  std::vector<std::string> fields;
  std::size_t read = 0;
  while (rows.next_row(fields)) {
    // Counts the rows that are left out below as well, so rows_read can be larger than rows.
    if (++read % 65536 == 0 && progress) progress(read);
    // Must come before any use of fields[...] below, as the indexes are those of the first line.
    if (fields.size() != headers.size()) {
      const std::string detail = std::string(kHas) + std::to_string(fields.size()) +
                                 std::string(kFieldsFirstLineNames) +
                                 std::to_string(headers.size());
      if (!check) throw TableError(0, 0, rows.where() + ": " + detail);
      findings.push_back({rows.where(), std::string(kKindRow), detail + std::string(kLeftOut)});
      continue;
    }
    // Skipped before any collector sees the row, which keeps the columns' arrays equally long.
    if (fields[result_index].empty()) {
      if (check || without_result == 0)
        findings.push_back({rows.where(), std::string(kKindResult), std::string(kNoResult)});
      ++without_result;
      continue;
    }
    // Tested before the row is stored. With 6 columns in use, 5,000,000 rows make exactly
    // 30,000,000 fields and pass; the next row throws.
    if ((kept + 1) * collectors.size() > kMaxTableFields)
      throw TableError(0, 0, rows.where() + ": " + std::string(kTableTooLarge));
    for (auto& c : collectors)
      take_field(c, fields[c.index], rows, headers[c.index], check, findings);
    ++kept;
  }
  if (without_result > 1 && !check)
    findings.push_back({std::to_string(without_result) + std::string(kRows),
                        std::string(kKindResult), std::string(kNoResultLeftOut)});
  if (kept == 0 && !check) throw TableError(0, 0, std::string(kNoExamples));

  Examples examples;
  examples.rows = kept;
  examples.rows_read = read;
  UniqueNames factor_names;
  // Keeps the knowledge base's own name from being given to a factor.
  factor_names.reserve(options.kbname);
  // name_form makes the header fit for a name, then take makes it differ from those already given.
  // The order of calls thus decides who keeps the plain name: the earlier column does, and the
  // later one is altered.
  const auto named = [&](const std::string& header, NameKind kind, UniqueNames& names) {
    const std::string name = names.take(name_form(header, kind));
    if (name != header)
      findings.push_back({std::string(kColumn) + shown(header), std::string(kKindName),
                          std::string(kNamed) + name});
    return name;
  };
  bool result_refused = false;
  for (auto& c : collectors) {
    const std::string& header = headers[c.index];
    Column column;
    column.header = header;
    column.index = c.index;
    const bool is_result = &c == result;
    // Left out before a name is taken for it, so the name stays free for another column.
    if (!is_result && c.missing == kept) {
      findings.push_back({std::string(kColumn) + shown(header), std::string(kKindColumn),
                          std::string(kEveryFieldEmpty)});
      continue;
    }
    // 1.5, empty, 3 makes a numeric column; 1.5, red makes one with the values 1.5 and red.
    column.numeric = !is_result && (c.forced_numeric || (c.may_be_numeric && c.numbers_seen > 0));
    // Both tests are needed: a column of numbers that stopped counting at 255 and then met a text
    // has an order of exactly 255, which the size alone would let through.
    if (!column.numeric && (c.counted_out || c.order.size() > kMaxValues)) {
      const std::string detail = std::string(kHas) + value_count_text(c) +
                                 std::string(kDistinctValues) + std::to_string(kMaxValues) +
                                 (is_result ? std::string() : std::string(kUnlessNumeric));
      if (!check)
        throw TableError(0, c.index + 1, std::string(kColumn) + shown(header) + " " + detail);
      findings.push_back({std::string(kColumn) + shown(header), std::string(kKindColumn),
                          std::string(kRefused) + detail});
      result_refused = is_result;
      continue;
    }
    // Only the name is set here. The result's values have to wait until each factor has its name,
    // because they must differ from those.
    if (is_result) {
      column.name = named(header, NameKind::kFactor, factor_names);
      examples.result = std::move(column);
      continue;
    }
    column.name = named(header, NameKind::kFactor, factor_names);
    if (column.numeric) {
      column.numbers = std::move(c.numbers);
      if (c.texts_seen > 1 && !check)
        findings.push_back({std::to_string(c.texts_seen) + std::string(kFieldsOf) + shown(header),
                            std::string(kKindNumber), std::string(kNotNumbersMissing)});
    } else {
      column.texts = c.order;
      column.codes = std::move(c.codes);
    }
    examples.factors.push_back(std::move(column));
  }
  // The values' names; the result's values, which the translations write
  // alone, must differ from the factors' names too.
  const auto name_values = [&](Column& column, NameKind kind, UniqueNames& names) {
    for (const auto& text : column.texts) {
      column.values.push_back(names.take(name_form(text, kind)));
      if (column.values.back() != text)
        findings.push_back({std::string(kColumn) + shown(column.header), std::string(kKindName),
                            std::string(kValue) + quoted(text) + std::string(kNamedAfterValue) +
                                column.values.back()});
    }
  };
  for (auto& column : examples.factors) {
    // A fresh set for each factor, so that two factors may both have a value named yes.
    UniqueNames value_names;
    name_values(column, NameKind::kValue, value_names);
  }
  if (result != nullptr && !result_refused) {
    examples.result.texts = result->order;
    examples.result.codes = std::move(result->codes);
    name_values(examples.result, NameKind::kResult, factor_names);
  }
  // Also reached when there were factor columns but each of them was empty and left out.
  if (examples.factors.empty() && !check) throw TableError(0, 0, std::string(kNoFactorColumn));
  return examples;
}

}  // namespace kbinduce

/*
 * Writes a knowledge base as an SQLite script: a table for the user's answers, tables for factors,
 * values, tree, thresholds and leaves, and a view that walks the tree for each row of answers. The
 * tree walk fills the tree table and collects the thresholds and leaves, so their tables come
 * after it. RowWriter groups the rows into INSERT statements. Numeric thresholds go through
 * sql_threshold, which uses exact_decimal to learn on which side of the written threshold its
 * double lies and sql_exact_real to write that double without rounding.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/cp437.h"
#include "kbdump/code_tree.h"
#include "kbdump/formats.h"
#include "kbdump/sql_number.h"

namespace kbdump {
namespace {

// A quoted identifier of code page 437 text in UTF-8, a control byte as
// its picture: a script shown on a terminal sends it no control byte.
std::string sql_identifier(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') {
      // A quote inside a quoted identifier is doubled: a"b becomes "a""b".
      out += "\"\"";
    } else {
      out += console::cp437_to_utf8(std::string_view(&c, 1));
    }
  }
  return out + "\"";
}

// A string literal in UTF-8; a control byte as char(n), so that a line of
// the script holds no line end and no byte that a terminal acts on.
std::string sql_string(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\'') {
      out += "''";
    } else if (b < 32) {
      // Closes the literal, joins the byte and opens a new literal: A, tab, B becomes 'A' ||
      // char(9) || 'B'. The result can thus be an expression, which fits a VALUES list but not a
      // place where SQL wants a plain literal.
      out += "' || char(" + std::to_string(b) + ") || '";
    } else {
      out += console::cp437_to_utf8(std::string_view(&c, 1));
    }
  }
  return out + "'";
}

// Changes A to Z only, as SQLite's built-in lower() and its matching of column names do; bytes
// above 127 stay as they are.
std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Compares two non-negative fixed-point texts ("12.5", "0.70") exactly.
int compare_fixed(std::string_view a, std::string_view b) {
  // Cuts a text at its point and drops the leading zeros of the whole part: "0.70" gives "" and
  // "70", and "12" gives "12" and "". Signs and exponents are not understood, so callers pass
  // digits and a point only.
  const auto split = [](std::string_view t, std::string_view& whole, std::string_view& part) {
    const std::size_t point = std::min(t.find('.'), t.size());
    whole = t.substr(0, point);
    part = point < t.size() ? t.substr(point + 1) : std::string_view();
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  };
  std::string_view wa, pa, wb, pb;
  split(a, wa, pa);
  split(b, wb, pb);
  // With leading zeros gone, the longer whole part is the larger number; at equal length the order
  // of the characters is the order of the numbers.
  if (wa.size() != wb.size()) return wa.size() < wb.size() ? -1 : 1;
  if (const int c = wa.compare(wb); c != 0) return c < 0 ? -1 : 1;
  // The shorter fraction is read as if filled up with zeros, so "12.5" equals "12.50".
  for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const char x = i < pa.size() ? pa[i] : '0';
    const char y = i < pb.size() ? pb[i] : '0';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

std::string exact_decimal(double d) {
  int e = 0;
  const double fraction = std::frexp(std::fabs(d), &e);
  std::string digits = std::to_string(static_cast<long long>(std::ldexp(fraction, 53)));
  std::size_t point = digits.size();  // digits before the point
  for (e -= 53; e > 0; --e) {
    int carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
      const int twice = (digits[i] - '0') * 2 + carry;
      digits[i] = static_cast<char>('0' + twice % 10);
      carry = twice / 10;
    }
    // Doubling carries at most 1 out of the front, so one new digit is enough, and the point moves
    // right with it.
    if (carry > 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    }
  }
  for (; e < 0; ++e) {
    int carry = 0;
    for (char& digit : digits) {
      const int value = carry * 10 + (digit - '0');
      digit = static_cast<char>('0' + value / 2);
      carry = value % 2;
    }
    // A remainder of one at the last digit is a half, the digit 5 one place further on. Digits are
    // only added behind the point, so point stays valid.
    if (carry > 0) digits += '5';
  }
  // Drops leading zeros but keeps one digit before the point, so a fraction begins "0.".
  const std::size_t first = std::min(digits.find_first_not_of('0'), point - 1);
  return digits.substr(first, point - first) + "." + digits.substr(point);
}

namespace {

// A threshold as SQLite compares it: the double nearest to it, written so
// that no reading of a decimal stands between, and whether that double lies below the
// threshold, so that the numbers at or below it are the ones below the
// threshold.
struct SqlThreshold {
  std::string value;
  bool at_or_below = false;
};

// For 0.1 the nearest double is slightly above the text, so at_or_below stays false and an answer
// equal to that double takes branch 1. The text must be plain digits with an optional point and
// leading minus, because compare_fixed reads nothing else.
SqlThreshold sql_threshold(const std::string& text) {
  const double d = std::strtod(text.c_str(), nullptr);
  SqlThreshold t;
  if (d == 0) {
    t.value = "0.0";
    return t;
  }
  const bool negative = text[0] == '-';
  const int side = compare_fixed(exact_decimal(d), negative ? text.substr(1) : text);
  // The comparison is of magnitudes, so its sense turns round for a negative threshold: the double
  // for -0.1 has the larger magnitude, lies below -0.1 and sets the flag.
  t.at_or_below = negative ? side > 0 : side < 0;
  t.value = sql_exact_real(d);
  return t;
}

// Rows of one table in statements of at most kRows rows, a row a line: a
// row is held until the next shows whether a comma or a semicolon ends it.
class RowWriter {
 public:
  static constexpr int kRows = 500;
  RowWriter(console::LineWriter& out, std::string insert) : out_(out), insert_(std::move(insert)) {}
  // Ends the last statement when the writer goes out of scope, so a writer's block must close
  // before the next statement is written to the same output.
  ~RowWriter() { finish(); }
  // The INSERT head is written with the first row of a statement; 1200 rows make statements of
  // 500, 500 and 200. A row's text must not be empty, since an empty pending_ means that no row is
  // held.
  void row(const std::string& text) {
    if (rows_ == 0) out_.line(insert_);
    if (!pending_.empty()) {
      out_.write(pending_);
      out_.line(",");
    }
    pending_.assign(text);
    if (++rows_ == kRows) finish();
  }
  // May be called again without effect. With no rows at all nothing is written, not even the
  // INSERT head, which would be invalid SQL without a row.
  void finish() {
    if (!pending_.empty()) {
      out_.write(pending_);
      out_.line(";");
    }
    pending_.clear();
    rows_ = 0;
  }

 private:
  console::LineWriter& out_;
  std::string insert_;
  std::string pending_;
  int rows_ = 0;
};

}  // namespace

// Writes a double as an integer times or divided by powers of two, steps that a binary double
// takes without rounding: 0.75 becomes 3 with exponent -2, written CAST(3 AS REAL) / 4.
std::string sql_exact_real(double value) {
  if (value == 0) return "0.0";
  int e = 0;
  const double fraction = std::frexp(value, &e);
  auto m = static_cast<long long>(std::ldexp(fraction, 53));
  e -= 53;
  while (m % 2 == 0 && e < 0) {
    m /= 2;
    ++e;
  }
  // The cast makes the whole chain real arithmetic, as SQLite would otherwise divide integers and
  // cut off the fraction. The integer has at most 53 bits, so the cast is exact.
  std::string text = "CAST(" + std::to_string(m) + " AS REAL)";
  // Large exponents are taken in steps of 32 up and 62 down, so that each factor, and the shifts
  // for what is left, fit a signed 64-bit integer.
  for (; e >= 32; e -= 32) text += " * 4294967296";
  if (e > 0) text += " * " + std::to_string(1LL << e);
  for (; e <= -62; e += 62) text += " / 4611686018427387904";
  if (e < 0) text += " / " + std::to_string(1LL << -e);
  return text;
}

void dump_sql(Dump& d) {
  const KnowledgeBase& kb = d.kb;
  console::LineWriter& out = d.out;
  // The suffix is joined before quoting, so a knowledge base name with spaces or quotes still
  // gives one identifier.
  const auto table = [&](std::string_view what) {
    return sql_identifier(kb.name + "_" + std::string(what));
  };
  const std::vector<int> asked = asked_factors(kb);
  std::vector<int> place(kb.factor_count(), -1);
  // One column a factor, named as it is; a name that SQLite would take for
  // one before it (letter case aside) or for the row's own number gets a
  // number after it.
  std::vector<std::string> columns;
  std::vector<std::string> taken;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    place[static_cast<std::size_t>(asked[i])] = static_cast<int>(i);
    std::string name = kb.factor(asked[i]).name;
    // Each try starts from the factor's own name: after Temp and temp_2, a factor temp becomes
    // temp_3, not temp_2_3.
    for (int n = 2; std::find(taken.begin(), taken.end(), lower_ascii(name)) != taken.end(); ++n)
      name = kb.factor(asked[i]).name + "_" + std::to_string(n);
    taken.push_back(lower_ascii(name));
    columns.push_back(sql_identifier(name));
  }
  std::string rowid = "rowid";
  // A column named like one of SQLite's names for the row number hides it, so the view uses the
  // first of these names that no column has.
  for (const char* alias : {"rowid", "_rowid_", "oid"}) {
    rowid = alias;
    if (std::find(taken.begin(), taken.end(), alias) == taken.end()) break;
  }

  out.line("-- A knowledge base for SQLite, written by kbdump: a row of answers in the");
  out.line("-- table <name>_answers has its conclusions in the view <name>_decision.");
  // One transaction up to COMMIT: another connection sees the old tables or the new ones, never a
  // half-written set.
  out.line("BEGIN;");
  // The answers table is kept if it exists, so running the script again replaces the tree but
  // leaves the user's rows. NUMERIC turns a stored '12' into a number, which the view's typeof
  // test needs; TEXT keeps choices comparable with value names.
  std::string create = "CREATE TABLE IF NOT EXISTS " + table("answers") + " (";
  for (std::size_t i = 0; i < asked.size(); ++i) {
    create +=
        (i ? ", " : "") + columns[i] + (kb.factor(asked[i]).values.empty() ? " NUMERIC" : " TEXT");
  }
  out.line(create + ");");
  out.line("DROP VIEW IF EXISTS " + table("decision") + ";");
  for (const char* what : {"tree", "thresholds", "leaves", "values", "factors"})
    out.line("DROP TABLE IF EXISTS " + table(what) + ";");
  out.line("CREATE TABLE " + table("factors") +
           " (factor INTEGER PRIMARY KEY, name TEXT NOT NULL, value_count INTEGER NOT NULL);");
  out.line("CREATE TABLE " + table("values") +
           " (factor INTEGER, number INTEGER, name TEXT NOT NULL, PRIMARY KEY (factor, number));");
  {
    RowWriter factors(out, "INSERT INTO " + table("factors") + " VALUES");
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const Factor& f = kb.factor(asked[i]);
      factors.row("(" + std::to_string(i) + ", " + sql_string(f.name) + ", " +
                  std::to_string(f.values.size()) + ")");
    }
    // Both writers live in this block, so without this call the last factor row would be held
    // until the block's end and land after the value rows.
    factors.finish();
    RowWriter values(out, "INSERT INTO " + table("values") + " VALUES");
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const Factor& f = kb.factor(asked[i]);
      for (std::size_t v = 0; v < f.values.size(); ++v) {
        // Values are numbered from 1, as a user may answer by number; the view subtracts 1 to get
        // the branch.
        values.row("(" + std::to_string(i) + ", " + std::to_string(v + 1) + ", " +
                   sql_string(f.values[v].name) + ")");
      }
    }
  }
  out.line("-- A row a branch: its node, its number k from 0, the node's factor and test");
  out.line("-- (-1 a choice, -2 the factor asked alone, else a threshold's number) and");
  out.line("-- where the branch leads (a node, or below 0 a leaf).");
  out.line("CREATE TABLE " + table("tree") +
           " (node INTEGER, k INTEGER, factor INTEGER NOT NULL, test INTEGER NOT NULL,"
           " ref INTEGER NOT NULL, PRIMARY KEY (node, k));");
  // Declared outside the block because the tables of thresholds and leaves and the root's number
  // in the view are taken from it.
  CodeTree tree;
  {
    RowWriter rows(out, "INSERT INTO " + table("tree") + " VALUES");
    std::string row;
    tree = walk_code_tree(d, [&](const CodeNode& node, long number) {
      for (std::size_t k = 0; k < node.branches.size(); ++k) {
        row.assign("(");
        append_number(row, number);
        append_number(row += ", ", static_cast<long>(k));
        append_number(row += ", ", place[static_cast<std::size_t>(node.factor)]);
        append_number(row += ", ", node.test);
        append_number(row += ", ", node.branches[k]);
        rows.row(row += ")");
      }
    });
  }
  out.line("CREATE TABLE " + table("thresholds") +
           " (threshold INTEGER PRIMARY KEY, text TEXT NOT NULL, value REAL NOT NULL,"
           " at_or_below INTEGER NOT NULL);");
  {
    RowWriter rows(out, "INSERT INTO " + table("thresholds") + " VALUES");
    for (std::size_t i = 0; i < tree.thresholds.size(); ++i) {
      const SqlThreshold t = sql_threshold(tree.thresholds[i]);
      rows.row("(" + std::to_string(i) + ", " + sql_string(tree.thresholds[i]) + ", " + t.value +
               ", " + (t.at_or_below ? "1" : "0") + ")");
    }
  }
  out.line("CREATE TABLE " + table("leaves") +
           " (leaf INTEGER PRIMARY KEY, conclusions TEXT NOT NULL);");
  {
    RowWriter rows(out, "INSERT INTO " + table("leaves") + " VALUES");
    for (std::size_t i = 0; i < tree.leaves.size(); ++i) {
      std::string joined;
      for (const std::string& word : tree.leaves[i]) joined += (joined.empty() ? "" : " & ") + word;
      // Leaf 0 is stored as -1, leaf 1 as -2, the same numbers the tree's ref column uses, so the
      // view can join on them directly.
      rows.row("(" + std::to_string(-1 - static_cast<long>(i)) + ", " + sql_string(joined) + ")");
    }
  }
  // The answer to the branch's factor, and as a value's name is compared.
  std::string answer = "CASE b.factor";
  // Picks the answers column that belongs to the factor of the tree row at hand, as the column
  // differs from node to node.
  for (std::size_t i = 0; i < columns.size(); ++i)
    answer += " WHEN " + std::to_string(i) + " THEN a." + columns[i];
  answer += " END";
  const std::string text = "trim(" + answer + ", ' ' || char(9))";
  const std::string values = "FROM " + table("values") + " AS v WHERE v.factor = b.factor AND ";
  out.line("CREATE VIEW " + table("decision") + " AS");
  out.line("WITH RECURSIVE walk (id, ref) AS (");
  // Every row of answers starts at the root, which is the node numbered last. Each recursive step
  // then follows one branch, and a ref below 0 ends the walk because no tree row has such a node.
  out.line("SELECT a." + rowid + ", " + std::to_string(tree.nodes - 1) + " FROM " +
           table("answers") + " AS a");
  out.line("UNION ALL");
  out.line("SELECT w.id, b.ref FROM walk AS w");
  out.line("JOIN " + table("answers") + " AS a ON a." + rowid + " = w.id");
  out.line("JOIN " + table("tree") + " AS b ON b.node = w.ref");
  out.line("JOIN " + table("factors") + " AS f ON f.factor = b.factor");
  out.line("LEFT JOIN " + table("thresholds") + " AS t ON t.threshold = b.test");
  // Only the branch whose k equals the CASE is followed. A NULL equals nothing, so an unreadable
  // or absent answer stops the walk there.
  out.line("WHERE b.k = CASE");
  // Tries the exact name, then a number of one to four digits, then the name without regard to
  // ASCII case; min takes the first of several equal names. Value 3 gives branch 2. For a factor
  // asked alone the product is 0, yet an unreadable answer still gives NULL, since 0 times NULL is
  // NULL.
  out.line("WHEN f.value_count > 0 THEN (b.test <> -2) * (COALESCE(");
  out.line("(SELECT min(v.number) " + values + "v.name = " + text + "),");
  out.line("(SELECT v.number " + values + "length(" + text + ") BETWEEN 1 AND 4 AND " + text +
           " NOT GLOB '*[^0-9]*' AND v.number = CAST(" + text + " AS INTEGER)),");
  out.line("(SELECT min(v.number) " + values + "lower(v.name) = lower(" + text + "))) - 1)");
  out.line("WHEN typeof(" + answer + ") NOT IN ('integer', 'real') THEN NULL");
  out.line("WHEN b.test = -2 THEN 0");
  out.line("WHEN " + answer + " < t.value OR (t.at_or_below = 1 AND " + answer +
           " = t.value) THEN 0");
  out.line("ELSE 1 END)");
  out.line("SELECT a.*, l.conclusions AS conclusions FROM " + table("answers") + " AS a");
  // Keeps only the walk's end, not the nodes passed on the way. The left joins keep a row of
  // answers whose walk stopped early, with NULL as its conclusions.
  out.line("LEFT JOIN walk AS w ON w.id = a." + rowid + " AND w.ref < 0");
  out.line("LEFT JOIN " + table("leaves") + " AS l ON l.leaf = w.ref;");
  out.line("COMMIT;");
}

}  // namespace kbdump

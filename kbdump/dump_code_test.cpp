// The code kbdump writes for today's languages, run by its interpreters:
// names that need quoting and escaping in each language, the contract of
// decide() and of the SQL view, and the refusal of what the other formats
// refuse, before the first byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "kbdesc/description.h"
#include "kbdump/kbdump.h"
#include "kbdump/sql_number.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace kbdump {
namespace {

#ifdef KBTOOLS_SANITIZED
// A sanitized build starts no other programs: the tests that need node, python3 or sqlite3 skip
// themselves, and the others still run.
constexpr bool kPeers = false;
#else
constexpr bool kPeers = true;
#endif

struct Files {
  std::string kbm;
  std::string rul;
};

// read_description returns the knowledge base and writes its rule lines into the writer on the
// way. They are copied into the result, because the writer ends with this function.
Files build(std::string_view description, const std::string& name) {
  const auto rules = console::LineWriter::in_memory();
  const kbdesc::Description kb = kbdesc::read_description(description, name, *rules);
  return {kbdesc::master_bytes(kb), std::string(rules->contents())};
}

struct Dumped {
  int code;
  std::string out;
};

// Runs the dump on bytes in memory and returns its exit code beside the text, so that a test can
// also see what was written before a refusal. The messages are dropped.
Dumped dump(const Files& files, const std::string& name, const std::string& format) {
  const kbread::MasterFile master = kbread::MasterFile::from_bytes(files.kbm);
  const auto rules = console::TextFileReader::from_memory(files.rul, name + ".RUL");
  const auto out = console::LineWriter::in_memory();
  testkit::ScriptedConsole errors;
  const int code = dump_knowledge_base(master, *rules, name, name + ".KBM", format, *out, errors);
  return {code, std::string(out->contents())};
}

// Writes the four kinds of code of the knowledge base into `dir`.
void write_code(const testkit::TempDir& dir, const Files& files, const std::string& name) {
  for (const auto& [format, file] : {std::pair<std::string, std::string>{"js", ".mjs"},
                                     {"python", ".py"},
                                     {"sql", ".sql"},
                                     {"html", ".html"}}) {
    const Dumped d = dump(files, name, format);
    // A fatal assertion leaves only this function; the calling test goes on without the remaining
    // files.
    ASSERT_EQ(d.code, 0) << format;
    testkit::write_file(dir.path() / (name + file), d.out);
  }
}

testkit::ProgramResult run(const testkit::TempDir& dir, const std::string& program,
                           std::vector<std::string> args) {
  testkit::ProgramRun r;
  r.program = program;
  r.args = std::move(args);
  // Programs start in the test's own directory, so the arguments can name its files without a
  // path.
  r.directory = dir.path();
  r.timeout_seconds = 120;
  return testkit::run_program(r);
}

// What node and python3 conclude for each answers object of `cases` (JSON).
std::pair<std::string, std::string> decide_in_node_and_python(const testkit::TempDir& dir,
                                                              const std::string& name,
                                                              const std::string& cases) {
  testkit::write_file(dir.path() / "cases.json", cases);
  const std::string tools = testkit::source_file("testkit/targets");
  const auto node =
      run(dir, "/usr/bin/node", {tools + "/decide_js.mjs", name + ".mjs", "cases.json"});
  const auto python =
      run(dir, "/usr/bin/python3", {tools + "/decide_python.py", name + ".py", "cases.json"});
  // Not fatal, so both outputs still come back and the caller's comparisons show what each program
  // did write.
  EXPECT_EQ(node.exit_code, 0) << node.err;
  EXPECT_EQ(python.exit_code, 0) << python.err;
  return {node.out, python.out};
}

// Names that are keywords, hold quotes, backslashes, "</script>", control
// bytes and letters of code page 437 (as JSON strings in UTF-8 below).
constexpr std::string_view kOdd =
    "factor q\\x22u'ote\\\\back = \\x82t\\x81, </script>, a\\x01b\n"
    "factor </script>\n"
    "factor class = def, SELECT, x\\x07\\x1by\n"
    "factor None\n"
    "factor c\\x07\\x1b\\x7fx\n"
    "result r = ok, no, #ch\n"
    "text q\\x22u'ote\\\\back: tip </script> \"x\" \\x01 \\\\\n"
    "tree\n? q\\x22u'ote\\\\back\n  ? </script> < 0.70\n    ok\n    no\n  ? class\n"
    "    ? None < -3.33\n      ok & no\n      #ch\n    no\n    ok\n  ok\n";

// One knowledge base and one list of cases go through node, python3, sqlite3 and the web page, and
// all four must print the same text, one line of conclusions a case.
TEST(KbdumpCode, StrangeNamesMakeWorkingCodeInEveryInterpreter) {
  if (!kPeers) GTEST_SKIP() << "the peers are not run under the sanitizers";
  testkit::TempDir dir;
  write_code(dir, build(kOdd, "ODD"), "ODD");
  // The factor's name as a JSON string, quotes included: the quote and the backslash in it are
  // escaped once for JSON and once more for C++.
  const std::string q = "\"q\\\"u'ote\\\\back\"";
  // Each case gives its answers in three forms: an object for decide, the pairs for the page, and
  // a row with a column for each factor before the result. In the third case the first answer is
  // its factor's second value, so class is asked; def leads to None, and -3.34 < -3.33 takes the
  // branch "ok & no".
  const struct {
    std::string answers;             // JSON
    std::vector<std::string> typed;  // [factor, typed] pairs, as JSON
    std::string sql_row;
    std::string conclusions;
  } cases[] = {
      {"{" + q + ": \"\\u00e9t\\u00fc\", \"</script>\": 0.69}",
       {"[" + q + ", \"\\u00e9t\\u00fc\"]", "[\"</script>\", \"0.69\"]"},
       "('\xC3\xA9t\xC3\xBC', 0.5, NULL, NULL, NULL)",
       "ok"},
      {"{" + q + ": \"\\u00e9T\\u00fc\", \"</script>\": \"0.70\"}",
       {"[" + q + ", \"\\u00e9t\\u00fc\"]", "[\"</script>\", \"0.70\"]"},
       "('\xC3\xA9t\xC3\xBC', 1, NULL, NULL, NULL)",
       "no"},
      {"{" + q + ": \"</script>\", \"class\": \"def\", \"None\": \"-3.34\"}",
       {"[" + q + ", \"</script>\"]", "[\"class\", \"def\"]", "[\"None\", \"-3.34\"]"},
       "('</script>', NULL, 'def', -3.34, NULL)",
       "ok no"},
      {"{" + q + ": 2, \"class\": \"DEF\", \"None\": -3.33}",
       {"[" + q + ", \"</script>\"]", "[\"class\", \"def\"]", "[\"None\", \"-3.33\"]"},
       // (The double nearest to -3.33 lies below it.)
       "('2', NULL, 'Def', -3.3299999999999996, NULL)",
       "ch"},
      {"{" + q + ": \"</script>\", \"class\": \"x\\u0007\\u001by\"}",
       {"[" + q + ", \"</script>\"]", "[\"class\", \"x\\u0007\\u001by\"]"},
       "('</script>', NULL, 'x' || char(7) || char(27) || 'y', NULL, NULL)",
       "ok"},
      {"{" + q + ": \"a\\u0001b\"}",
       {"[" + q + ", \"a\\u0001b\"]"},
       "('a' || char(1) || 'b', NULL, NULL, NULL, NULL)",
       "ok"},
  };
  std::string json = "[";
  std::string typed = "[";
  std::string sql = testkit::read_file(dir.path() / "ODD.sql");
  std::string expected;
  for (const auto& c : cases) {
    // The opening bracket is already there, so a size above 1 means that a case stands before this
    // one and needs a comma.
    json += (json.size() > 1 ? ",\n" : "") + c.answers;
    std::string list;
    for (const std::string& t : c.typed) list += (list.empty() ? "" : ", ") + t;
    typed += (typed.size() > 1 ? ",\n[" : "[") + list + "]";
    // The table is emptied first, so the view sees one case at a time. Its " & " becomes a space
    // to match what node and python3 print.
    sql += "DELETE FROM \"ODD_answers\";\nINSERT INTO \"ODD_answers\" VALUES " + c.sql_row +
           ";\nSELECT replace(conclusions, ' & ', ' ') FROM \"ODD_decision\";\n";
    expected += c.conclusions + "\n";
  }
  const auto [node, python] = decide_in_node_and_python(dir, "ODD", json + "]");
  EXPECT_EQ(node, expected);
  EXPECT_EQ(python, expected);
  testkit::write_file(dir.path() / "run.sql", sql);
  // The shell is there for the redirection. -bail stops at the first SQL error, which leaves rows
  // missing from the output, and so the comparison fails.
  const auto sqlite = run(dir, "/bin/sh", {"-c", "sqlite3 -bail :memory: < run.sql"});
  EXPECT_EQ(sqlite.out, expected) << sqlite.err;
  testkit::write_file(dir.path() / "typed.json", typed + "]");
  const auto page = run(dir, "/usr/bin/node",
                        {testkit::source_file("testkit/targets/consult_page.mjs"),
                         testkit::source_file("build/playwright"), "ODD.html", "typed.json"});
  EXPECT_EQ(page.out, expected) << page.err;
  // The page's one script ends where the page says so.
  const std::string html = testkit::read_file(dir.path() / "ODD.html");
  // The first and the last occurrence coincide only when there is no second one.
  EXPECT_EQ(html.find("</script"), html.rfind("</script"));
  // No control byte but the line ends in any of the code.
  for (const char* file : {"ODD.mjs", "ODD.py", "ODD.sql", "ODD.html"}) {
    const std::string code = testkit::read_file(dir.path() / file);
    for (const char c : code) {
      // Through unsigned char, since a plain char may be negative from byte 128 on and would then
      // count as below 32.
      const auto b = static_cast<unsigned char>(c);
      EXPECT_FALSE(b < 32 && c != '\r' && c != '\n') << file << " holds byte " << int(b);
    }
  }
}

// Read once, at the first call, and shared by the tests that follow.
const Files& loan() {
  static const Files files{testkit::read_file(testkit::source_file("examples/kb/LOAN.KBM")),
                           testkit::read_file(testkit::source_file("examples/kb/LOAN.RUL"))};
  return files;
}

// The answers forms of decide(): names in any letter case, numbers of
// values, floats as their shortest decimal, decimal strings exactly; a
// missing or unfit answer names its factor.
TEST(KbdumpCode, DecideTakesAnswersAsKbconsultAndNamesTheFactorOfAFault) {
  if (!kPeers) GTEST_SKIP() << "the peers are not run under the sanitizers";
  testkit::TempDir dir;
  write_code(dir, loan(), "LOAN");
  // For a car the income is held against 20000. The string 19999.99999999999999999999 lies below
  // that although the nearest double is 20000 itself, so it gives guarantor only if it is not
  // turned into a double first.
  const struct {
    const char* answers;
    const char* node;  // what node writes; python3 the same, but for the error's type
  } cases[] = {
      {R"({"purpose": "car", "income": 20000})", "grant"},
      {R"({"purpose": " CAR\t", "income": "2e4"})", "grant"},
      {R"({"purpose": 1, "income": 19999.999999999996, "history": "good"})", "guarantor"},
      {R"({"purpose": "1", "income": "19999.99999999999999999999", "history": "GOOD"})",
       "guarantor"},
      {R"({"purpose": "car", "income": "20000.000000000000000000001"})", "grant"},
      {R"({"purpose": "car", "income": "200.00e2"})", "grant"},
      {R"({"purpose": "car", "income": ".25", "history": "none", "employed": "no"})", "refuse"},
      {R"({"purpose": "house", "history": "good", "income": 5e4})", "grant guarantor"},
      {R"({"purpose": "house", "history": "good", "income": "49999.99"})", "review"},
      {R"({"purpose": "car"})", "error: no answer to income"},
      {R"({"purpose": "car", "income": null})", "error: no answer to income"},
      {R"({"purpose": "boat"})", "error: boat is not a value of purpose"},
      {R"({"purpose": 4})", "error: 4 is not a value of purpose"},
      {R"({"purpose": "car", "income": "0x10"})",
       "error: 0x10 is not a number, the answer to income"},
      {R"({"purpose": "car", "income": "1e"})", "error: 1e is not a number, the answer to income"},
      {R"({"purpose": "car", "income": true})", "error: "},
  };
  std::string json = "[";
  for (const auto& c : cases) json += std::string(json.size() > 1 ? ",\n" : "") + c.answers;
  const auto [node, python] = decide_in_node_and_python(dir, "LOAN", json + "]");
  // Cuts at line feeds; text after the last one is dropped, so a line that was never ended shows
  // as a missing line.
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      out.push_back(text.substr(at, end - at));
    return out;
  };
  const auto node_lines = lines(node);
  const auto python_lines = lines(python);
  // Fatal, because the loop below reads a line from each list for each case.
  ASSERT_EQ(node_lines.size(), std::size(cases)) << node;
  ASSERT_EQ(python_lines.size(), std::size(cases)) << python;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Only as much as the case states is compared, so the last case accepts whatever message
    // follows "error: ".
    EXPECT_EQ(node_lines[i].substr(0, std::string(cases[i].node).size()), cases[i].node)
        << cases[i].answers;
    // Python writes True where JavaScript writes true.
    EXPECT_EQ(python_lines[i].substr(0, 7) == "error: ", node_lines[i].substr(0, 7) == "error: ")
        << cases[i].answers << ": " << python_lines[i];
    // This message quotes the answer as the language spells it; all other lines must agree word
    // for word.
    if (node_lines[i] != "error: true is not a number, the answer to income") {
      EXPECT_EQ(python_lines[i], node_lines[i]) << cases[i].answers;
    }
  }
}

// The view's conclusions: NULL where the path needs a column that is NULL
// or holds no answer of its factor, and at each threshold the side of the
// exact number SQLite holds.
TEST(KbdumpCode, TheSqlViewConcludesOrIsNull) {
  if (!kPeers) GTEST_SKIP() << "the peers are not run under the sanitizers";
  testkit::TempDir dir;
  write_code(dir, loan(), "LOAN");
  // The columns are purpose, income, history and employed. An answer may be a value's name in any
  // letter case or its number with spaces around it. A NULL off the path does no harm: with 30000
  // the car needs neither history nor employed.
  const struct {
    const char* row;
    const char* conclusions;
  } cases[] = {
      {"('car', 30000, NULL, NULL)", "grant"},
      {"('car', 20000, NULL, NULL)", "grant"},
      {"('car', 20000.0, NULL, NULL)", "grant"},
      {"('car', '20000', NULL, NULL)", "grant"},
      {"('car', 19999.999999999996, 'good', NULL)", "guarantor"},
      {"('Car', 19999, 'GOOD', NULL)", "guarantor"},
      {"(' 1 ', 19999, '1', NULL)", "guarantor"},
      {"('car', NULL, 'good', 'yes')", "NULL"},
      {"('car', 'many', 'good', 'yes')", "NULL"},
      {"('boat', 1, 'good', 'yes')", "NULL"},
      {"('car', 1, 'fair', 'yes')", "NULL"},
      {"('house', 50000, 'good', NULL)", "grant & guarantor"},
      {"('house', 49999.99, 'good', NULL)", "review"},
      {"('holiday', NULL, NULL, 'no')", "refuse & guarantor"},
  };
  std::string sql = testkit::read_file(dir.path() / "LOAN.sql");
  std::string expected;
  for (const auto& c : cases) {
    sql += std::string("DELETE FROM LOAN_answers;\nINSERT INTO LOAN_answers VALUES ") + c.row +
           ";\nSELECT coalesce(conclusions, 'NULL') FROM LOAN_decision;\n";
    expected += std::string(c.conclusions) + "\n";
  }
  // The script runs again over its own tables, keeping the answers.
  sql += testkit::read_file(dir.path() / "LOAN.sql") +
         "SELECT count(*), conclusions FROM LOAN_decision;\n";
  testkit::write_file(dir.path() / "run.sql", sql);
  const auto sqlite = run(dir, "/bin/sh", {"-c", "sqlite3 -bail :memory: < run.sql"});
  // The second run of the script leaves the last case's row in place, so the count is 1; the bar
  // is what sqlite3 puts between columns by default.
  EXPECT_EQ(sqlite.out, expected + "1|refuse & guarantor\n") << sqlite.err;
}

// What json refuses the code formats refuse, and without a byte written.
TEST(KbdumpCode, WhatJsonRefusesIsRefusedBeforeTheFirstByte) {
  std::string rules = loan().rul;
  const auto damaged = [&](std::string_view from, std::string_view to) {
    // Works on a copy, so each damage stands alone. The text to change must occur in the rules:
    // rfind would otherwise give npos, and replace would throw.
    std::string r = rules;
    // Takes the last occurrence, by which point a format that wrote while it read could already
    // have put out bytes.
    r.replace(r.rfind(from), from.size(), to);
    return Files{loan().kbm, r};
  };
  // A factor name, a conclusion and a threshold made wrong, then rules that lack their last 30
  // bytes, then a master file cut to its first 40.
  const Files bad[] = {
      damaged("employed ??", "employee ??"),
      damaged(": refuse\r\n            & guarantor", ": refuse\r\n            & guarantee"),
      damaged("50000.00", "5x"),
      {loan().kbm, rules.substr(0, rules.size() - 30)},
      {loan().kbm.substr(0, 40), rules},
  };
  for (const Files& files : bad) {
    // json sets the measure: the other formats must return its code and, when that is not 0, no
    // text at all.
    const int json = dump(files, "LOAN", "json").code;
    for (const char* format : {"js", "python", "sql", "html"}) {
      const Dumped d = dump(files, "LOAN", format);
      EXPECT_EQ(d.code, json) << format;
      if (d.code != 0) {
        EXPECT_EQ(d.out, "") << format;
      }
    }
  }
}

// The exact decimal of a double, against the C library's %f with digits
// enough: halving and doubling from the smallest double to the largest.
TEST(KbdumpCode, ExactDecimalsOfDoubles) {
  // Among them are the largest double, the smallest one, the smallest of full precision, and
  // 9007199254740993, which no double holds and which becomes 9007199254740992.
  for (const double x :
       {0.7, 0.1, 3.33, 5000.25, 20000.0, 1e300, 1.7976931348623157e308, 4.9e-324,
        2.2250738585072014e-308, 0.01, 1e15 + 0.25, 123456789.99, 9007199254740993.0}) {
    // The largest value has 309 digits before the point; with the point and 1100 decimals that
    // makes 1410 characters, within the 1500. The smallest double, 2 to the power -1074, ends
    // after 1074 decimals, so 1100 lose nothing.
    static char text[1500];
    std::snprintf(text, sizeof text, "%.1100f", x);
    std::string expected = text;
    // Zeros at the end are cut on both sides, as the count of decimals may differ. 20000.0 becomes
    // "20000." here, which matches only if exact_decimal writes a point too: a bare 20000 would be
    // cut to 2.
    expected.erase(expected.find_last_not_of('0') + 1);
    std::string got = exact_decimal(x);
    got.erase(got.find_last_not_of('0') + 1);
    EXPECT_EQ(got, expected) << x;
  }
}

}  // namespace
}  // namespace kbdump

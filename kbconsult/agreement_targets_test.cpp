// The code that kbdump writes for today's languages agrees with kbconsult
// on every test vector of the agreement tests' knowledge bases, and on each
// numeric answer of a row written in every form a user or a program gives
// it: the ES module run by node, the Python module by python3, the SQL by
// sqlite3 and the page in headless Chromium, filled by clicks and typing.
//
// What each target is compared with is what kbconsult concludes for the
// number the target holds: node and python3 take a float as the shortest
// decimal that reads back as it, and the page takes what is typed; sqlite3
// holds a double, whose exact value kbconsult is then given.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "console/program_exit.h"
#include "kbconsult/agreement_bases.h"
#include "kbconsult/decimal.h"
#include "kbconsult/kbconsult.h"
#include "kbdump/sql_number.h"
#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace kbconsult {
namespace {

namespace fs = std::filesystem;

#ifdef KBTOOLS_SANITIZED
constexpr bool kPeers = false;
#else
constexpr bool kPeers = true;
#endif

// One answer of a case: a text, or (`number`) a float given as a number.
struct Given {
  std::string factor;
  std::string text;
  std::optional<double> number;
};

struct Case {
  std::string row;
  std::string form;  // which answer is written how
  std::vector<Given> answers;
  std::optional<std::size_t> varied;  // the answer written in another form
};

// The shortest decimal that reads back as the double, and its exact value.
std::string shortest(double x) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, x).ptr;
  return std::string(text, end);
}
std::string exact(double x) {
  return (std::signbit(x) ? "-" : "") + kbdump::exact_decimal(x);
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string sql_string(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

bool is_number(const testkit::KbDescription& kb, const std::string& factor) {
  for (const testkit::KbFactor& f : kb.factors) {
    if (f.name == factor) return f.values.empty();
  }
  return false;
}

// The forms of a numeric answer v (two decimals) that stand at or around
// it: a float and its neighbours, more decimals, an exponent, a leading
// point, and decimal strings just below and above.
std::vector<std::pair<std::string, Given>> forms_of(const std::string& factor,
                                                    const std::string& v) {
  std::vector<std::pair<std::string, Given>> forms;
  const double x = std::strtod(v.c_str(), nullptr);
  forms.push_back({"a float", {factor, {}, x}});
  forms.push_back({"the float below", {factor, {}, std::nextafter(x, -HUGE_VAL)}});
  forms.push_back({"the float above", {factor, {}, std::nextafter(x, HUGE_VAL)}});
  const auto h = parse_hundredths(v);
  if (!h) return forms;
  forms.push_back({"more decimals", {factor, v + "0", {}}});
  const std::string whole = (h->negative ? "-" : "") + h->digits;
  forms.push_back({"an exponent", {factor, whole + "e-2", {}}});
  forms.push_back({"an exponent", {factor, (h->negative ? "-" : "") + h->digits + "0E-3", {}}});
  if (v.starts_with("0.")) forms.push_back({"a leading point", {factor, v.substr(1), {}}});
  const std::string below = h->digits == "0" ? "-0.00000000000000000001"
                            : h->negative    ? v + "000000000000000001"
                                          : hundredths_text(step(*h, false)) + "999999999999999999";
  const std::string above = h->digits == "0" ? "0.00000000000000000001"
                            : h->negative ? hundredths_text(step(*h, true)) + "999999999999999999"
                                          : v + "000000000000000001";
  forms.push_back({"a string just below", {factor, below, {}}});
  forms.push_back({"a string just above", {factor, above, {}}});
  return forms;
}

std::vector<Case> cases_of(const testkit::KbDescription& kb,
                           const std::vector<agreement::VectorRow>& rows) {
  std::vector<Case> cases;
  for (const agreement::VectorRow& row : rows) {
    Case base{row.text, "as in the row", {}, {}};
    for (const auto& [factor, value] : row.answers) base.answers.push_back({factor, value, {}});
    // A form that leads elsewhere meets factors that the row does not fix:
    // they have their first value, or 0, as in the vectors.
    for (std::size_t f = 0; f + 1 < kb.factors.size(); ++f) {
      const testkit::KbFactor& factor = kb.factors[f];
      bool fixed = false;
      for (const auto& given : row.answers) fixed = fixed || given.first == factor.name;
      if (!fixed)
        base.answers.push_back({factor.name, factor.values.empty() ? "0" : factor.values[0], {}});
    }
    cases.push_back(base);
    for (std::size_t i = 0; i < row.answers.size(); ++i) {
      if (!is_number(kb, row.answers[i].first)) continue;
      for (const auto& [form, given] : forms_of(row.answers[i].first, row.answers[i].second)) {
        Case c = base;
        c.form = row.answers[i].first + " as " + form + " (" +
                 (given.number ? shortest(*given.number) : given.text) + ")";
        c.answers[i] = given;
        c.varied = i;
        cases.push_back(std::move(c));
      }
    }
  }
  return cases;
}

// kbconsult's conclusions, separated by blanks, for answers FACTOR=TEXT.
std::string kbconsult_conclusions(const fs::path& dir, const testkit::KbDescription& kb,
                                  const std::vector<std::pair<std::string, std::string>>& answers) {
  Options options;
  options.kbname = (dir / kb.name).string();
  for (const auto& [factor, text] : answers) options.answers.push_back(factor + "=" + text);
  testkit::ScriptedConsole console;
  try {
    run_kbconsult(options, console);
  } catch (const console::ProgramExit&) {
  }
  const std::string head = kb.factors.back().name + ": ";
  std::string conclusions;
  std::istringstream lines(console.output());
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(head))
      conclusions += (conclusions.empty() ? "" : " ") + line.substr(head.size());
  }
  return conclusions;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

testkit::ProgramResult run(const std::string& program, std::vector<std::string> args,
                           const fs::path& dir) {
  testkit::ProgramRun r;
  r.program = program;
  r.args = std::move(args);
  r.directory = dir;
  r.timeout_seconds = 600;
  return testkit::run_program(r);
}

// Each target's line for each case.
struct Answers {
  std::vector<std::string> node, python, sqlite;
  std::vector<std::optional<std::string>> chromium;  // nothing: not shown in the page
};

// The cases that the page is given: each row as it is, and each form of an
// answer the first time it is typed for its factor (a browser takes a
// tenth of a second a case: the other targets take every case).
std::vector<std::size_t> cases_for_the_page(const std::vector<Case>& cases) {
  std::vector<std::size_t> chosen;
  std::set<std::string> typed;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].varied) {
      chosen.push_back(i);
      continue;
    }
    const Given& g = cases[i].answers[*cases[i].varied];
    if (typed.insert(g.factor + "=" + (g.number ? shortest(*g.number) : g.text)).second)
      chosen.push_back(i);
  }
  return chosen;
}

// The page is filled for the examples and the first chunk of generated
// knowledge bases: a browser takes a tenth of a second a case, and the page
// decides with the very module that node runs for every chunk.
constexpr int kChunksInThePage = 1;

Answers run_targets(const fs::path& dir, const testkit::KbDescription& kb,
                    const std::vector<Case>& cases, bool in_the_page) {
  std::string json = "[\n";
  std::string typed;
  const std::vector<std::size_t> shown =
      in_the_page ? cases_for_the_page(cases) : std::vector<std::size_t>{};
  std::string sql = testkit::read_file(dir / (kb.name + ".sql"));
  const std::string answers_table = "\"" + kb.name + "_answers\"";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string object;
    std::string list;
    std::string columns;
    std::string values;
    for (const Given& g : cases[i].answers) {
      const std::string sep = object.empty() ? "" : ", ";
      object += sep + json_string(g.factor) + ": " +
                (g.number ? shortest(*g.number) : json_string(g.text));
      list += sep + "[" + json_string(g.factor) + ", " +
              json_string(g.number ? shortest(*g.number) : g.text) + "]";
      columns += sep + "\"" + g.factor + "\"";
      if (is_number(kb, g.factor)) {
        const double x = g.number ? *g.number : std::strtod(g.text.c_str(), nullptr);
        values += sep + kbdump::sql_exact_real(x);
      } else {
        values += sep + sql_string(g.text);
      }
    }
    json += "{" + object + "}" + (i + 1 < cases.size() ? ",\n" : "\n");
    if (std::find(shown.begin(), shown.end(), i) != shown.end())
      typed += (typed.empty() ? "[\n[" : ",\n[") + list + "]";
    sql += "DELETE FROM " + answers_table + ";\nINSERT INTO " + answers_table + " (" + columns +
           ") VALUES (" + values + ");\nSELECT coalesce(replace(conclusions, ' & ', ' '), " +
           "'error: no conclusions') FROM \"" + kb.name + "_decision\";\n";
  }
  testkit::write_file(dir / "cases.json", json + "]\n");
  testkit::write_file(dir / "typed.json", typed + "\n]\n");
  testkit::write_file(dir / "run.sql", sql);
  const std::string tools = testkit::source_file("testkit/targets");
  Answers a;
  a.node = lines_of(
      run("/usr/bin/node", {tools + "/decide_js.mjs", kb.name + ".mjs", "cases.json"}, dir).out);
  a.python = lines_of(
      run("/usr/bin/python3", {tools + "/decide_python.py", kb.name + ".py", "cases.json"}, dir)
          .out);
  a.sqlite = lines_of(run("/bin/sh", {"-c", "sqlite3 -bail :memory: < run.sql"}, dir).out);
  const std::string playwright = testkit::source_file("build/playwright");
  const std::vector<std::string> page =
      !in_the_page ? std::vector<std::string>{}
                   : lines_of(run("/usr/bin/node",
                                  {tools + "/consult_page.mjs", playwright, kb.name + ".html",
                                   "typed.json", kb.name == "LOAN" ? dir.string() : std::string()},
                                  dir)
                                  .out);
  a.chromium.resize(cases.size());
  for (std::size_t k = 0; k < shown.size(); ++k)
    a.chromium[shown[k]] = k < page.size() ? page[k] : "(no line)";
  if (kb.name == "LOAN") {
    // Kept for a look: the page at a question and at a conclusion.
    const fs::path artefacts = testkit::built_program("test-artefacts");
    fs::create_directories(artefacts);
    for (const char* shot : {"question.png", "conclusion.png"}) {
      if (fs::exists(dir / shot))
        fs::copy_file(dir / shot, artefacts / (std::string("LOAN-") + shot),
                      fs::copy_options::overwrite_existing);
    }
  }
  return a;
}

std::string at(const std::vector<std::string>& lines, std::size_t i) {
  return i < lines.size() ? lines[i] : "(no line)";
}
std::string at(const std::vector<std::optional<std::string>>& lines, std::size_t i) {
  return lines[i].value_or("(not shown)");
}

class TargetAgreement : public ::testing::TestWithParam<int> {};

TEST_P(TargetAgreement, EveryRowInEveryAnswerFormConcludesAsKbconsultInEachTarget) {
  if (!kPeers) GTEST_SKIP() << "the peers are not run under the sanitizers";
  ASSERT_TRUE(fs::exists(testkit::source_file("build/playwright/node_modules/playwright-core")))
      << "playwright-core is not installed: scripts/install-playwright.sh";
  const std::string kbdump = testkit::built_program("bin/kbdump");
  for (const auto& [name, description] : agreement::knowledge_bases(GetParam())) {
    SCOPED_TRACE("knowledge base " + name);
    testkit::TempDir dir;
    const testkit::KbDescription kb = testkit::write_kb(dir.path(), description, name);
    for (const auto& [format, file] : {std::pair<std::string, std::string>{"js", ".mjs"},
                                       {"python", ".py"},
                                       {"sql", ".sql"},
                                       {"html", ".html"}}) {
      const auto dumped = run(kbdump, {"--format", format, kb.name}, dir.path());
      ASSERT_EQ(dumped.exit_code, 0) << format << ": " << dumped.err;
      testkit::write_file(dir.path() / (kb.name + file), dumped.out);
    }
    const std::vector<Case> cases = cases_of(kb, agreement::vector_rows(dir.path(), kb.name));
    ASSERT_FALSE(cases.empty());
    const Answers a = run_targets(dir.path(), kb, cases, GetParam() < kChunksInThePage);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      std::vector<std::pair<std::string, std::string>> decimal;
      std::vector<std::pair<std::string, std::string>> held;
      for (const Given& g : cases[i].answers) {
        decimal.emplace_back(g.factor, g.number ? shortest(*g.number) : g.text);
        const bool number = is_number(kb, g.factor);
        held.emplace_back(
            g.factor,
            number ? exact(g.number ? *g.number : std::strtod(g.text.c_str(), nullptr)) : g.text);
      }
      const std::string tree = kbconsult_conclusions(dir.path(), kb, decimal);
      const std::string tree_held = kbconsult_conclusions(dir.path(), kb, held);
      const bool agree = !tree.empty() && at(a.node, i) == tree && at(a.python, i) == tree &&
                         a.chromium[i].value_or(tree) == tree && at(a.sqlite, i) == tree_held;
      EXPECT_TRUE(agree) << kb.name << ", row \"" << cases[i].row << "\", " << cases[i].form
                         << ": kbconsult \"" << tree << "\" (for the double SQLite holds \""
                         << tree_held << "\"), node \"" << at(a.node, i) << "\", python3 \""
                         << at(a.python, i) << "\", sqlite3 \"" << at(a.sqlite, i)
                         << "\", Chromium \"" << at(a.chromium, i) << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KnowledgeBases, TargetAgreement, ::testing::Range(-1, agreement::chunks()),
                         [](const auto& info) {
                           return info.param < 0 ? std::string("Examples")
                                                 : "Generated" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace kbconsult

// Four ways to consult one knowledge base agree on every test vector: the
// tree read by kbconsult; the C that fendlo writes, built with the
// consultation runtime; the Pascal that fendmir writes, built in a host
// program; and the production rules that fendwyn writes, evaluated here
// (the first rule whose conditions all hold). The vectors (kbconsult
// --vectors) hold, for every leaf, the answers along its path and, for
// every numeric test on it, answers at the threshold and 0.01 either side.
//
// The knowledge bases are the examples and generated ones: choice and
// numeric factors, deep and wide trees, single-branch nodes, chained and
// multiple results, factors asked again below themselves, thresholds that
// no binary fraction holds (0.70, 0.10, -3.33).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "console/program_exit.h"
#include "kbconsult/agreement_bases.h"
#include "kbconsult/kbconsult.h"
#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace kbconsult {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The peer compilers are left out where the programs run under the
// sanitizers: the generated code is not this system's code.
#ifdef KBTOOLS_SANITIZED
constexpr bool kPeers = false;
#else
constexpr bool kPeers = true;
#endif

constexpr int kGeneratedChunks = 12;
constexpr int kBasesPerChunk = 18;

// --- Knowledge bases ----------------------------------------------------

struct Generator {
  std::mt19937 random;
  std::vector<testkit::KbFactor> factors;  // the result factor last
  std::string tree;
  int questions = 0;

  int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  std::string threshold() {
    static const char* const kAwkward[] = {"0.70", "0.10",  "0.30",  "-3.33",   "1.10",    "0.01",
                                           "0.00", "-0.70", "99.99", "5000.25", "20000.00"};
    if (chance(60)) return kAwkward[below(std::size(kAwkward))];
    const int hundredths = below(200001) - 100000;
    std::ostringstream text;
    text << (hundredths < 0 ? "-" : "") << std::abs(hundredths) / 100 << '.'
         << (std::abs(hundredths) % 100 < 10 ? "0" : "") << std::abs(hundredths) % 100;
    return text.str();
  }

  std::string leaf() {
    const auto& results = factors.back().values;
    std::string line = results[static_cast<std::size_t>(below(static_cast<int>(results.size())))];
    for (int more = chance(25) ? 1 + below(2) : 0; more > 0; --more) {
      line += " & " + results[static_cast<std::size_t>(below(static_cast<int>(results.size())))];
    }
    return line;
  }

  void node(int depth, int max_depth, const std::string& indent) {
    if (depth > 1 && (depth > max_depth || questions >= 60 || chance(25))) {
      tree += indent + leaf() + "\n";
      return;
    }
    ++questions;
    const auto& factor =
        factors[static_cast<std::size_t>(below(static_cast<int>(factors.size()) - 1))];
    if (depth > 1 && chance(12)) {
      tree += indent + "? " + factor.name + (chance(50) ? " single\n" : " single192\n");
      node(depth + 1, max_depth, indent + "  ");
      return;
    }
    const std::size_t branches = factor.values.empty() ? 2 : factor.values.size();
    tree += indent + "? " + factor.name +
            (factor.values.empty() ? " < " + threshold() : std::string()) + "\n";
    for (std::size_t k = 0; k < branches; ++k) node(depth + 1, max_depth, indent + "  ");
  }
};

// A knowledge base of its own for each number: names that neither C nor
// Pascal (which ignores letter case) can mistake for one another.
std::string generated_kb(int number) {
  Generator g{std::mt19937(static_cast<unsigned>(number) * 7919u + 17u), {}, {}, 0};
  const int choices = 1 + g.below(4);
  const int numbers = number % 5 == 0 ? 0 : 1 + g.below(3);
  for (int i = 0; i < choices; ++i) {
    testkit::KbFactor f{"c" + std::to_string(i), {}};
    const int values = number % 7 == 0 && i == 0 ? 6 : 2 + g.below(3);
    for (int v = 1; v <= values; ++v) f.values.push_back(f.name + "v" + std::to_string(v));
    g.factors.push_back(f);
  }
  for (int i = 0; i < numbers; ++i) {
    g.factors.insert(g.factors.begin() + g.below(static_cast<int>(g.factors.size()) + 1),
                     testkit::KbFactor{"n" + std::to_string(i), {}});
  }
  testkit::KbFactor result{"outcome", {}};
  for (int v = 1, count = 2 + g.below(4); v <= count; ++v)
    result.values.push_back("r" + std::to_string(v));
  if (g.chance(40)) result.values.push_back("#k1");
  g.factors.push_back(result);
  g.node(1, number % 4 == 0 ? 7 : 2 + g.below(4), "");

  std::string text;
  for (std::size_t i = 0; i + 1 < g.factors.size(); ++i) {
    text += "factor " + g.factors[i].name;
    for (std::size_t v = 0; v < g.factors[i].values.size(); ++v) {
      text += (v == 0 ? " = " : ", ") + g.factors[i].values[v];
    }
    text += "\n";
  }
  text += "result outcome";
  for (std::size_t v = 0; v < result.values.size(); ++v)
    text += (v == 0 ? " = " : ", ") + result.values[v];
  return text + "\ntree\n" + g.tree;
}

struct Base {
  std::string name;
  std::string description;
};

std::vector<Base> bases_of(int chunk) {
  std::vector<Base> bases;
  if (chunk < 0) {
    for (const char* name : {"AGE", "GARDEN", "LOAN", "PAINT"}) {
      std::string text =
          testkit::read_file(testkit::source_file(std::string("examples/kb/") + name + ".kb"));
      // AGE has a factor AGE: C and Pascal need another base name.
      bases.push_back({std::string(name) == "AGE" ? "AGEKB" : name, text});
    }
    return bases;
  }
  for (int i = 0; i < kBasesPerChunk; ++i) {
    const int number = chunk * kBasesPerChunk + i + 1;
    char name[16];
    std::snprintf(name, sizeof name, "G%03d", number);
    bases.push_back({name, generated_kb(number)});
  }
  return bases;
}

// --- Vectors --------------------------------------------------------------

struct Row {
  std::string text;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> answers;  // in the order asked
};

std::vector<std::string> split(const std::string& text, char mark) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find(mark, begin)) != std::string::npos; begin = end + 1) {
    pieces.push_back(text.substr(begin, end - begin));
  }
  pieces.push_back(text.substr(begin));
  return pieces;
}

int consult_in_process(const fs::path& dir, const std::string& name, Options options,
                       std::string* screen = nullptr) {
  options.kbname = (dir / name).string();
  testkit::ScriptedConsole console;
  int code = -1;
  try {
    code = run_kbconsult(options, console);
  } catch (const console::ProgramExit& stop) {
    code = stop.code;
  }
  if (screen != nullptr) *screen = console.output();
  return code;
}

std::vector<Row> vectors_of(const fs::path& dir, const std::string& name) {
  Options options;
  options.vectors = true;
  std::string screen;
  EXPECT_EQ(consult_in_process(dir, name, options, &screen), 0) << screen;
  std::vector<Row> rows;
  for (const std::string& line : split(screen, '\n')) {
    if (line.empty() || line[0] == '#') continue;
    const auto fields = split(line, '\t');
    Row row{line, std::atoi(fields[0].c_str()), {}};
    for (std::size_t i = 2; i < fields.size(); ++i) {
      const std::size_t equals = fields[i].find('=');
      row.answers.emplace_back(fields[i].substr(0, equals), fields[i].substr(equals + 1));
    }
    rows.push_back(row);
  }
  return rows;
}

// --- Production rules -------------------------------------------------------

struct Condition {
  std::string factor;
  std::string op;  // "IS", "<" or ">="
  std::string operand;
};
struct Rule {
  std::vector<Condition> conditions;
  std::vector<std::string> conclusions;
};

std::string trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? ""
                                    : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

std::vector<Rule> read_rules(const std::string& prl) {
  std::vector<Rule> rules;
  bool concluding = false;
  for (std::string line : split(prl, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("{", 0) == 0) break;  // the factor listing
    if (line.rfind("RULE   ", 0) == 0) {
      rules.emplace_back();
      concluding = false;
    } else if (line.rfind("THEN   ", 0) == 0 || (concluding && line.rfind("AND    ", 0) == 0)) {
      concluding = true;
      rules.back().conclusions.push_back(line.substr(line.find(" IS ") + 4));
    } else if (line.rfind("IF     ", 0) == 0 || line.rfind("AND    ", 0) == 0) {
      const std::string condition = line.substr(19);
      const std::size_t blank = condition.find(' ');
      rules.back().conditions.push_back({trimmed(line.substr(7, 12)), condition.substr(0, blank),
                                         trimmed(condition.substr(blank + 1))});
    }
  }
  return rules;
}

long long hundredths(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = text.substr(negative ? 1 : 0);
  const std::size_t point = digits.find('.');
  long long value = std::atoll(digits.substr(0, point).c_str()) * 100;
  if (point != std::string::npos)
    value += std::atoll((digits.substr(point + 1) + "00").substr(0, 2).c_str());
  return negative ? -value : value;
}

// The first conclusion of the first rule whose conditions all hold.
std::optional<std::string> evaluate(const std::vector<Rule>& rules,
                                    const std::map<std::string, std::string>& answers) {
  for (const Rule& rule : rules) {
    bool holds = true;
    for (const Condition& c : rule.conditions) {
      const auto answer = answers.find(c.factor);
      if (answer == answers.end()) {
        holds = false;
      } else if (c.op == "IS") {
        holds = answer->second == c.operand;
      } else if (c.op == "<") {
        holds = hundredths(answer->second) < hundredths(c.operand);
      } else {
        holds = hundredths(answer->second) >= hundredths(c.operand);
      }
      if (!holds) break;
    }
    if (holds && !rule.conclusions.empty()) return rule.conclusions.front();
  }
  return std::nullopt;
}

// --- The four ways ------------------------------------------------------------

class Agreement : public ::testing::TestWithParam<int> {
 protected:
  static testkit::ProgramResult run(const std::string& program, std::vector<std::string> args,
                                    const fs::path& dir,
                                    std::optional<std::string> input = std::nullopt) {
    testkit::ProgramRun r;
    r.program = program;
    r.args = std::move(args);
    r.directory = dir;
    r.input = std::move(input);
    r.timeout_seconds = 120;
    return testkit::run_program(r);
  }

  // Builds the consultation of the generated C; false when it does not build.
  static bool build_c(const fs::path& dir, const testkit::KbDescription& kb) {
    std::string chains = "int hand_over();\n";
    for (const std::string& value : kb.factors.back().values) {
      if (value[0] == '#')
        chains +=
            "int _" + value.substr(1) + "() { return hand_over(\"" + value.substr(1) + "\"); }\n";
    }
    testkit::write_file(dir / "chains.c", chains);
    const auto built = run(KBTOOLS_C_COMPILER,
                           {"-std=gnu89", "-w", "-DKB_FUNCTION=" + kb.name, "-o", "consult_c", "-x",
                            "c", kb.name + ".C", "-x", "none",
                            testkit::source_file("examples/runtime/consult.c"), "chains.c"},
                           dir);
    EXPECT_EQ(built.exit_code, 0) << kb.name << ": " << built.err;
    return built.exit_code == 0;
  }

  // Translates the knowledge base to C and Pascal and builds both
  // consultations; false when one of them fails.
  static bool translate_and_build(const fs::path& dir, const testkit::KbDescription& kb) {
    return run(testkit::built_program("bin/fendlo"), {kb.name, "n", "y"}, dir).exit_code == 0 &&
           run(testkit::built_program("bin/fendmir"), {kb.name, "n"}, dir).exit_code == 0 &&
           build_c(dir, kb) && build_pascal(dir, kb);
  }

  // Builds a host program for the generated Pascal, with the factor
  // functions, the result procedure and the chain procedures it calls.
  static bool build_pascal(const fs::path& dir, const testkit::KbDescription& kb) {
    std::string host = "program host;\nuses kbanswer;\nvar first_conclusion: integer = 0;\n";
    for (std::size_t i = 0; i + 1 < kb.factors.size(); ++i) {
      const testkit::KbFactor& f = kb.factors[i];
      if (f.values.empty()) {
        host += "function " + f.name + ": real;\nbegin\n  " + f.name + " := enter_number('" +
                f.name + "');\nend;\n";
        continue;
      }
      std::string values;
      for (const std::string& v : f.values) values += (values.empty() ? "'" : ", '") + v + "'";
      host += "function " + f.name + ": integer;\nbegin\n  " + f.name + " := choose('" + f.name +
              "', [" + values + "]);\nend;\n";
    }
    host += "procedure " + kb.factors.back().name +
            "(conclusion: integer);\nbegin\n  if first_conclusion = 0 then first_conclusion := "
            "conclusion;\nend;\n";
    for (const std::string& value : kb.factors.back().values) {
      if (value[0] == '#') host += "procedure __" + value.substr(1) + ";\nbegin\nend;\n";
    }
    host +=
        "{$I " + kb.name + ".PAS}\nbegin\n  " + kb.name + ";\n  halt(first_conclusion);\nend.\n";
    testkit::write_file(dir / "host.pas", host);
    const auto built =
        run(testkit::find_on_path("fpc"),
            {"-v0", "-FE.", "-Fu" + testkit::source_file("examples/pascal"), "host.pas"}, dir);
    EXPECT_EQ(built.exit_code, 0) << kb.name << ": " << built.out << built.err;
    return built.exit_code == 0;
  }
};

TEST_P(Agreement, EveryVectorGivesTheSameFirstConclusionFourWays) {
  const std::string fendlo = testkit::built_program("bin/fendlo");
  const std::string fendmir = testkit::built_program("bin/fendmir");
  const std::string fendwyn = testkit::built_program("bin/fendwyn");
  if (kPeers) {
    ASSERT_FALSE(testkit::find_on_path("fpc").empty()) << "Free Pascal (fpc) is not installed";
  }
  for (const Base& base : bases_of(GetParam())) {
    SCOPED_TRACE("knowledge base " + base.name + ":\n" + base.description);
    testkit::TempDir dir;
    const testkit::KbDescription kb = testkit::write_kb(dir.path(), base.description, base.name);
    ASSERT_EQ(run(fendwyn, {kb.name}, dir.path()).exit_code, 0);
    const std::vector<Rule> rules = read_rules(testkit::read_file(dir.path() / (kb.name + ".PRL")));
    bool c = false;
    bool pascal = false;
    if (kPeers) {
      ASSERT_EQ(run(fendlo, {kb.name, "n", "y"}, dir.path()).exit_code, 0);
      ASSERT_EQ(run(fendmir, {kb.name, "n"}, dir.path()).exit_code, 0);
      c = build_c(dir.path(), kb);
      pascal = build_pascal(dir.path(), kb);
    }
    const auto& results = kb.factors.back().values;
    const auto number_of = [&](const std::string& value) {
      for (std::size_t v = 0; v < results.size(); ++v) {
        if (results[v] == value || results[v] == "#" + value) return static_cast<int>(v) + 1;
      }
      return -1;
    };

    const std::vector<Row> rows = vectors_of(dir.path(), kb.name);
    EXPECT_FALSE(rows.empty());
    for (const Row& row : rows) {
      Options options;
      std::map<std::string, std::string> answers;
      std::string typed;  // the answers as the compiled consultations read them
      for (const auto& [factor, value] : row.answers) {
        options.answers.push_back(factor + "=" + value);
        answers[factor] = value;
        for (const testkit::KbFactor& f : kb.factors) {
          if (f.name != factor) continue;
          std::string answer = value;
          for (std::size_t v = 0; v < f.values.size(); ++v) {
            if (f.values[v] == value) answer = std::to_string(v + 1);
          }
          typed += answer + "\n";
        }
      }
      const int tree = consult_in_process(dir.path(), kb.name, options);
      const auto rule = evaluate(rules, answers);
      const int production = rule ? number_of(*rule) : -1;
      const int compiled_c =
          c ? run((dir.path() / "consult_c").string(), {}, dir.path(), typed).exit_code : tree;
      const int compiled_pascal =
          pascal ? run((dir.path() / "host").string(), {}, dir.path(), typed).exit_code : tree;
      EXPECT_TRUE(tree == row.status && production == tree && compiled_c == tree &&
                  compiled_pascal == tree)
          << kb.name << ", row \"" << row.text << "\": kbconsult " << tree << ", C " << compiled_c
          << ", Pascal " << compiled_pascal << ", production rules " << production << " ("
          << rule.value_or("no rule") << ")";
    }
  }
}

// Answers that are no two-decimal numbers: just beside a threshold, with an
// exponent, below zero. The compiled consultations must still put each on
// the side of every threshold where the decimal number stands.
TEST_F(Agreement, AnswersOfManyDigitsFallOnTheSideTheyStandOn) {
  if (!kPeers) GTEST_SKIP() << "the peer compilers are not run under the sanitizers";
  testkit::TempDir dir;
  const testkit::KbDescription kb = testkit::write_kb(
      dir.path(),
      "factor n\nresult side = r1, r2, r3, r4, r5\ntree\n? n < 0.70\n  ? n < -0.70\n    r1\n"
      "    ? n < 0.00\n      r2\n      r3\n  ? n < 5000.25\n    r4\n    r5\n",
      "DIGITS");
  ASSERT_TRUE(translate_and_build(dir.path(), kb));
  const struct {
    std::string answer;
    int side;
  } cases[] = {
      {"0.70", 4},
      {"0.6999999999", 3},
      {"0.7000000001", 4},
      {"7e-1", 4},
      {"70e-2", 4},
      {".7", 4},
      {"-0.70", 2},
      {"-0.7000001", 1},
      {"-0.6999", 2},
      {"-0.705", 1},
      {"0", 3},
      {"-0", 3},
      {"-1e-9", 2},
      {"1e-9", 3},
      {"5000.25", 5},
      {"5000.2499999", 4},
      {"5000.2500001", 5},
      {"500025e-2", 5},
      {"+0.69", 3},
      {"-1e3", 1},
      {" 0.70\t ", 4},
      // Leading zeros are no digits of the number.
      {"0000000000000000000000000000000000000000000000000000000000000000000000.6999999999", 3},
      {"0000000000000000000000000000000000000000000000000000000000000000000000.70", 4},
      // Zeros after the point move the first digit down, whatever the
      // exponent puts back.
      {"0." + std::string(61, '0') + "69999999e61", 3},
      {"0." + std::string(61, '0') + "7e61", 4},
      {"0." + std::string(59, '0') + "500025e63", 5},
      {"0." + std::string(59, '0') + "50002499999e63", 4},
      {"-0." + std::string(61, '0') + "70000001e61", 1},
      {"-0." + std::string(70, '0') + "69999999e70", 2},
      {"0." + std::string(20, '0') + "69999999e20", 3},
      {"0." + std::string(150, '0') + "1e155", 5},
      // Zero is zero with any exponent.
      {"0e4001", 3},
      {"0.0e99999", 3},
      {"-0e99999", 3},
      {"000.000e4001", 3},
      {"0e-99999", 3},
      // Far beyond every float and real.
      {"1e99999", 5},
      {"-1e99999", 1},
      {"-1e400", 1},
      {"1.8e308", 5},
      {"-9999999999999999999999999999999999999999999999999999999999999999999999", 1},
  };
  for (const auto& c : cases) {
    Options options;
    options.answers = {"n=" + c.answer};
    const std::string typed = c.answer + "\n";
    const int tree = consult_in_process(dir.path(), kb.name, options);
    const int compiled_c =
        run((dir.path() / "consult_c").string(), {}, dir.path(), typed).exit_code;
    const int pascal = run((dir.path() / "host").string(), {}, dir.path(), typed).exit_code;
    EXPECT_TRUE(tree == c.side && compiled_c == c.side && pascal == c.side)
        << "n=" << c.answer << ": kbconsult " << tree << ", C " << compiled_c << ", Pascal "
        << pascal << ", the tree " << c.side;
  }
}

// Each typed line is answered in turn until one is taken; then the input
// ends. The same lines give the same conclusion, or none, three ways.
TEST_F(Agreement, TypedAnswersAreTakenOrAskedAgainAlike) {
  if (!kPeers) GTEST_SKIP() << "the peer compilers are not run under the sanitizers";
  testkit::TempDir dir;
  const testkit::KbDescription kb = testkit::write_kb(
      dir.path(),
      "factor soil = clay, sand\nfactor n\nresult advice = cactus, roses, lilies\ntree\n"
      "? soil\n  cactus\n  ? n < 0.70\n    roses\n    lilies\n",
      "TYPED");
  ASSERT_TRUE(translate_and_build(dir.path(), kb));
  const std::string hundred_digits(197, '0');
  const struct {
    std::string typed;
    int conclusion;  // 0: the input ended
  } cases[] = {
      // A choice by number or by name, in any case, with blanks around it.
      {"1\n", 1},
      {"clay\n", 1},
      {"SAND\n0.70\n", 3},
      {" Sand \n0.69\n", 2},
      {"3\n0\n+1\nsandy\n", 0},
      {"x\n2\n0.70\n", 3},
      // No decimal number: asked again.
      {"2\n0x1p-1\n", 0},
      {"2\ninf\n", 0},
      {"2\nnan\n", 0},
      {"2\n1e\n", 0},
      {"2\n.\n-\n0.7x\n", 0},
      {"2\nabc\n0.7\n", 3},
      // An answer of 200 characters counts whole; one more is cut off.
      {"2\n0.7" + hundred_digits + "\n", 3},
      {"2\n0.6" + hundred_digits + "9\n", 2},
      {"2\n0.7" + hundred_digits.substr(1) + "x\n", 0},
      // A zero byte is part of the answer, which then fits no question;
      // past the cut it is no part of it.
      {"1\0\n2\n0.70\n"s, 3},
      {"2\n0.7\0\n0.69\n"s, 2},
      {"\0\n1\n"s, 1},
      {"2\n0.7" + hundred_digits + "\0\n"s, 3},
      // A line ends at a line feed; one carriage return before it is
      // dropped, any other is part of the answer.
      {"2\r\n0.69\r\n", 2},
      {"2\r\r\n1\n", 1},
      {"2\n0.69\r\r\n0.70\r\n", 3},
      {"1\r2\n2\n0.69\n", 2},
      {"2\r0.69\r", 0},
      {"2\n\r0.69\n", 0},
      {"2\n0.69", 2},
      {"2\n0.7" + hundred_digits + "\r\r\n", 3},
      {"2\n0.7" + hundred_digits.substr(1) + "\r\r\n", 0},
  };
  const std::string kbconsult = testkit::built_program("bin/kbconsult");
  for (const auto& c : cases) {
    const int tree = run(kbconsult, {kb.name}, dir.path(), c.typed).exit_code;
    const int compiled_c =
        run((dir.path() / "consult_c").string(), {}, dir.path(), c.typed).exit_code;
    const int pascal = run((dir.path() / "host").string(), {}, dir.path(), c.typed).exit_code;
    EXPECT_TRUE(tree == c.conclusion && compiled_c == c.conclusion && pascal == c.conclusion)
        << "typed \"" << c.typed << "\": kbconsult " << tree << ", C " << compiled_c << ", Pascal "
        << pascal << ", expected " << c.conclusion;
  }
}

// A closed standard input has nothing to read: the consultation ends as at
// the end of the input. One that cannot be read (a directory) is a failure,
// named on standard error, with the exit status of a failed read.
TEST_F(Agreement, UnreadableStandardInputEndsTheConsultationAlike) {
  if (!kPeers) GTEST_SKIP() << "the peer compilers are not run under the sanitizers";
  testkit::TempDir dir;
  const testkit::KbDescription kb = testkit::write_kb(
      dir.path(),
      "factor soil = clay, sand\nresult advice = cactus, roses\ntree\n? soil\n  cactus\n  roses\n",
      "CLOSED");
  ASSERT_TRUE(translate_and_build(dir.path(), kb));
  fs::create_directory(dir.path() / "folder");
  const struct {
    const char* name;
    const char* redirection;  // of the shell that starts the program
    int status;
  } cases[] = {{"closed", "<&-", 0}, {"a directory", "<folder", 1}};
  const std::string kbconsult = testkit::built_program("bin/kbconsult");
  for (const auto& c : cases) {
    const auto status = [&](const std::string& program, const std::string& args) {
      const auto r =
          run("/bin/sh", {"-c", "exec \"$0\" " + args + " " + c.redirection, program}, dir.path());
      return r.exit_code;
    };
    const int tree = status(kbconsult, kb.name);
    const int compiled_c = status((dir.path() / "consult_c").string(), "");
    const int pascal = status((dir.path() / "host").string(), "");
    EXPECT_TRUE(tree == c.status && compiled_c == c.status && pascal == c.status)
        << "standard input " << c.name << ": kbconsult " << tree << ", C " << compiled_c
        << ", Pascal " << pascal << ", expected " << c.status;
  }
}

INSTANTIATE_TEST_SUITE_P(KnowledgeBases, Agreement, ::testing::Range(-1, kGeneratedChunks),
                         [](const auto& info) {
                           return info.param < 0 ? std::string("Examples")
                                                 : "Generated" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace kbconsult

// The same knowledge bases and vectors for agreement_targets_test.cpp.
namespace kbconsult::agreement {

std::vector<std::pair<std::string, std::string>> knowledge_bases(int chunk) {
  std::vector<std::pair<std::string, std::string>> bases;
  for (const Base& base : bases_of(chunk)) bases.emplace_back(base.name, base.description);
  return bases;
}

int chunks() {
  return kGeneratedChunks;
}

std::vector<VectorRow> vector_rows(const std::filesystem::path& dir, const std::string& name) {
  std::vector<VectorRow> rows;
  for (const Row& row : vectors_of(dir, name)) rows.push_back({row.text, row.answers});
  return rows;
}

}  // namespace kbconsult::agreement

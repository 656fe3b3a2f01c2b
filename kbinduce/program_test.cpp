// kbinduce as a whole program: knowledge bases induced from tables and
// consulted as every program here reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "kbconsult/kbconsult.h"
#include "kbdesc/description.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs a built program to its end in `directory`, where the knowledge bases it names are read and
// written. The local `run` hides the function of that name.
testkit::ProgramResult run(const std::string& program, std::vector<std::string> args,
                           const fs::path& directory) {
  testkit::ProgramRun run;
  run.program = testkit::built_program("bin/" + program);
  run.args = std::move(args);
  run.directory = directory;
  run.timeout_seconds = 120;
  return testkit::run_program(run);
}

// Empty parts within the text are kept, but a separator at the very end adds none: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The first conclusion that kbconsult shows for the answers, as a
// consultation writes it ("decision: grant" gives "grant").
std::string conclusion(const fs::path& directory, const std::string& kbname,
                       const std::vector<std::string>& answers) {
  kbconsult::Options options;
  options.answers = answers;
  options.kbname = (directory / kbname).string();
  testkit::ScriptedConsole console;
  try {
    kbconsult::run_kbconsult(options, console);
  } catch (const console::ProgramExit&) {
    // A fault becomes a text that matches no expected conclusion, so the comparison fails and
    // shows the output.
    return "(fault) " + console.output();
  }
  const std::string first = split(console.output(), '\n').at(0);
  return first.substr(first.find(": ") + 2);
}

class RoundTrip : public testing::TestWithParam<const char*> {};

// A table of every path of a knowledge base, one row per test vector (the
// answers that lead to each leaf, and to both sides of every threshold),
// induces a tree that concludes the same on every vector.
TEST_P(RoundTrip, ConcludesAsTheTreeItCameFrom) {
  const std::string name = GetParam();
  testkit::TempDir dir;
  // The pair is copied into the test's directory because kbconsult is run there and given the base
  // name alone.
  for (const char* extension : {".KBM", ".RUL"})
    fs::copy_file(testkit::source_file("examples/kb/" + name + extension),
                  dir.path() / (name + extension));
  const auto rules = console::LineWriter::in_memory();
  const kbdesc::Description kb = kbdesc::read_description(
      testkit::read_file(testkit::source_file("examples/kb/" + name + ".kb")), name, *rules);
  const auto vectors = run("kbconsult", {"--vectors", name}, dir.path());
  ASSERT_EQ(vectors.exit_code, 0) << vectors.err;

  std::string table;
  // The last factor is found by its address, which works because the loop takes references and not
  // copies.
  for (const auto& factor : kb.factors)
    table += factor.name + (&factor == &kb.factors.back() ? "\n" : ",");
  std::vector<std::vector<std::string>> answers;
  std::vector<std::string> expected;
  for (const auto& line : split(vectors.out, '\n')) {
    if (line.empty() || line[0] == '#') continue;
    // Parted by tabs: fields[0] is the number that the compiled consultations return as exit
    // status, fields[1] the results with the expected one foremost, and from fields[2] on stand
    // the answers as factor=value.
    const auto fields = split(line, '\t');
    std::vector<std::string> row;
    // The last factor is the result and gets its column below; f + 1 on the left keeps the bound
    // right for an empty list too.
    for (std::size_t f = 0; f + 1 < kb.factors.size(); ++f) {
      // A factor the row does not fix has its first value, or 0.
      const auto& factor = kb.factors[f];
      std::string value = factor.values.empty() ? "0" : factor.values[0];
      // The "=" is part of the comparison, so that a factor whose name begins another's does not
      // take its answer.
      for (std::size_t i = 2; i < fields.size(); ++i)
        if (fields[i].starts_with(factor.name + "="))
          value = fields[i].substr(factor.name.size() + 1);
      row.push_back(factor.name + "=" + value);
      table += value + ",";
    }
    expected.push_back(split(fields[1], ' ').at(0));
    table += expected.back() + "\n";
    answers.push_back(row);
  }
  testkit::write_file(dir.file("paths.csv"), table);
  // A leaf may rest on one row of this table, so the defaults (at least 2 examples a branch,
  // pruning) could take away paths that the test then asks for.
  const auto induced = run(
      "kbinduce",
      {"--min-examples", "1", "--prune", "none", "paths.csv", kb.factors.back().name, "INDUCED"},
      dir.path());
  ASSERT_EQ(induced.exit_code, 0) << induced.err;
  for (std::size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(conclusion(dir.path(), "INDUCED", answers[i]), expected[i]) << "vector " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Examples, RoundTrip, testing::Values("AGE", "PAINT", "GARDEN", "LOAN"));

// A known tree of three factors.
std::string known_tree(double x, int c, double y) {
  // The strict < matches the induced tests, which send values below the threshold to the first
  // branch: x = 30.00 is "B" here and falls in the upper branch of a threshold 30.00.
  if (c == 0) return x < 30 ? "A" : "B";
  if (c == 1) return y < 50.5 ? "C" : "A";
  return x < 70 ? "B" : "C";
}

struct Row {
  double x;
  int c;
  double y;
};

Row draw(std::mt19937& random) {
  // Both numbers run from 0.00 to 100.00 in hundredths, the step that thresholds have, so number()
  // writes them without loss. Braces fix the order of the three draws, which a call's arguments
  // would not.
  return {static_cast<double>(random() % 10001) / 100, static_cast<int>(random() % 3),
          static_cast<double>(random() % 10001) / 100};
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Drawn from the known tree with a tenth of the results changed at random,
// the table induces a tree that concludes as the known tree on fresh rows.
TEST(Noise, TheInducedTreeConcludesAsTheKnownTree) {
  testkit::TempDir dir;
  // The seed is fixed and the generator's sequence is laid down by the standard; with % in place
  // of a library distribution, the same rows come out everywhere.
  std::mt19937 random(7);
  const char* values[] = {"p", "q", "r"};
  const char* results[] = {"A", "B", "C"};
  std::string table = "x,colour,y,result\n";
  for (int i = 0; i < 3000; ++i) {
    const Row row = draw(random);
    std::string result = known_tree(row.x, row.c, row.y);
    // A third of the redraws hit the result already there, so about 1 row in 15 ends up wrong,
    // some 200 of the 3000.
    if (random() % 10 == 0) result = results[random() % 3];
    table += number(row.x) + "," + values[row.c] + "," + number(row.y) + "," + result + "\n";
  }
  testkit::write_file(dir.file("noisy.csv"), table);
  const auto induced = run("kbinduce", {"noisy.csv", "result"}, dir.path());
  ASSERT_EQ(induced.exit_code, 0) << induced.err;
  EXPECT_NE(induced.err.find("learnt from 3000 rows"), std::string::npos) << induced.err;
  int agree = 0;
  const int fresh = 400;
  for (int i = 0; i < fresh; ++i) {
    // The fresh rows go on from the same generator and carry no noise, so they are compared with
    // the known tree and not with the table.
    const Row row = draw(random);
    agree += conclusion(dir.path(), "noisy",
                        {"x=" + number(row.x), std::string("colour=") + values[row.c],
                         "y=" + number(row.y)}) == known_tree(row.x, row.c, row.y);
  }
  EXPECT_GE(agree, fresh * 95 / 100);
}

TEST(Check, ReportsWhatTheTableWouldLoseAndWritesNothing) {
  testkit::TempDir dir;
  // Rows are counted with the first line as row 1, so the short row "3" is row 4. In row 5 the
  // missing result comes before the x that is no number: the row is left out and the x not
  // reported.
  testkit::write_file(dir.file("t.csv"),
                      "size (cm),colour,r\n1,red,a\n2,light blue,b\n3\nx,red,\n4,red,a\n");
  const auto checked =
      run("kbinduce", {"--check", "--numeric", "size (cm)", "t.csv", "r"}, dir.path());
  EXPECT_EQ(checked.exit_code, 1) << checked.err;
  EXPECT_EQ(checked.out,
            "row 4: row: has 1 fields, the first line names 3, left out\n"
            "row 5: result: no result, left out\n"
            "column size (cm): name: named size_cm\n"
            "column colour: name: value \"light blue\" named light_blue\n"
            "5 rows checked, 4 findings\n");
  EXPECT_FALSE(fs::exists(dir.path() / "t.KBM"));
  EXPECT_FALSE(fs::exists(dir.path() / "t.RUL"));
  testkit::write_file(dir.file("u.csv"), "size,r\n1,a\n");
  const auto clean = run("kbinduce", {"--check", "u.csv", "r"}, dir.path());
  EXPECT_EQ(clean.exit_code, 0);
  EXPECT_EQ(clean.out, "1 rows checked, 0 findings\n");
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string error;
};

// No t.csv exists in the directory, so a status of 2 also shows that the arguments are judged
// before the file is opened. Two of the numbers lie just outside their ranges: 1 fold, a minimum
// of 0.
const UsageCase kUsages[] = {
    {"NoArguments", {}, "kbinduce: expected EXAMPLES RESULT [kbname]"},
    {"OneArgument", {"t.csv"}, "kbinduce: expected EXAMPLES RESULT [kbname]"},
    {"TooMany", {"t.csv", "r", "kb", "more"}, "kbinduce: expected EXAMPLES RESULT [kbname]"},
    {"MissingValue", {"t.csv", "r", "--folds"}, "kbinduce: option '--folds' needs a value\n"},
    {"BadFolds", {"--folds=1", "t.csv", "r"}, "kbinduce: --folds takes a whole number from 2\n"},
    {"BadPrune",
     {"--prune", "2", "t.csv", "r"},
     "kbinduce: --prune takes a number above 0 and at most 1, or none\n"},
    {"BadMinimum",
     {"--min-examples", "0", "t.csv", "r"},
     "kbinduce: --min-examples takes a whole number from 1\n"},
    {"KbnameInAFolder",
     {"t.csv", "r", "a/b"},
     "kbinduce: kbname is a base name: no folder, no empty name\n"},
    {"StandardInputWithoutKbname",
     {"-", "r"},
     "kbinduce: kbname is needed when the examples come from standard input\n"},
};

class Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(Usage, IsRefusedWithStatus2) {
  testkit::TempDir dir;
  const auto result = run("kbinduce", GetParam().args, dir.path());
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(result.err.starts_with(GetParam().error)) << result.err;
  EXPECT_NE(result.err.find("\nTry 'kbinduce --help' for more information.\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, Usage, testing::ValuesIn(kUsages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Output, OfOneResultValueIsALeafBelowASingleBranchQuestion) {
  testkit::TempDir dir;
  // Both rows conclude a, so there is nothing to ask; the tree written still has a question, on
  // the first factor with one branch, and size=7, a number in neither row, leads to a.
  testkit::write_file(dir.file("one.csv"), "size,colour,r\n1,red,a\n2,blue,a\n");
  const auto result = run("kbinduce", {"one.csv", "r"}, dir.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto dumped = run("kbdump", {"one"}, dir.path());
  EXPECT_NE(dumped.out.find("tree\n? size single\n  a\n"), std::string::npos) << dumped.out;
  EXPECT_EQ(conclusion(dir.path(), "one", {"size=7"}), "a");
}

TEST(Output, ReplacesAnOldPairAndNeverTheExamples) {
  testkit::TempDir dir;
  std::string table = "c,r\n";
  for (int i = 0; i < 10; ++i) table += "x,a\ny,b\n";
  testkit::write_file(dir.file("t.csv"), table);
  testkit::write_file(dir.file("t.KBM"), "old");
  testkit::write_file(dir.file("t.RUL"), "old");
  const auto result = run("kbinduce", {"--folds", "2", "t.csv", "r"}, dir.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err,
            "kbinduce: learnt from 20 rows: 1 questions, 2 leaves, depth 1\n"
            "kbinduce: accuracy on the examples: 100.00% (20 of 20)\n"
            "kbinduce: 2-fold cross-validation: 100.00% (20 of 20)\n"
            "kbinduce: wrote t.KBM and t.RUL\n");
  EXPECT_NE(testkit::read_file(dir.file("t.RUL")), "old");
  EXPECT_EQ(conclusion(dir.path(), "t", {"c=y"}), "b");
  // Examples named like the output are refused before anything is read.
  fs::copy_file(dir.file("t.csv"), dir.file("k.RUL"));
  // Kbname k would make k.RUL an output, and it is the examples file. Status 99 is expected and
  // the file has to keep the bytes copied from t.csv.
  const auto refused = run("kbinduce", {"k.RUL", "r", "k"}, dir.path());
  EXPECT_EQ(refused.exit_code, 99);
  EXPECT_EQ(testkit::read_file(dir.file("k.RUL")), testkit::read_file(dir.file("t.csv")));
}

}  // namespace

namespace {

TEST(HelpAndVersion, AnswerAsEveryProgramDoes) {
  testkit::TempDir dir;
  const auto help = run("kbinduce", {"--help"}, dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: kbinduce ")) << help.out;
  EXPECT_NE(help.out.find("--prune CF|none"), std::string::npos);
  EXPECT_NE(help.out.find("Manual: man kbinduce"), std::string::npos) << help.out;
  const auto version = run("kbinduce", {"--version"}, dir.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("kbinduce 1.")) << version.out;
  const auto unknown = run("kbinduce", {"--fast", "t.csv", "r"}, dir.path());
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_TRUE(unknown.err.starts_with("kbinduce: unknown option '--fast'")) << unknown.err;
}

}  // namespace

namespace {

std::string fpc_program() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin"})
    if (fs::exists(fs::path(dir) / "fpc")) return (fs::path(dir) / "fpc").string();
  return "";
}

// A table whose names C and Pascal would not take as they stand induces a
// knowledge base that every translation writes and that the C compiler
// and Free Pascal build.
TEST(Translations, OfAKnowledgeBaseOfAwkwardNamesBuild) {
  testkit::TempDir dir;
  std::string table = "type,2nd col,Begin,size (cm),class\n";
  // "light blue" and "Light-Blue" differ only in letter case once they have their name form, so
  // one of them needs a number.
  const char* firsts[] = {"light blue", "Light-Blue", "0", "while"};
  const char* classes[] = {"0", "Iris-setosa", "TYPE", "#x", "end"};
  // The class follows size in runs of three rows: sizes 0.5 to 2.5 give "0", 3.5 to 5.5
  // "Iris-setosa", and after 15 rows the five begin again, which no single threshold can settle.
  for (int i = 0; i < 60; ++i)
    table += std::string(firsts[i % 4]) + "," + std::to_string(i % 3) + ",b" +
             std::to_string(i % 2) + "," + std::to_string(i) + ".5," + classes[(i / 3) % 5] + "\n";
  testkit::write_file(dir.file("awkward.csv"), table);
  const auto induced =
      run("kbinduce", {"--min-examples", "1", "--prune", "none", "awkward.csv", "class", "AWK"},
          dir.path());
  ASSERT_EQ(induced.exit_code, 0) << induced.err;
  const auto dumped = run("kbdump", {"AWK"}, dir.path());
  ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
  const auto rules = console::LineWriter::in_memory();
  // Read back from the dump, kb holds the names as kbinduce wrote them, and the Pascal host below
  // has to use those.
  const kbdesc::Description kb = kbdesc::read_description(dumped.out, "AWK", *rules);
  for (const char* program : {"fendlo", "fendmir", "fendwyn"}) {
    std::vector<std::string> args = {"AWK"};
    // fendlo gets AWK, n and y, fendmir AWK and n, fendwyn AWK alone; between them they leave the
    // AWK.C and AWK.PAS that are built below.
    if (std::string(program) != "fendwyn") args.push_back("n");
    if (std::string(program) == "fendlo") args.push_back("y");
    const auto translated = run(program, args, dir.path());
    ASSERT_EQ(translated.exit_code, 0) << program << ": " << translated.err;
    EXPECT_EQ(translated.err, "") << program;
  }
  testkit::ProgramRun cc;
  cc.program = "/usr/bin/cc";
  // -x c is needed because compilers take the suffix .C for C++; -x none goes back to judging by
  // suffix for consult.c. KB_FUNCTION carries the base name, which is the name of the translated
  // function.
  cc.args = {"-std=gnu89", "-DKB_FUNCTION=AWK",
             "-o",         "awk_c",
             "-x",         "c",
             "AWK.C",      "-x",
             "none",       testkit::source_file("examples/runtime/consult.c")};
  cc.directory = dir.path();
  const auto built_c = testkit::run_program(cc);
  EXPECT_EQ(built_c.exit_code, 0) << built_c.err << testkit::read_file(dir.file("AWK.C"));

  const std::string fpc = fpc_program();
  // Skipping leaves the test body here, so without Free Pascal the vectors below are not run
  // through the C program either.
  if (fpc.empty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
  std::string host = "program host;\nuses kbanswer;\nvar first_conclusion: integer = 0;\n";
  // One function for each factor but the last: a number is entered, a value chosen from a list.
  // The result factor becomes the procedure after the loop.
  for (std::size_t i = 0; i + 1 < kb.factors.size(); ++i) {
    const auto& f = kb.factors[i];
    if (f.values.empty()) {
      host += "function " + f.name + ": real;\nbegin\n  " + f.name + " := enter_number('" + f.name +
              "');\nend;\n";
      continue;
    }
    std::string values;
    for (const auto& v : f.values) values += (values.empty() ? "'" : ", '") + v + "'";
    host += "function " + f.name + ": integer;\nbegin\n  " + f.name + " := choose('" + f.name +
            "', [" + values + "]);\nend;\n";
  }
  // 0 means nothing concluded yet, so later conclusions leave the first in place; it becomes the
  // exit status through halt.
  host += "procedure " + kb.factors.back().name +
          "(conclusion: integer);\nbegin\n  if first_conclusion = 0 then first_conclusion := "
          "conclusion;\nend;\n";
  // The translation is included after the functions and the procedure because Pascal wants names
  // declared before their use.
  host += "{$I AWK.PAS}\nbegin\n  AWK;\n  halt(first_conclusion);\nend.\n";
  testkit::write_file(dir.file("host.pas"), host);
  testkit::ProgramRun pascal;
  pascal.program = fpc;
  // -v0 silences the compiler, -FE. puts the executable beside the source, and -Fu adds a
  // directory to search for units such as kbanswer.
  pascal.args = {"-v0", "-FE.", "-Fu" + testkit::source_file("examples/pascal"), "host.pas"};
  pascal.directory = dir.path();
  pascal.timeout_seconds = 120;
  const auto built_pascal = testkit::run_program(pascal);
  ASSERT_EQ(built_pascal.exit_code, 0)
      << built_pascal.out << built_pascal.err << testkit::read_file(dir.file("AWK.PAS"));

  // Every test vector, answered as the compiled consultations read their
  // answers (a value by its number), concludes alike in C and in Pascal.
  const auto vectors = run("kbconsult", {"--vectors", "AWK"}, dir.path());
  ASSERT_EQ(vectors.exit_code, 0) << vectors.err;
  int rows = 0;
  for (const auto& line : split(vectors.out, '\n')) {
    if (line.empty() || line[0] == '#') continue;
    const auto fields = split(line, '\t');
    std::string typed;
    // The answers are typed one a line in the order of the vector; a numeric factor has no values,
    // so its number goes in as it stands.
    for (std::size_t i = 2; i < fields.size(); ++i) {
      const std::string factor = fields[i].substr(0, fields[i].find('='));
      std::string answer = fields[i].substr(factor.size() + 1);
      for (const auto& f : kb.factors)
        for (std::size_t v = 0; f.name == factor && v < f.values.size(); ++v)
          if (f.values[v] == answer) answer = std::to_string(v + 1);
      typed += answer + "\n";
    }
    for (const char* consultation : {"awk_c", "host"}) {
      testkit::ProgramRun consult;
      consult.program = dir.file(consultation);
      consult.input = typed;
      consult.directory = dir.path();
      EXPECT_EQ(testkit::run_program(consult).exit_code, std::stoi(fields[0]))
          << consultation << ": " << line;
    }
    ++rows;
  }
  // Guards against a pass without comparisons, such as a vector list that came out empty.
  EXPECT_GT(rows, 20);
}

}  // namespace

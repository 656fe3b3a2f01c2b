// The generated Pascal, built with Free Pascal inside a host program and
// run with answers along every path of the tree: the procedure calls it
// makes and the result it returns must be those of the leaf that the
// tree (as the example's description draws it) reaches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "testkit/kb_builder.h"
#include "testkit/kb_tree.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace topascal {
namespace {

namespace fs = std::filesystem;

// --- The paths of the tree (read independently of the translator): the
// answers they take and what the host shows along them.

struct Path {
  std::string answers;     // one line per question the host asks
  std::string transcript;  // what the host writes
};

// Gives a result's position, counted from 1, among the values of the last factor, the result
// factor. The '#' is part of the compared name: among cactus, roses, lilies, #herbs, "#herbs"
// gives 4.
int result_number(const testkit::KbDescription& kb, const std::string& result) {
  const auto& values = kb.factors.back().values;
  for (std::size_t v = 0; v < values.size(); ++v)
    if (values[v] == result) return static_cast<int>(v) + 1;
  // An undeclared result ends the test with an exception, so no made-up number reaches the
  // expected transcript.
  throw std::invalid_argument("no result " + result);
}

// Makes one Path per way through the tree. With values cactus, roses, lilies, a leaf "roses &
// lilies" ends its transcript with "call advice 2", "call advice 3", "return 2", "end". The
// wording must match the writeln texts in host_program.
std::vector<Path> host_paths(const testkit::KbDescription& kb, const std::string& description) {
  const auto tree = testkit::read_tree(description);
  const testkit::TreePaths paths = testkit::tree_paths(kb, *tree);
  std::vector<Path> host;
  for (const testkit::TreePath& path : paths.paths) {
    Path p;
    for (const std::string& answer : testkit::asked_answers(path)) p.answers += answer + "\n";
    for (const std::string& factor : path.asked) p.transcript += "ask " + factor + "\n";
    const std::vector<std::string>& results = path.leaf->results;
    for (const auto& r : results) {
      p.transcript +=
          "call " + kb.factors.back().name + " " + std::to_string(result_number(kb, r)) + "\n";
    }
    // Only the first result decides how the leaf ends; a '#' on a later one adds nothing beyond
    // its call line.
    const std::string& first = results[0];
    p.transcript += first[0] == '#' ? "chain " + first.substr(1) + "\n"
                                    : "return " + std::to_string(result_number(kb, first)) + "\n";
    p.transcript += "end\n";
    host.push_back(std::move(p));
  }
  return host;
}

// --- The host program: it asks each factor on standard input and shows
// every call the generated function makes.

std::string host_program(const testkit::KbDescription& kb, const std::string& kbname) {
  std::string p = "program host;\n\nvar chained: boolean;\n\n";
  const auto& result = kb.factors.back();
  for (std::size_t i = 0; i + 1 < kb.factors.size(); ++i) {
    const auto& f = kb.factors[i];
    const std::string type = f.values.empty() ? "real" : "integer";
    // readln takes a whole line, which is why each answer in a Path ends in a newline.
    p += "function " + f.name + ": " + type + ";\nvar answer: " + type + ";\nbegin\n" +
         "  readln(answer);\n  writeln('ask " + f.name + "');\n  " + f.name +
         " := answer;\nend;\n\n";
  }
  p += "procedure " + result.name + "(conclusion: integer);\nbegin\n  writeln('call " +
       result.name + " ', conclusion);\nend;\n\n";
  // A leaf whose first result has a '#' calls "__" plus the bare name, so each such value gets a
  // procedure; without it, a tree that chains to it would not compile.
  for (const auto& value : result.values) {
    if (value[0] != '#') continue;
    p += "procedure __" + value.substr(1) + ";\nbegin\n  writeln('chain " + value.substr(1) +
         "');\n  chained := true;\nend;\n\n";
  }
  // The include stands after the declarations because Pascal wants the functions and procedures
  // declared before the generated function uses them.
  p += "{$I " + kbname + ".PAS}\n\n";
  // One run of the host serves all paths: each turn of the loop is one consultation, until the
  // answers run out. `chained` is reset each time, or one chain would hide the return values of
  // later paths.
  p += "var outcome: integer;\nbegin\n  while not eof do\n  begin\n    chained := false;\n";
  p += "    outcome := " + kbname + ";\n";
  // A chaining leaf assigns no function value, so `outcome` is shown only when nothing chained.
  p += "    if not chained then writeln('return ', outcome);\n    writeln('end');\n  end;\nend.\n";
  return p;
}

struct PeerCase {
  const char* example;
  // The name to translate under: AGE has a factor AGE, and Pascal cannot
  // have the function and the factor's function under one name.
  const char* kbname;
};

const PeerCase kExamples[] = {
    {"AGE", "AGEKB"}, {"GARDEN", "GARDEN"}, {"PAINT", "PAINT"}, {"LOAN", "LOAN"}};

TEST(PascalPeer, GeneratedFunctionAnswersAsTheTreeDoes) {
  const std::string fpc = testkit::find_on_path("fpc");
  ASSERT_FALSE(fpc.empty()) << "Free Pascal (fpc) is not installed: the test command installs "
                               "the packages of scripts/packages/fendmir.txt";
  for (const auto& example : kExamples) {
    // The text option only adds comments to the Pascal, so both answers must lead to the same
    // transcript.
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string(example.example) + " with text " + answer);
      const std::string source = "examples/kb/" + std::string(example.example);
      const std::string description = testkit::read_file(testkit::source_file(source + ".kb"));
      const auto kb = testkit::parse_kb_description(description, example.kbname);
      const auto paths = host_paths(kb, description);
      // Without paths, the answers and the expected transcript would both be empty and the
      // comparison would prove nothing.
      ASSERT_FALSE(paths.empty());

      // A new directory each turn keeps one turn's .PAS file and host from being taken for the
      // next one's.
      testkit::TempDir dir;
      for (const char* extension : {".KBM", ".RUL"}) {
        fs::copy_file(testkit::source_file(source + extension),
                      dir.path() / (std::string(example.kbname) + extension));
      }
      const auto translated = testkit::run_program(
          {testkit::built_program("bin/fendmir"), {example.kbname, answer}, {}, dir.path()});
      ASSERT_EQ(translated.exit_code, 0) << translated.out << translated.err;

      testkit::write_file(dir.path() / "host.pas", host_program(kb, example.kbname));
      const auto built =
          testkit::run_program({fpc, {"-v0", "-ohost", "host.pas"}, {}, dir.path(), 120});
      ASSERT_EQ(built.exit_code, 0) << built.out << built.err << "\n"
                                    << testkit::read_file(dir.path() / "host.pas");

      // Answers and transcripts are joined in the same path order. A function that asks a question
      // too many or too few shifts the answers of the following paths, so the transcripts part
      // from there on.
      std::string answers, expected;
      for (const auto& path : paths) {
        answers += path.answers;
        expected += path.transcript;
      }
      const auto consulted =
          testkit::run_program({(dir.path() / "host").string(), {}, answers, dir.path()});
      EXPECT_EQ(consulted.exit_code, 0) << consulted.err;
      EXPECT_EQ(consulted.out, expected) << "answers:\n" << answers;
    }
  }
}

// The host program of examples/pascal, built as its README says.
TEST(PascalPeer, ExampleHostProgramConsultsGarden) {
  const std::string fpc = testkit::find_on_path("fpc");
  ASSERT_FALSE(fpc.empty()) << "Free Pascal (fpc) is not installed";
  testkit::TempDir dir;
  for (const char* extension : {".KBM", ".RUL"}) {
    fs::copy_file(testkit::source_file(std::string("examples/kb/GARDEN") + extension),
                  dir.path() / (std::string("GARDEN") + extension));
  }
  const auto translated = testkit::run_program(
      {testkit::built_program("bin/fendmir"), {"GARDEN", "y"}, {}, dir.path()});
  ASSERT_EQ(translated.exit_code, 0) << translated.out << translated.err;
  // -FE. puts the executable into the working directory, the temporary one, where the cases below
  // start it.
  const auto built =
      testkit::run_program({fpc,
                            {"-v0", "-FE.", testkit::source_file("examples/pascal/consult.pas")},
                            {},
                            dir.path(),
                            120});
  ASSERT_EQ(built.exit_code, 0) << built.out << built.err;

  const std::string soil = "soil?\n  1  clay\n  2  sand\nchoose 1 to 2: ";
  const std::string rain = "rain? enter a number: ";
  // The exit code is the number of the first result: cactus 1, roses 2, herbs 4. 29.99 and 30 lie
  // on either side of the threshold, and 30 itself takes the >= branch. "0" and "x" are refused,
  // each repeating only the choice prompt, before 2 picks sand. "much" is no number, so rain is
  // asked again; the input then ends and the code is 0.
  const struct {
    const char* answers;
    int exit_code;
    std::string out;
  } cases[] = {
      {"1\n29.99\n", 1, soil + rain + "advice: cactus\n"},
      {"1\n30\n", 2, soil + rain + "advice: roses\nadvice: lilies\n"},
      {"0\nx\n2\n", 4,
       soil + "choose 1 to 2: choose 1 to 2: advice: herbs\n"
              "handing over to the herb garden\n"},
      {"1\nmuch\n", 0, soil + rain + rain + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    const auto consulted =
        testkit::run_program({(dir.path() / "consult").string(), {}, c.answers, dir.path()});
    EXPECT_EQ(consulted.exit_code, c.exit_code);
    EXPECT_EQ(consulted.out, c.out);
  }
}

// A host of another knowledge base, outside examples/pascal: Free Pascal
// finds the kbanswer unit only where -Fu points it, built with the command
// that the README gives for the source tree.
TEST(PascalPeer, AnotherHostFindsKbanswerThroughFu) {
  const std::string fpc = testkit::find_on_path("fpc");
  ASSERT_FALSE(fpc.empty()) << "Free Pascal (fpc) is not installed";
  testkit::TempDir dir;
  for (const char* extension : {".KBM", ".RUL"}) {
    fs::copy_file(testkit::source_file(std::string("examples/kb/GARDEN") + extension),
                  dir.path() / (std::string("GARDEN") + extension));
  }
  // The copy takes the host away from the directory that holds the kbanswer unit.
  fs::copy_file(testkit::source_file("examples/pascal/consult.pas"), dir.path() / "myhost.pas");
  ASSERT_EQ(
      testkit::run_program({testkit::built_program("bin/fendmir"), {"GARDEN", "n"}, {}, dir.path()})
          .exit_code,
      0);
  // This build must fail, and with the message about the unit, so that a failure for another
  // reason does not count.
  const auto alone = testkit::run_program({fpc, {"-FE.", "myhost.pas"}, {}, dir.path(), 120});
  EXPECT_NE(alone.exit_code, 0);
  EXPECT_NE((alone.out + alone.err).find("Can't find unit kbanswer"), std::string::npos)
      << alone.out << alone.err;
  const std::string readme = testkit::read_file(testkit::source_file("examples/pascal/README.md"));
  const std::string command = "fpc -FE. -Fu../examples/pascal myhost.pas";
  // The command must open a line of the README and be followed by a blank. The build below uses
  // the same options but takes the unit's directory from source_file, since the relative path does
  // not fit the temporary directory.
  ASSERT_NE(readme.find("\n" + command + " "), std::string::npos) << command;
  const auto pointed = testkit::run_program(
      {fpc,
       {"-v0", "-FE.", "-Fu" + testkit::source_file("examples/pascal"), "myhost.pas"},
       {},
       dir.path(),
       120});
  ASSERT_EQ(pointed.exit_code, 0) << pointed.out << pointed.err;
  // Clay and 30 lead to roses, the second result, hence exit code 2.
  const auto consulted =
      testkit::run_program({(dir.path() / "myhost").string(), {}, "1\n30\n", dir.path()});
  EXPECT_EQ(consulted.exit_code, 2);
}

}  // namespace
}  // namespace topascal

// The generated Pascal, built with Free Pascal inside a host program and
// run with answers along every path of the tree: the procedure calls it
// makes and the result it returns must be those of the leaf that the
// tree (as the example's description draws it) reaches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace topascal {
namespace {

namespace fs = std::filesystem;

// --- The tree of a description, read independently of the translator.

struct TreeNode {
  std::string factor;  // a question: its factor; empty for a leaf
  std::string kind;    // "test", "<" (numeric with threshold) or "single"
  double threshold = 0;
  std::vector<std::string> results;  // a leaf: its results in order
  std::vector<std::unique_ptr<TreeNode>> children;
};

struct TreeLine {
  std::size_t indent;
  std::string text;
};

std::string trimmed(std::string text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

std::unique_ptr<TreeNode> parse_item(const std::vector<TreeLine>& lines, std::size_t& at) {
  const TreeLine& line = lines[at++];
  auto node = std::make_unique<TreeNode>();
  if (line.text.rfind("? ", 0) != 0) {
    std::string rest = line.text;
    for (std::size_t amp; (amp = rest.find(" & ")) != std::string::npos; rest.erase(0, amp + 3)) {
      node->results.push_back(trimmed(rest.substr(0, amp)));
    }
    node->results.push_back(trimmed(rest));
    return node;
  }
  std::string question = line.text.substr(2);
  node->kind = "test";
  if (const auto lt = question.find(" < "); lt != std::string::npos) {
    node->kind = "<";
    node->threshold = std::stod(question.substr(lt + 3));
    question.resize(lt);
  } else if (question.ends_with(" single192") || question.ends_with(" single")) {
    node->kind = "single";
    question.resize(question.rfind(" single"));
  }
  node->factor = trimmed(question);
  while (at < lines.size() && lines[at].indent == line.indent + 2) {
    node->children.push_back(parse_item(lines, at));
  }
  return node;
}

std::unique_ptr<TreeNode> parse_tree(const std::string& description) {
  std::vector<TreeLine> lines;
  std::istringstream in(description);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "tree") {
      inside = true;
    } else if (inside && !trimmed(line).empty() && trimmed(line)[0] != ';') {
      const auto indent = line.find_first_not_of(' ');
      lines.push_back({indent, line.substr(indent)});
    }
  }
  std::size_t at = 0;
  return parse_item(lines, at);
}

// --- The paths of the tree: the answers they take and what they show.

struct Path {
  std::string answers;     // one line per question the host asks
  std::string transcript;  // what the host writes
};

class PathFinder {
 public:
  explicit PathFinder(const testkit::KbDescription& kb) : kb_(kb) {}

  std::vector<Path> paths(const TreeNode& root) {
    walk(root, {}, {});
    return paths_;
  }

 private:
  const testkit::KbFactor& factor(const std::string& name) const {
    for (const auto& f : kb_.factors)
      if (f.name == name) return f;
    throw std::invalid_argument("no factor " + name);
  }

  int result_number(const std::string& result) const {
    const auto& values = kb_.factors.back().values;
    for (std::size_t v = 0; v < values.size(); ++v)
      if (values[v] == result) return static_cast<int>(v) + 1;
    throw std::invalid_argument("no result " + result);
  }

  static std::string plain(const std::string& name) {
    return name[0] == '#' ? name.substr(1) : name;
  }

  void walk(const TreeNode& node, std::map<std::string, double> known, Path path) {
    if (node.factor.empty()) return leaf(node, path);
    const bool numeric = factor(node.factor).values.empty();
    const auto ask = [&](double answer) {
      std::ostringstream text;
      text << answer;
      Path asked = path;
      asked.answers += text.str() + "\n";
      asked.transcript += "ask " + node.factor + "\n";
      auto with = known;
      with[node.factor] = answer;
      return std::make_pair(asked, with);
    };
    const bool asked_before = known.count(node.factor) != 0;
    if (node.kind == "single") {
      if (asked_before) return walk(*node.children[0], known, path);
      const auto [asked, with] = ask(1);
      return walk(*node.children[0], with, asked);
    }
    for (std::size_t k = 0; k < node.children.size(); ++k) {
      const double answer =
          numeric ? node.threshold - (k == 0 ? 1 : 0) : static_cast<double>(k + 1);
      if (asked_before) {
        const double given = known[node.factor];
        const bool taken = numeric ? ((given < node.threshold) == (k == 0)) : given == answer;
        if (taken) walk(*node.children[k], known, path);
        continue;
      }
      const auto [asked, with] = ask(answer);
      walk(*node.children[k], with, asked);
    }
  }

  void leaf(const TreeNode& node, Path path) {
    const std::string& result = kb_.factors.back().name;
    for (const auto& r : node.results) {
      path.transcript += "call " + result + " " + std::to_string(result_number(r)) + "\n";
    }
    const std::string& first = node.results[0];
    if (first[0] == '#') {
      path.transcript += "chain " + plain(first) + "\n";
    } else {
      path.transcript += "return " + std::to_string(result_number(first)) + "\n";
    }
    path.transcript += "end\n";
    paths_.push_back(path);
  }

  const testkit::KbDescription& kb_;
  std::vector<Path> paths_;
};

// --- The host program: it asks each factor on standard input and shows
// every call the generated function makes.

std::string host_program(const testkit::KbDescription& kb, const std::string& kbname) {
  std::string p = "program host;\n\nvar chained: boolean;\n\n";
  const auto& result = kb.factors.back();
  for (std::size_t i = 0; i + 1 < kb.factors.size(); ++i) {
    const auto& f = kb.factors[i];
    const std::string type = f.values.empty() ? "real" : "integer";
    p += "function " + f.name + ": " + type + ";\nvar answer: " + type + ";\nbegin\n" +
         "  readln(answer);\n  writeln('ask " + f.name + "');\n  " + f.name +
         " := answer;\nend;\n\n";
  }
  p += "procedure " + result.name + "(conclusion: integer);\nbegin\n  writeln('call " +
       result.name + " ', conclusion);\nend;\n\n";
  for (const auto& value : result.values) {
    if (value[0] != '#') continue;
    p += "procedure __" + value.substr(1) + ";\nbegin\n  writeln('chain " + value.substr(1) +
         "');\n  chained := true;\nend;\n\n";
  }
  p += "{$I " + kbname + ".PAS}\n\n";
  p += "var outcome: integer;\nbegin\n  while not eof do\n  begin\n    chained := false;\n";
  p += "    outcome := " + kbname + ";\n";
  p += "    if not chained then writeln('return ', outcome);\n    writeln('end');\n  end;\nend.\n";
  return p;
}

std::string find_fpc() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / "fpc";
    if (fs::exists(candidate)) return candidate.string();
  }
  return "";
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
  const std::string fpc = find_fpc();
  ASSERT_FALSE(fpc.empty()) << "Free Pascal (fpc) is not installed: the test command installs "
                               "the packages of scripts/packages/fendmir.txt";
  for (const auto& example : kExamples) {
    for (const char* answer : {"n", "y"}) {
      SCOPED_TRACE(std::string(example.example) + " with text " + answer);
      const std::string source = "examples/kb/" + std::string(example.example);
      const std::string description = testkit::read_file(testkit::source_file(source + ".kb"));
      const auto kb = testkit::parse_kb_description(description, example.kbname);
      const auto tree = parse_tree(description);
      const auto paths = PathFinder(kb).paths(*tree);
      ASSERT_FALSE(paths.empty());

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
  const std::string fpc = find_fpc();
  ASSERT_FALSE(fpc.empty()) << "Free Pascal (fpc) is not installed";
  testkit::TempDir dir;
  for (const char* extension : {".KBM", ".RUL"}) {
    fs::copy_file(testkit::source_file(std::string("examples/kb/GARDEN") + extension),
                  dir.path() / (std::string("GARDEN") + extension));
  }
  const auto translated = testkit::run_program(
      {testkit::built_program("bin/fendmir"), {"GARDEN", "y"}, {}, dir.path()});
  ASSERT_EQ(translated.exit_code, 0) << translated.out << translated.err;
  const auto built =
      testkit::run_program({fpc,
                            {"-v0", "-FE.", testkit::source_file("examples/pascal/consult.pas")},
                            {},
                            dir.path(),
                            120});
  ASSERT_EQ(built.exit_code, 0) << built.out << built.err;

  const std::string soil = "soil?\n  1  clay\n  2  sand\nchoose 1 to 2: ";
  const std::string rain = "rain? enter a number: ";
  const struct {
    const char* answers;
    int exit_code;
    std::string out;
  } cases[] = {
      {"1\n29.99\n", 1, soil + rain + "advice: cactus\n"},
      {"1\n30\n", 2, soil + rain + "advice: roses\nadvice: lilies\n"},
      {"0\nx\n2\n", 4,
       soil + "choose 1 to 2: choose 1 to 2: advice: #herbs\n"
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
  const std::string fpc = find_fpc();
  ASSERT_FALSE(fpc.empty()) << "Free Pascal (fpc) is not installed";
  testkit::TempDir dir;
  for (const char* extension : {".KBM", ".RUL"}) {
    fs::copy_file(testkit::source_file(std::string("examples/kb/GARDEN") + extension),
                  dir.path() / (std::string("GARDEN") + extension));
  }
  fs::copy_file(testkit::source_file("examples/pascal/consult.pas"), dir.path() / "myhost.pas");
  ASSERT_EQ(
      testkit::run_program({testkit::built_program("bin/fendmir"), {"GARDEN", "n"}, {}, dir.path()})
          .exit_code,
      0);
  const auto alone = testkit::run_program({fpc, {"-FE.", "myhost.pas"}, {}, dir.path(), 120});
  EXPECT_NE(alone.exit_code, 0);
  EXPECT_NE((alone.out + alone.err).find("Can't find unit kbanswer"), std::string::npos)
      << alone.out << alone.err;
  const std::string readme = testkit::read_file(testkit::source_file("examples/pascal/README.md"));
  const std::string command = "fpc -FE. -Fu../examples/pascal myhost.pas";
  ASSERT_NE(readme.find("\n" + command + " "), std::string::npos) << command;
  const auto pointed = testkit::run_program(
      {fpc,
       {"-v0", "-FE.", "-Fu" + testkit::source_file("examples/pascal"), "myhost.pas"},
       {},
       dir.path(),
       120});
  ASSERT_EQ(pointed.exit_code, 0) << pointed.out << pointed.err;
  const auto consulted =
      testkit::run_program({(dir.path() / "myhost").string(), {}, "1\n30\n", dir.path()});
  EXPECT_EQ(consulted.exit_code, 2);
}

}  // namespace
}  // namespace topascal

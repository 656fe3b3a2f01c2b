// The warnings of names that do not compile, held against the compilers:
// each knowledge base is translated by fendlo and fendmir, and the
// generated code is built, the C with the consultation runtime and the
// Pascal in a host program that asks through kbanswer. A translation warns
// exactly when its code fails to build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "testkit/c_chains.h"
#include "testkit/kb_builder.h"
#include "testkit/kb_tree.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace kbread {
namespace {

namespace fs = std::filesystem;

// One knowledge base and what each compiler must make of it. The two flags are set apart because a
// name can be harmless in one language and fatal in the other.
struct ClashCase {
  const char* name;
  const char* kbname;
  const char* description;
  // Expected both of the build and of the warning: true means that the C must fail to build and
  // that fendlo must have warned of it.
  bool c_fails;
  bool pascal_fails;
};

// Most outcomes follow from how a name is used. FactorDefault fails in C, where a factor becomes a
// variable, but ResultValueDefault builds, since a value becomes a macro and a macro may bear a
// keyword's name. FactorsInTwoCases fails in Pascal alone, which takes Soil and soil for one name.
// In ConstantsMadeEqual, value b_c of factor a and value c of factor a_b both come out as a_b_c.
// NoClash guards against a warning without cause.
const ClashCase kCases[] = {
    {"NoClash", "GARDEN",
     "factor soil = clay, sand\nfactor rain\nresult advice = cactus, roses, #herbs\ntree\n"
     "? soil\n  ? rain < 30\n    cactus\n    roses\n  #herbs\n",
     false, false},
    {"NamedLikeItsResult", "umbrella",
     "factor sky = clear, rain\nresult umbrella = umbrella, none\ntree\n? sky\n  umbrella\n"
     "  none\n",
     true, true},
    {"NamedLikeAResultValue", "none",
     "factor sky = clear, rain\nresult brolly = umbrella, none\ntree\n? sky\n  umbrella\n"
     "  none\n",
     true, true},
    {"FactorDefault", "K", "factor default = a, b\nresult r = x, y\ntree\n? default\n  x\n  y\n",
     true, false},
    {"ResultValueDefault", "K",
     "factor f = a, b\nresult r = default, y\ntree\n? f\n  default\n  y\n", false, false},
    {"NumericFactorInt", "K", "factor int\nresult r = x, y\ntree\n? int < 5\n  x\n  y\n", true,
     false},
    {"FactorCase", "K", "factor case = a, b\nresult r = x, y\ntree\n? case\n  x\n  y\n", true,
     true},
    {"FactorBegin", "K", "factor begin = a, b\nresult r = x, y\ntree\n? begin\n  x\n  y\n", false,
     true},
    {"ResultValuesTypeAndEnd", "K",
     "factor f = a, b\nresult r = type, end\ntree\n? f\n  type\n  end\n", false, true},
    {"FactorsInTwoCases", "K",
     "factor Soil = a, b\nfactor soil = c, d\nresult r = x, y\ntree\n? Soil\n  ? soil\n    x\n"
     "    y\n  y\n",
     false, true},
    {"ValueAndFactorInTwoCases", "K", "factor f = a, b\nresult r = F_a, y\ntree\n? f\n  F_a\n  y\n",
     false, true},
    {"FactorFindchar", "K", "factor findchar = a, b\nresult r = x, y\ntree\n? findchar\n  x\n  y\n",
     true, false},
    {"FactorFindnum", "K", "factor findnum\nresult r = x, y\ntree\n? findnum < 1\n  x\n  y\n", true,
     false},
    {"FactorMain", "K", "factor main = a, b\nresult r = x, y\ntree\n? main\n  x\n  y\n", true,
     false},
    {"KbNamedLikeTheRuntime", "showanswer",
     "factor f = a, b\nresult r = x, y\ntree\n? f\n  x\n  y\n", true, false},
    {"ResultValueValues", "K", "factor f = a, b\nresult r = values, y\ntree\n? f\n  values\n  y\n",
     true, false},
    {"ResultValueNamedLikeAFactor", "K",
     "factor sky = a, b\nresult r = sky, y\ntree\n? sky\n  sky\n  y\n", true, false},
    {"ConstantNamedLikeAType", "K",
     "factor f = a, b\nresult r = integer, y\ntree\n? f\n  integer\n  y\n", false, true},
    {"ConstantsMadeEqual", "K",
     "factor a = b_c, d\nfactor a_b = c, e\nresult r = x, y\ntree\n? a\n  ? a_b\n    x\n    y\n"
     "  y\n",
     false, true},
    {"FactorChoose", "K", "factor choose = a, b\nresult r = x, y\ntree\n? choose\n  x\n  y\n",
     false, true},
    {"KbNamedLikeAFactor", "sky", "factor sky = a, b\nresult r = x, y\ntree\n? sky\n  x\n  y\n",
     true, true},
};

std::string c_compiler() {
  return KBTOOLS_C_COMPILER;
}

// Takes the first PATH directory that holds an entry named fpc, or looks in /usr/bin and /bin when
// PATH is unset. An empty result means that none was found, which the Pascal test reports as a
// failure, not as a skip.
std::string find_fpc() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (fs::exists(fs::path(dir) / "fpc")) return (fs::path(dir) / "fpc").string();
  }
  return "";
}

// Walks the whole tree. A node with an empty factor asks nothing and adds nothing, and the set
// keeps a factor once however many branches ask it.
void collect_asked(const testkit::TreeNode& node, std::set<std::string>& asked) {
  if (!node.factor.empty()) asked.insert(node.factor);
  for (const auto& branch : node.branches) collect_asked(*branch, asked);
}

// An empty name comes back unchanged, since name[0] of an empty std::string is a zero character.
std::string plain(const std::string& name) {
  return name[0] == '#' ? name.substr(1) : name;
}

// A host of the generated function in the way of examples/pascal/consult.pas.
std::string host_program(const testkit::KbDescription& kb, const std::set<std::string>& asked) {
  // The routines go in ahead of the {$I} line because Pascal wants a name declared before its use,
  // and the included function calls them.
  std::string p = "program host;\n\nuses kbanswer;\n\n";
  // Stops before the last factor, the result factor, which gets a procedure below instead of a
  // function.
  for (std::size_t i = 0; i + 1 < kb.factors.size(); ++i) {
    const auto& f = kb.factors[i];
    // A function for a factor that no question asks would bring in a name that the generated code
    // has no use for, and that name alone could break the build.
    if (!asked.contains(f.name)) continue;
    const std::string name = plain(f.name);
    if (f.values.empty()) {
      p += "function " + name + ": real;\nbegin\n  " + name + " := enter_number('" + name +
           "');\nend;\n\n";
      continue;
    }
    std::string values;
    // The first value gets no comma: clay and sand become 'clay', 'sand', and the function for
    // soil then calls choose('soil', ['clay', 'sand']).
    for (const auto& v : f.values) values += (values.empty() ? "'" : ", '") + v + "'";
    p += "function " + name + ": integer;\nbegin\n  " + name + " := choose('" + name + "', [" +
         values + "]);\nend;\n\n";
  }
  const auto& result = kb.factors.back();
  p += "procedure " + plain(result.name) +
       "(conclusion: integer);\nbegin\n  writeln(conclusion);\nend;\n\n";
  // A chained result needs a routine of its own to call; #herbs gets an empty procedure __herbs.
  for (const auto& v : result.values) {
    if (v[0] == '#') p += "procedure __" + plain(v) + ";\nbegin\nend;\n\n";
  }
  // Passing the function's result to halt() makes the program use the generated function, so the
  // build has to resolve its name as well.
  return p + "{$I " + kb.name + ".PAS}\n\nbegin\n  halt(" + kb.name + ");\nend.\n";
}

// The warning lines of a translator's standard error.
std::string warnings(const std::string& err) {
  std::istringstream lines(err);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    // This marker stands in the lines of both name_clash_warning() and compile_clash_warning();
    // other output on standard error does not count as a warning.
    if (line.find(": warning: ") != std::string::npos) out += line + "\n";
  }
  return out;
}

// Test listings show a case by its name.
void PrintTo(const ClashCase& c, std::ostream* os) {
  *os << c.name;
}

class NameClashPeer : public testing::TestWithParam<ClashCase> {};

// A clash only warns, so the translation itself must exit with 0 in every case; the compiler then
// decides whether the code builds.
TEST_P(NameClashPeer, CWarnsExactlyWhenItFailsToBuild) {
  const ClashCase& c = GetParam();
  testkit::TempDir dir;
  const auto kb = testkit::write_kb(dir.path(), c.description, c.kbname);
  const auto translated = testkit::run_program(
      {testkit::built_program("bin/fendlo"), {c.kbname, "n", "y"}, {}, dir.path()});
  ASSERT_EQ(translated.exit_code, 0) << translated.out << translated.err;
  testkit::write_file(dir.path() / "chains.c", testkit::chain_routines(kb));
  const std::string base = c.kbname;
  // The language is forced with -x c because GCC takes the suffix .C for C++; -x none goes back to
  // judging by suffix for the two files after it. KB_FUNCTION gives the runtime the name of the
  // generated function, which is the base name.
  const auto built = testkit::run_program(
      {c_compiler(),
       {"-std=gnu89", "-DKB_FUNCTION=" + base, "-o", "consult", "-x", "c", base + ".C", "-x",
        "none", testkit::source_file("examples/runtime/consult.c"), "chains.c"},
       std::nullopt,
       dir.path(),
       120});
  const std::string warned = warnings(translated.err);
  // Build and warning are each held against the table, not against each other, so a failure shows
  // whether the compiler or the translator strayed from it.
  EXPECT_EQ(built.exit_code != 0, c.c_fails) << built.err;
  EXPECT_EQ(!warned.empty(), c.c_fails) << warned << "\n" << built.err;
}

TEST_P(NameClashPeer, PascalWarnsExactlyWhenItFailsToBuild) {
  const ClashCase& c = GetParam();
  const std::string fpc = find_fpc();
  ASSERT_FALSE(fpc.empty()) << "Free Pascal (fpc) is not installed";
  testkit::TempDir dir;
  const auto kb = testkit::write_kb(dir.path(), c.description, c.kbname);
  const auto translated = testkit::run_program(
      {testkit::built_program("bin/fendmir"), {c.kbname, "n"}, {}, dir.path()});
  ASSERT_EQ(translated.exit_code, 0) << translated.out << translated.err;
  std::set<std::string> asked;
  // The tree is a temporary that lives until this call ends; `asked` holds copies of the names, so
  // it may outlast the tree.
  collect_asked(*testkit::read_tree(c.description), asked);
  testkit::write_file(dir.path() / "host.pas", host_program(kb, asked));
  // -Fu lets the compiler find the unit kbanswer among the examples, while -FU sends the compiled
  // units to the temporary directory, so that the source tree is not written to.
  const auto built = testkit::run_program({fpc,
                                           {"-v0", "-Fu" + testkit::source_file("examples/pascal"),
                                            "-FU" + dir.path().string(), "-ohost", "host.pas"},
                                           {},
                                           dir.path(),
                                           120});
  const std::string warned = warnings(translated.err);
  EXPECT_EQ(built.exit_code != 0, c.pascal_fails) << built.out << built.err;
  EXPECT_EQ(!warned.empty(), c.pascal_fails) << warned << "\n" << built.out;
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, NameClashPeer, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kbread

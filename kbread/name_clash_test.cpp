/*
 * Checks the clash functions on small knowledge bases built in memory: a description is parsed,
 * turned into the bytes of a master file and read back through MasterFile. No translator or
 * compiler runs here; the expected sentences are compared word for word and in order.
 */
#include "kbread/name_clash.h"

#include <gtest/gtest.h>

#include "testkit/kb_builder.h"

namespace kbread {
namespace {

TEST(NameClash, ABaseNamedLikeAFactor) {
  const auto kb = testkit::parse_kb_description(
      "factor AGE = young, old\nfactor #Rate\nresult ADVICE = buy, sell\ntree\n? AGE\n  buy\n  "
      "sell\n",
      "AGE");
  const MasterFile master = MasterFile::from_bytes(testkit::master_bytes(kb));
  // "Rate" finds #Rate because the hash is dropped, "kb/AGE" loses its path first, and "ADVICE"
  // shows that the result factor counts. "buy" is only a value, so it is no clash.
  struct Case {
    const char* kbname;
    bool ignore_case;
    const char* factor;  // nullptr: no clash
  } cases[] = {
      {"AGE", false, "AGE"},       {"age", false, nullptr},   {"age", true, "AGE"},
      {"kb/AGE", false, "AGE"},    {"AGEKB", false, nullptr}, {"Rate", false, "Rate"},
      {"ADVICE", false, "ADVICE"}, {"buy", false, nullptr},   {"", false, nullptr},
  };
  for (const Case& c : cases) {
    const auto factor = factor_named_like(master, c.kbname, c.ignore_case);
    // "(none)" stands for no clash on both sides, so that a missing factor and a name can be
    // compared as text.
    EXPECT_EQ(factor.value_or("(none)"), c.factor != nullptr ? c.factor : "(none)") << c.kbname;
  }
  EXPECT_EQ(name_clash_warning("fendlo", "AGE", "AGE", "C"),
            "fendlo: warning: the knowledge base AGE is named like its factor AGE, so the C will "
            "not compile; translate a copy under another base name (AGEKB.KBM and AGEKB.RUL)");
}

TEST(NameClash, OneSentenceForEachClashOfTheGeneratedNames) {
  const auto kb = testkit::parse_kb_description(
      "factor sky = clear, rain\nfactor case\nresult umbrella = umbrella, none, #sky\ntree\n"
      "? sky\n  ? case < 1\n    umbrella\n    none\n  #sky\n",
      "umbrella");
  const MasterFile master = MasterFile::from_bytes(testkit::master_bytes(kb));
  // The asked names are padded to 12 characters as in the node table; without the blanks neither
  // factor would be marked as used.
  const KbNames names = kb_names(master, "kb/umbrella", {"sky         ", "case        "});
  EXPECT_EQ(names.kbname, "umbrella");
  // The base is also named like its result factor, but this list has no sentence for that, since
  // name_clash_warning() covers it.
  const std::vector<std::string> c = {
      "`float case;` (the factor case): case is a keyword of C",
      "`#define umbrella` (the value umbrella of umbrella) makes a number of umbrella in "
      "`umbrella ()` (the knowledge base umbrella)",
      "`#define  sky` (the value #sky of umbrella) makes a number of sky in `sky =  _sky();` "
      "(the factor sky)",
  };
  EXPECT_EQ(c_name_clashes(names, true), c);
  // Unlike the C list, this one has no sentence for the value #sky beside the factor sky.
  const std::vector<std::string> pascal = {
      "case (the factor case) is a reserved word of Pascal",
      "umbrella (the knowledge base umbrella) and umbrella (the value umbrella of umbrella) are "
      "one name in the function (Pascal ignores letter case)",
      "umbrella (the value umbrella of umbrella) hides the procedure umbrella (the result factor "
      "umbrella) that the function calls",
  };
  EXPECT_EQ(pascal_name_clashes(names), pascal);
  EXPECT_EQ(compile_clash_warning("fendmir", "Pascal", "x"),
            "fendmir: warning: the Pascal will not compile: x");
}

}  // namespace
}  // namespace kbread

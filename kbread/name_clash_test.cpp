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
    EXPECT_EQ(factor.value_or("(none)"), c.factor != nullptr ? c.factor : "(none)") << c.kbname;
  }
  EXPECT_EQ(name_clash_warning("fendlo", "AGE", "AGE", "C"),
            "fendlo: warning: the knowledge base AGE is named like its factor AGE, so the C will "
            "not compile; translate a copy under another base name (AGEKB.KBM and AGEKB.RUL)");
}

}  // namespace
}  // namespace kbread

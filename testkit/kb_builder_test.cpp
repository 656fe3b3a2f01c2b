#include "testkit/kb_builder.h"

#include <gtest/gtest.h>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace testkit {
namespace {

// The offsets are written out: the layout is the file format's, which the
// writer must not change (every reader and the examples' files hold it).
TEST(KbBuilder, MasterFileLayout) {
  const KbDescription kb = parse_kb_description(
      "factor AGE = young, old\nfactor INCOME\nresult ADVICE = buy\n"
      "memo: m\ntext AGE = old: o1\ntext AGE = old: o2\n",
      "K");
  const std::string bytes = master_bytes(kb);
  const auto word = [&](int offset) {
    return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1])
                                                           << 8;
  };
  EXPECT_EQ(bytes.substr(0, 12), "KB MASTER   ");
  EXPECT_EQ(word(24), 2);
  EXPECT_EQ(bytes[60], 2);
  EXPECT_EQ(bytes[61], 0);
  EXPECT_EQ(bytes[62], 1);
  EXPECT_EQ(word(104), 128);
  EXPECT_EQ(word(96), 12 * 6);
  EXPECT_EQ(bytes.substr(128, 72),
            "AGE         young       old         INCOME      ADVICE      buy         ");
  const int text = word(110);
  EXPECT_EQ(text, 128 + 72);
  // The memo's key is one past the entries (the names area's bound is compared too).
  EXPECT_EQ(bytes.substr(static_cast<std::size_t>(text)),
            std::string("\x04\x00m\r\xFF\x00\x02o1\ro2\r\xFF", 14));
  EXPECT_EQ(word(102), 14);
}

TEST(KbBuilder, TreeLines) {
  const KbDescription kb = parse_kb_description(
      "factor AGE = young, old\nfactor INCOME\nresult ADVICE = buy, sell, #NEXT\n"
      "tree\n? AGE\n  ? INCOME < 5000.00\n    buy & sell & #NEXT\n    ? AGE single\n      -\n"
      "  ? AGE single192\n    #NEXT\n",
      "K");
  const std::vector<std::string> expected = {
      "Rules induced for K",
      "",
      "Decision tree",
      "QUESTION: AGE ??",
      "\xC3\xC4\xC4\xC4 young: INCOME ??",
      "\xB3    \xC3\xC4\xC4\xC4 < 5000.00: buy",
      "\xB3    \xB3      & sell",
      "\xB3    \xB3      & #NEXT",
      "\xB3    \xC0\xC4\xC4\xC4 >= 5000.00: AGE ??",
      "\xB3         \xC0\xC4\xC4\xC4 any : -",
      "\xC0\xC4\xC4\xC4 old: AGE ??",
      "           \xC0: #NEXT",
  };
  EXPECT_EQ(kb.rule_lines, expected);
  EXPECT_EQ(rule_bytes(kb).substr(0, 21), "Rules induced for K\r\n");
}

TEST(KbBuilder, RawRuleLinesAndEscapes) {
  const KbDescription kb =
      parse_kb_description("factor A\\x23B = x\\\\y\nresult R = z\nrules\nline \\xC0:\n\n", "K");
  EXPECT_EQ(kb.factors[0].name, "A#B");
  EXPECT_EQ(kb.factors[0].values[0], "x\\y");
  EXPECT_EQ(kb.rule_lines, (std::vector<std::string>{"line \xC0:", ""}));
  EXPECT_THROW(parse_kb_description("bogus line\n", "K"), std::invalid_argument);
  EXPECT_THROW(parse_kb_description("text NOSUCH: x\n", "K"), std::invalid_argument);
}

// The example knowledge bases are committed beside their descriptions; they
// must be what the builder makes of them.
TEST(KbBuilder, CommittedExamplesMatchTheirDescriptions) {
  for (std::string name : {"AGE", "GARDEN", "PAINT", "LOAN"}) {
    const KbDescription kb =
        parse_kb_description(read_file(source_file("examples/kb/" + name + ".kb")), name);
    EXPECT_EQ(master_bytes(kb), read_file(source_file("examples/kb/" + name + ".KBM"))) << name;
    EXPECT_EQ(rule_bytes(kb), read_file(source_file("examples/kb/" + name + ".RUL"))) << name;
  }
}

}  // namespace
}  // namespace testkit

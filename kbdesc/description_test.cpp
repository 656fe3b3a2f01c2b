#include "kbdesc/description.h"

#include <gtest/gtest.h>

#include "console/text_file.h"
#include "kbdesc/messages.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace kbdesc {
namespace {

struct Built {
  Description kb;
  std::string rules;
};

Built read(std::string_view text) {
  const auto rules = console::LineWriter::in_memory();
  Description kb = read_description(text, "K", *rules);
  return {std::move(kb), std::string(rules->contents())};
}

// The same, read from a file in the reader's blocks.
Built read_from_file(const std::string& text) {
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "K.kb", text);
  const auto file = console::TextFileReader::open(dir.file("K.kb"));
  const auto rules = console::LineWriter::in_memory();
  Description kb = read_description(*file, "K", *rules);
  return {std::move(kb), std::string(rules->contents())};
}

Fault fault_from_file(const std::string& text) {
  try {
    read_from_file(text);
  } catch (const DescriptionError& e) {
    return e.fault();
  }
  ADD_FAILURE() << "no fault";
  return {};
}

// The examples are built by the installed kbbuild's rules, not only by the
// test kit's.
TEST(Description, ExamplesBuildAsCommitted) {
  for (std::string name : {"AGE", "GARDEN", "PAINT", "LOAN"}) {
    const auto rules = console::LineWriter::in_memory();
    const Description kb = read_description(
        testkit::read_file(testkit::source_file("examples/kb/" + name + ".kb")), name, *rules);
    EXPECT_EQ(master_bytes(kb),
              testkit::read_file(testkit::source_file("examples/kb/" + name + ".KBM")))
        << name;
    EXPECT_EQ(rules->contents(),
              testkit::read_file(testkit::source_file("examples/kb/" + name + ".RUL")))
        << name;
  }
}

const std::string kHead = "factor A = x, y\nfactor N\nresult R = p, #q\n";

TEST(Description, Constructs) {
  const Built b = read(
      "factor A = x,\n  y\r\nfactor N\nresult R = p, #q\nmemo: m\ntext A = no_data: nd\n"
      "tree\n? A\n  ? N < -1.5e2\n    p & - & #q\n    ? A single192\n      p\n  ? N single\n    "
      "-\n");
  ASSERT_EQ(b.kb.factors[0].values, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(b.kb.texts[0].key1, 4);  // one past the entries
  EXPECT_EQ(b.kb.texts[1].key2, 3);  // after A's two values
  EXPECT_EQ(b.rules,
            "Rules induced for K\r\n\r\nDecision tree\r\nQUESTION: A ??\r\n"
            "\xC3\xC4\xC4\xC4 x: N ??\r\n\xB3    \xC3\xC4\xC4\xC4 < -1.5e2: p\r\n"
            "\xB3    \xB3      & -\r\n\xB3    \xB3      & #q\r\n"
            "\xB3    \xC0\xC4\xC4\xC4 >= -1.5e2: A ??\r\n\xB3               \xC0: p\r\n"
            "\xC0\xC4\xC4\xC4 y: N ??\r\n     \xC0\xC4\xC4\xC4 any : -\r\n");
}

// Lines end at LF, CR LF or CR, wherever the end falls in a long line, and
// a deep branch's indentation may be longer than its word; all of them
// build the same rule file.
TEST(Description, LineEndsAndIndentationAnywhereInALine) {
  std::string base =
      "factor A = x, y\nfactor B = u\nresult R = p, q\ntree\n? A\n" + std::string(40, ' ') + "\n";
  for (std::size_t depth = 1; depth <= 10; ++depth)
    base += std::string(2 * depth, ' ') + "? B single\n";
  base += std::string(22, ' ') + "p & q\n  q\n";
  const Built expected = read(base);
  for (const std::string end : {"\r\n", "\r"}) {
    std::string text;
    for (const char c : base) text += c == '\n' ? end : std::string(1, c);
    EXPECT_EQ(read(text).rules, expected.rules) << testing::PrintToString(end);
  }
  EXPECT_NE(expected.rules.find("any : p\r\n"), std::string::npos) << expected.rules;
  EXPECT_TRUE(expected.rules.ends_with("& q\r\n\xC0\xC4\xC4\xC4 y: q\r\n")) << expected.rules;
}

// Most branches hold words joined by " & ", which are read in short; the
// same results with more blanks around them are read in full, and every
// line comes out the same: first and further results, last branches and
// the others, labels drawn and numbered, thresholds, single branches, and
// drawings wider than the rule file lets them grow.
TEST(Description, ResultsReadInShortAsInFull) {
  const auto tree = [](bool blanks) {
    const auto results = [&](std::size_t indent, std::vector<std::string> words) {
      std::string line(indent, ' ');
      for (std::size_t i = 0; i < words.size(); ++i)
        line += (i == 0 ? "" : blanks ? "  &  " : " & ") + words[i];
      return line + (blanks ? " \n" : "\n");
    };
    std::string text =
        "factor A = x, y, a:b\nfactor N\nfactor B = u\nresult R = p, #q\ntree\n? A\n";
    text += results(2, {"p", "#q"});
    text += "  ? N < 2.5\n" + results(4, {"#q", "p", "#q"}) + results(4, {"p"});
    std::size_t indent = 2;
    for (; indent < 40; indent += 2) text += std::string(indent, ' ') + "? B single\n";
    text += std::string(indent, ' ') + "? A\n";
    for (const auto& words :
         std::vector<std::vector<std::string>>{{"p", "p"}, {"#q"}, {"#q", "p", "p", "#q"}})
      text += results(indent + 2, words);
    return text;
  };
  const Built in_short = read(tree(false));
  EXPECT_EQ(in_short.rules, read(tree(true)).rules);
  EXPECT_NE(in_short.rules.find("\xC0\xC4\xC4\xC4 value3: #q\r\n"), std::string::npos)
      << in_short.rules;
}

// A result word is found and checked alike at every depth and length, a
// line of blanks or a comment skipped; a byte that is not of a word, just
// outside the ranges of letters and digits, from 128 on or a word's
// thirteenth, makes the line the fault it is.
TEST(Description, ResultWordsAtEveryDepthAndLength) {
  const std::string word_bytes = "Az09_#Zam";
  for (std::size_t depth = 1; depth <= 18; ++depth) {
    std::string questions;
    for (std::size_t d = 0; d < depth; ++d) questions += std::string(2 * d, ' ') + "? A\n";
    const std::string indent(2 * depth, ' ');
    for (std::size_t size = 1; size <= 13; ++size) {
      std::string word;
      for (std::size_t i = 0; i < size; ++i) word += word_bytes[(i + depth) % word_bytes.size()];
      // The word is a conclusion of the knowledge base.
      const std::string tree = "factor A = x\nresult R = p, " + word + "\ntree\n" + questions;
      const std::string text =
          tree + std::string(size + depth, ' ') + "\n" + indent + "; c\n" + indent + word + "\n";
      if (size <= 12) {
        EXPECT_TRUE(read(text).rules.ends_with(": " + word + "\r\n")) << text;
        for (const char bad : std::string("/:@[`{&\x80\xC1\xE1", 10)) {
          std::string wrong = word;
          wrong[(depth + size) % size] = bad;
          try {
            read(tree + indent + wrong + "\n");
            ADD_FAILURE() << "no fault: " << wrong;
          } catch (const DescriptionError& e) {
            EXPECT_EQ(e.fault().column, indent.size() + 1) << wrong;
            EXPECT_EQ(e.what(), std::string(kResultNotAWord)) << wrong;
          }
        }
      } else {
        EXPECT_THROW(read(text), DescriptionError) << text;
      }
    }
  }
}

// "? a single" asks a in a single-branch node; "? a\x20single" tests the
// factor named a single.
TEST(Description, EscapedBlanksKeepAQuestionsName) {
  const std::string head = "factor a single = x, y\nfactor a = u\nresult r = p\ntree\n";
  EXPECT_EQ(read(head + "? a single\n  p\n").rules.substr(38),
            "QUESTION: a ??\r\n\xC0\xC4\xC4\xC4 any : p\r\n");
  EXPECT_EQ(read(head + "? a\\x20single\n  p\n  p\n").rules.substr(38),
            "QUESTION: a single ??\r\n\xC3\xC4\xC4\xC4 x: p\r\n\xC0\xC4\xC4\xC4 y: p\r\n");
}

TEST(Description, FaultsArePlaced) {
  struct Case {
    std::string text;
    std::size_t line;
    std::size_t column;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"factor A = x\nbogus\n", 2, 1, "expected \"factor\""},
      {"factor ABCDEFGHIJKLM\n", 1, 8, "at most 12 characters"},
      {"factor A = x, \\xZZ\n", 1, 15, "two hexadecimal digits"},
      {"factor A = x\ntext B: t\n", 2, 6, "no factor is named B"},
      {"factor A = x\ntext A = z: t\n", 2, 10, "A has no value named z"},
      {"result R = p\nfactor A\n", 2, 1, "the result factor is the last factor"},
      {kHead + "tree\n? B\n", 5, 3, "no factor is named B"},
      {kHead + "tree\n? A\n  p\n", 5, 1, "has 2 branches, but 1 follows it"},
      {kHead + "tree\n? A\n? A\n", 5, 1, "has 2 branches, but 0 follow it"},
      {kHead + "tree\n? A\n  p\n  p\n  p\n", 8, 3, "has 2 branches: this is one more"},
      {kHead + "tree\n? A single\n  p\n  p\n", 7, 3, "has 1 branch: this is one more"},
      {kHead + "tree\n? A single\n", 5, 1, "has 1 branch, but 0 follow it"},
      {kHead + "tree\n? N\n", 5, 4, "needs \"< threshold\""},
      {kHead + "tree\n? A < 5\n", 5, 5, "choice factor"},
      {kHead + "tree\n? N < 5.0.0\n", 5, 7, "a threshold is a number"},
      {kHead + "tree\n? A\n  p\n    p\n", 7, 5, "two blanks deeper"},
      {kHead + "tree\n? A\n  p\n  bad word\n", 7, 3, "a result is a word"},
      // Conclusions are values of the result factor, in short and in full.
      {kHead + "tree\n? A\n  p\n  brolly\n", 7, 3, "brolly is not a value of the result factor R"},
      {kHead + "tree\n? A\n  p & brolly\n  p\n", 6, 7,
       "brolly is not a value of the result factor R"},
      {kHead + "tree\n? A\n  p  &  q \n  p\n", 6, 9, "q is not a value of the result factor R"},
      {kHead + "tree\n? A\n  p\n  #p\n", 7, 3, "#p is not a value of the result factor R"},
      // A value named twice in one factor.
      {"factor W = clear, rain, clear\n", 1, 25, "clear is a value of W already"},
      {"factor W = clear,\n  clear\n", 2, 3, "clear is a value of W already"},
      {"factor A = x\nresult R = p, #q, #q\n", 2, 19, "#q is a value of R already"},
      // A tab in the tree's indentation, where it stands.
      {kHead + "tree\n? A\n\tp\n  p\n", 6, 1, "indented by blanks: this is a tab"},
      {kHead + "tree\n? A\n  ? N < 1\n  \tp\n", 7, 3, "indented by blanks: this is a tab"},
      {kHead + "tree\n? A single\n  p\n? A single\n", 7, 1, "one root"},
      {kHead + "tree\n  p\n", 5, 3, "begins with a question"},
      {kHead, 3, 17, "ends without a tree"},
      {"factor A = x\ntree\n", 2, 1, "needs a result factor"},
  };
  for (const auto& c : cases) {
    try {
      read(c.text);
      ADD_FAILURE() << "no fault in: " << c.text;
    } catch (const DescriptionError& e) {
      EXPECT_EQ(e.fault().line, c.line) << c.text << e.what();
      EXPECT_EQ(e.fault().column, c.column) << c.text << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Control bytes show as \xNN, and a long line only around the column.
TEST(Description, FaultReportShowsTheLineAndACaret) {
  const std::string far = std::string(100, 'a') + "?" + std::string(100, 'b');
  struct Case {
    Fault fault;
    std::string report;
  };
  for (const Case& c : std::vector<Case>{
           {{3, 5, "no factor is named B", "? B\tx"},
            "K.kb:3:5: no factor is named B\n? B\tx\n   \t^\n"},
           {{1, 4, "m", "a\x1B[2Jb"}, "K.kb:1:4: m\na\\x1B[2Jb\n      ^\n"},
           {{2, 5, "m", "tree"}, "K.kb:2:5: m\ntree\n    ^\n"},
           {{1, 101, "m", far},
            "K.kb:1:101: m\n..." + far.substr(40, 123) + "...\n" + std::string(63, ' ') + "^\n"},
       }) {
    EXPECT_EQ(fault_report("K.kb", c.fault), c.report);
  }
}

// The master file stays one that the tools read whole. The fault stands on
// the factor's first line, which its continuation lines follow.
TEST(Description, MasterFileWithinWhatTheToolsRead) {
  std::string text;
  for (int f = 0; f < 31; ++f) {
    text += "factor F" + std::to_string(f) + " = ";
    for (int v = 0; v < 200; ++v)
      text += (v == 100 ? ",\n  v" : v ? ", v" : "v") + std::to_string(v);
    text += "\n";
  }
  try {
    read(text);
    ADD_FAILURE() << "no fault";
  } catch (const DescriptionError& e) {
    EXPECT_EQ(e.fault().line, 49u) << e.what();
    EXPECT_EQ(e.fault().line_text.substr(0, 20), "factor F24 = v0, v1,");
    EXPECT_TRUE(e.fault().line_text.ends_with(", v99,")) << e.fault().line_text;
    EXPECT_NE(std::string(e.what()).find("the tools read no more than 60001"), std::string::npos);
  }
}

// A file is read in blocks: a line that a block's end cuts, anywhere in
// it or between its CR and LF, and a line longer than a block, build the
// same files as the description read whole.
TEST(Description, LinesAcrossBlocksReadAsWhole) {
  const std::string head =
      "factor A = x, y\nfactor N\nresult R = p, #q\nmemo: m\ntext A = y: t\ntree\n";
  const std::string tree = "? A\r\n  ? N < 1.5\r\n    p & - & #q\r  ; " +
                           std::string(300'000, 'c') + "\r\n    ? A single\n      p\r\n  #q\r\n";
  for (std::size_t shift = 0; shift < 24; ++shift) {
    // The comment ends so that the block's end falls `shift` bytes into the tree.
    const std::string comment =
        "; " + std::string(console::TextFileReader::kBlockSize - head.size() - 3 - shift, 'c') +
        "\n";
    const std::string text = comment + head + tree;
    const Built whole = read(text);
    const Built in_blocks = read_from_file(text);
    EXPECT_EQ(in_blocks.rules, whole.rules) << shift;
    EXPECT_EQ(master_bytes(in_blocks.kb), master_bytes(whole.kb)) << shift;
    EXPECT_TRUE(whole.rules.ends_with("any : p\r\n\xC0\xC4\xC4\xC4 y: #q\r\n")) << whole.rules;
  }
}

// Byte 26 ends the description, in memory and in a file, after a line end
// or within a line; what follows it is not read.
TEST(Description, Byte26EndsTheText) {
  const std::string text = kHead + "tree\n? A\n  p\n  #q\n";
  const std::string expected = read(text).rules;
  for (const std::string& ended :
       {text + "\x1A", text + "\x1A  p\n", text.substr(0, text.size() - 1) + "\x1A\nbogus\n",
        text.substr(0, text.size() - 1) + "\r\x1A\r\n"}) {
    EXPECT_EQ(read(ended).rules, expected) << testing::PrintToString(ended);
    EXPECT_EQ(read_from_file(ended).rules, expected) << testing::PrintToString(ended);
  }
  EXPECT_EQ(fault_from_file(kHead + "\x1Atree\n? A\n").line, 3u);
}

// A fault found lines after the line it stands on (a question that lacks a
// branch, found when it closes; the end without a tree) is placed on that
// line, shown as it stands.
TEST(Description, FaultsFoundBlocksLaterKeepTheirLine) {
  // The question on line 5 has one branch of two: a deep chain of
  // single-branch questions, far longer than a block.
  std::string text = "factor A = x, y\nfactor B = u\nresult R = p\ntree\n? A\n  ? A  \n";
  constexpr std::size_t kDepth = 600;
  for (std::size_t depth = 2; depth <= kDepth; ++depth)
    text += std::string(2 * depth, ' ') + "? B single\n";
  text += std::string(2 * kDepth + 2, ' ') + "p\n  p\n";
  ASSERT_GT(text.size(), 2 * console::TextFileReader::kBlockSize);
  const Fault question = fault_from_file(text);
  EXPECT_EQ(question.line, 6u);
  EXPECT_EQ(question.column, 3u);
  EXPECT_EQ(question.line_text, "  ? A  ");
  EXPECT_EQ(fault_report("K.kb", question),
            "K.kb:6:3: the question on A has 2 branches, but 1 follows it\n  ? A  \n  ^\n");

  const std::string comment = "; " + std::string(console::TextFileReader::kBlockSize, 'c');
  const Fault no_tree = fault_from_file(kHead + "tree\n\n" + comment + "\r\n  \n" + comment);
  EXPECT_EQ(no_tree.line, 8u);
  EXPECT_EQ(no_tree.column, comment.size() + 1);
  EXPECT_EQ(no_tree.line_text, comment);
}

// Branches that look nearly like results joined by " & " are the same
// fault read in short as read in full: thirteen word bytes (alone, before
// or after another result), words joined by another byte than "&".
TEST(Description, NearlyPlainBranchesAreTheSameFaultInShortOrInFull) {
  for (const std::string branch :
       {"ABCDEFGHIJKLM", "p & ABCDEFGHIJKLM", "ABCDEFGHIJKLM & p", "p | p", "p & p x p"}) {
    const std::string text = "factor A = x, y\nresult R = p\ntree\n? A\n  p\n  " + branch + "\n";
    try {
      read(text);
      ADD_FAILURE() << "no fault: " << branch;
    } catch (const DescriptionError& e) {
      EXPECT_EQ(e.what(), std::string(kResultNotAWord)) << branch;
      EXPECT_EQ(e.fault().line, 6u) << branch;
    }
  }
}

// Twelve word bytes are a result word in a branch read in full too (blanks
// around "&" or after the results send it there).
TEST(Description, TwelveWordBytesAreAResultReadInFull) {
  for (const std::string branch : {"ABCDEFGHIJKL ", "p  &  ABCDEFGHIJKL", "ABCDEFGHIJKL  &  p"}) {
    const std::string text =
        "factor A = x, y\nresult R = p, ABCDEFGHIJKL\ntree\n? A\n  p\n  " + branch + "\n";
    EXPECT_NE(read(text).rules.find("ABCDEFGHIJKL\r\n"), std::string::npos) << branch;
  }
}

}  // namespace
}  // namespace kbdesc

/*
 * Checks the comments a TextWriter produces, byte for byte, against small master files built in
 * memory. The block tests go straight to write_text_block with numeric keys, while the last test
 * goes through factor and value names and also looks at the console and at whether the run
 * stopped. Each run gets a fresh writer, so no lookup table or cached result carries over from one
 * case to the next.
 */
#include "kbread/text_comment.h"

#include <gtest/gtest.h>

#include "console/program_exit.h"
#include "kbread/limits.h"
#include "testkit/kb_builder.h"
#include "testkit/scripted_console.h"

namespace kbread {
namespace {

// A master file whose factor 0 (AGE) has the given text blocks (key2 and
// the bytes of the text, without the closing 255).
MasterFile with_blocks(const std::vector<std::pair<int, std::string>>& blocks) {
  testkit::KbDescription kb =
      testkit::parse_kb_description("factor AGE = young, old\nresult ADVICE = buy, sell\n", "K");
  for (const auto& [key2, text] : blocks) kb.texts.push_back({0, key2, text});
  return MasterFile::from_bytes(testkit::master_bytes(kb));
}

// Uses first key 0, the factor that with_blocks attaches its texts to, and needs no name lookup.
std::string comment(const MasterFile& master, int key2, int indent,
                    CommentStyle style = kCComments) {
  testkit::ScriptedConsole console;
  auto out = console::LineWriter::in_memory();
  TextWriter writer(master, console, *out, style, true);
  writer.write_text_block(0, key2, indent);
  return std::string(out->contents());
}

TEST(TextBlock, LinesAtTheIndentWithTheDelimiters) {
  const struct {
    std::string name;
    std::string text;
    int indent;
    // With no text the two delimiters meet, which gives two blanks between them. An empty line
    // inside a block still carries its margin, since the margin is written before the next text is
    // known. In the embedded code case `12' goes as a whole, `x loses just the backtick, `' loses
    // both characters, and of ``9' the first backtick goes alone and the rest as a code, leaving
    // abxcd.
    std::string expected;
  } cases[] = {
      {"two lines", "First\rSecond\r", 5, "     /* First\r\n     Second */\r\n"},
      {"one line", "Only\r", 1, " /* Only */\r\n"},
      {"no text", "", 1, " /*  */\r\n"},
      {"last line without CR", "First\rLast", 2, "  /* First\r\n  Last */\r\n"},
      {"empty line inside", "A\r\rB\r", 1, " /* A\r\n \r\n B */\r\n"},
      {"embedded code", "a`12'b`x`'c``9'd\r", 1, " /* abxcd */\r\n"},
      {"closing delimiter copied", "x */ y\r", 1, " /* x */ y */\r\n"},
      {"bytes copied unchanged", "\xB0\x01\t\r", 1, " /* \xB0\x01\t */\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(comment(with_blocks({{1, c.text}}), 1, c.indent), c.expected) << c.name;
  }
}

TEST(TextBlock, LongLinesAreContinuedAtTheLimit) {
  // Exactly 150 characters followed by a line end stay on one line, because that line end is
  // consumed together with the full line. One character more moves to a second line, which gets
  // the margin but no new opening delimiter.
  const std::string exact(150, 'a');
  EXPECT_EQ(comment(with_blocks({{0, exact + "\r"}}), 0, 1), " /* " + exact + " */\r\n");
  EXPECT_EQ(comment(with_blocks({{0, exact + "b\r"}}), 0, 1), " /* " + exact + "\r\n b */\r\n");
  // Left-out characters do not count towards the limit.
  EXPECT_EQ(comment(with_blocks({{0, "`1'" + exact + "\r"}}), 0, 1), " /* " + exact + " */\r\n");
  const std::string pascal(120, 'p');
  EXPECT_EQ(comment(with_blocks({{0, pascal + "q\r"}}), 0, 3, kPascalComments),
            "   { " + pascal + "\r\n   q }\r\n");
}

TEST(TextBlock, FindsTheFirstMatchingBlock) {
  // Two blocks share the keys (0, 2), and the earlier one must be written. Keys (0, 0) have no
  // block although first key 0 is in use, so that request passes the quick check and is turned
  // down by the table.
  const MasterFile master = with_blocks({{1, "young text\r"}, {2, "old text\r"}, {2, "second\r"}});
  EXPECT_EQ(comment(master, 2, 1), " /* old text */\r\n");
  EXPECT_EQ(comment(master, 1, 1), " /* young text */\r\n");
  EXPECT_EQ(comment(master, 0, 1), "");
}

TEST(TextBlock, NothingOutsideTheImage) {
  testkit::KbDescription kb =
      testkit::parse_kb_description("factor AGE = young\nresult ADVICE = buy\n", "K");
  std::string bytes = testkit::master_bytes(kb);
  // The area now starts beyond the image, so the walk ends at its first step without recording a
  // block.
  testkit::put_word(bytes, kbread::kTextOffsetOffset, 60000);
  testkit::put_word(bytes, kbread::kTextSizeOffset, 65535);
  EXPECT_EQ(comment(MasterFile::from_bytes(bytes), 0, 1), "");
  // A block without its 255 at the end of the file ends at the file's end.
  kb.texts.push_back({0, 0, "cut short"});
  bytes = testkit::master_bytes(kb);
  // Removing the last byte takes away the block's end mark, and the enlarged size puts the area's
  // end past the image. The block is still found, because the walk records its start before
  // looking for its end.
  bytes.pop_back();
  testkit::put_word(bytes, kbread::kTextSizeOffset, 65535);
  EXPECT_EQ(comment(MasterFile::from_bytes(bytes), 0, 1), " /* cut short */\r\n");
}

// What one run leaves behind: the generated text, the console text, and whether an error stop
// ended it.
struct WriterRun {
  std::string output;
  std::string console;
  bool stopped = false;
};

template <typename Body>
WriterRun run_writer(const MasterFile& master, bool include_text, Body body) {
  testkit::ScriptedConsole console;
  auto out = console::LineWriter::in_memory();
  TextWriter writer(master, console, *out, kCComments, include_text);
  WriterRun run;
  // The stop is caught here so that whatever was written before it can still be compared.
  try {
    body(writer);
  } catch (const console::ProgramExit&) {
    run.stopped = true;
  }
  run.output = out->contents();
  run.console = console.output();
  return run;
}

TEST(FactorAndValueText, LookUpNamesOnlyWithTextIncluded) {
  testkit::KbDescription kb = testkit::parse_kb_description(
      "factor AGE = young, old\nresult ADVICE = buy, sell\n"
      "memo: The memo.\ntext AGE: Age.\ntext ADVICE = sell: Sell it.\n",
      "K");
  const MasterFile master = MasterFile::from_bytes(testkit::master_bytes(kb));
  EXPECT_EQ(
      run_writer(master, true, [](TextWriter& w) { w.write_factor_text("AGE", 0, 1); }).output,
      " /* Age. */\r\n");
  // MEMO is not declared as a factor in the description, yet the name lookup must accept it and
  // lead to the memo's text.
  EXPECT_EQ(
      run_writer(master, true, [](TextWriter& w) { w.write_factor_text("MEMO", 0, 1); }).output,
      " /* The memo. */\r\n");
  EXPECT_EQ(run_writer(master, true,
                       [](TextWriter& w) {
                         w.set_result_factor("ADVICE");
                         w.write_result_texts("sell", 4, false);
                       })
                .output,
            "    /* Sell it. */\r\n");
  // Off, or an empty factor name: nothing written and nothing looked up.
  for (bool include : {false, true}) {
    const WriterRun run = run_writer(master, include, [&](TextWriter& w) {
      w.write_factor_text(include ? "" : "NOSUCH", 0, 1);
      w.set_result_factor(include ? "            " : "NOSUCH");
      w.write_result_texts("x", 1, true);
    });
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(run.output, "");
  }
  // ADVICE exists but has no value "hold", so the factor lookup succeeds and the value lookup
  // stops the run before any text is written.
  const WriterRun bad = run_writer(master, true, [](TextWriter& w) {
    w.set_result_factor("ADVICE");
    w.write_result_texts("hold", 1, false);
  });
  EXPECT_TRUE(bad.stopped);
  EXPECT_EQ(bad.output, "");
  EXPECT_EQ(bad.console.substr(0, bad.console.find('\n')), "error processing value hold");
}

}  // namespace
}  // namespace kbread

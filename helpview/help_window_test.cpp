// The viewer's whole run on the screen model, with scripted keys and a test
// printer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "helpview/glimpane.h"
#include "testkit/scripted_console.h"

namespace helpview {
namespace {

using console::Region;
using console::Screen;

const std::string kEnter = "\r";
const std::string kEsc = "\x1b";
// The length is given because the literal begins with a zero byte; without it the string would
// come out empty. Each of these keys is two bytes and counts as two in keys_read.
const std::string kPgUp("\0I", 2);
const std::string kPgDn("\0Q", 2);
const std::string kHome("\0G", 2);
const std::string kEnd("\0O", 2);
const std::string kCtrlPgUp("\0\x84", 2);
const std::string kCtrlPgDn("\0v", 2);
const std::string kF1("\0;", 2);  // no command

const std::string kHelpName = "HELP.HLP";

// A printer that keeps what it prints; `ready` tells for each write (0, 1,
// ...) whether the printer takes it; the write `blocks_at` waits for ever,
// as a printer that takes nothing more does.
class TestPrinter final : public console::Printer {
 public:
  std::function<bool(int)> ready = [](int) { return true; };
  int blocks_at = -1;
  std::vector<std::string> lines;

  bool print_line(std::string_view text) override {
    // Nothing in the loop ends it: the only way out is an exception thrown by the waiting
    // callback. The write is not counted, as writes_ moves on only below.
    if (writes_ == blocks_at) {
      for (;;) waiting_();
    }
    // A refused write uses up its number too, so a line tried again is asked about under the next
    // one.
    if (!ready(writes_++)) return false;
    lines.emplace_back(text);
    return true;
  }
  void set_waiting(std::function<void()> waiting) override { waiting_ = std::move(waiting); }

 private:
  int writes_ = 0;
  std::function<void()> waiting_ = [] {};
};

struct Result {
  int exit_code = -1;
  std::string output;         // the console's text before the window
  std::string failure;        // the IoFailure's text, if one ended the run
  std::vector<Screen> waits;  // the screen at each wait for a key
  Screen screen;              // at the end
  int keys_read = 0;
  std::vector<std::string> printed;
};

bool always_ready(int) {
  return true;
}

// The constructor lets a test give only the arguments, the help text and the keys.
// printer_blocks_at is not among its parameters and has to be set on a named Run.
struct Run {
  Run(std::vector<std::string> args, std::string help, std::string keys,
      std::function<bool(int)> printer_ready = always_ready,
      std::optional<console::TerminalSize> terminal = std::nullopt)
      : args(std::move(args)),
        help(std::move(help)),
        keys(std::move(keys)),
        printer_ready(std::move(printer_ready)),
        terminal(terminal) {}

  std::vector<std::string> args;
  std::string help;  // the text of HELP.HLP
  std::string keys;
  std::function<bool(int)> printer_ready;
  std::optional<console::TerminalSize> terminal;
  int printer_blocks_at = -1;
};

Result run(const Run& r) {
  Result result;
  testkit::ScriptedConsole keys(r.keys);
  TestPrinter printer;
  printer.ready = r.printer_ready;
  printer.blocks_at = r.printer_blocks_at;
  // The viewer draws on result.screen itself, while the wait callback stores a copy of it. So
  // `waits` keeps the screen as it was at each wait, and `screen` ends up as the run left it.
  ViewerIo io{keys,
              result.screen,
              printer,
              [&](const std::string& name) -> std::unique_ptr<console::TextFileReader> {
                if (name != kHelpName) return nullptr;
                return console::TextFileReader::from_memory(r.help, name);
              },
              [&] { result.waits.push_back(result.screen); },
              r.terminal};
  try {
    result.exit_code = run_glimpane(r.args, io);
  } catch (const console::ProgramExit& stop) {
    result.exit_code = stop.code;
  } catch (const console::IoFailure& failure) {
    // The 1 is assigned here and does not come from run_glimpane; `failure` keeps the message so
    // that a test can tell what went wrong.
    result.exit_code = 1;
    result.failure = failure.what();
  }
  // Collected after the try block, so that a run ended by one of these exceptions still reports
  // its output, keys and printed lines.
  result.output = keys.output();
  result.keys_read = keys.keys_read();
  result.printed = printer.lines;
  return result;
}

// The rows of a rectangle of the screen in UTF-8; a cell never written
// shows as "~".
std::vector<std::string> picture(const Screen& screen, Region area) {
  std::vector<std::string> rows;
  // Both ends are included: {8, 18, 72, 24} gives 7 rows of 65 cells. A row's size in bytes can be
  // larger, since a frame character takes several bytes in UTF-8.
  for (int row = area.top; row <= area.bottom; ++row) {
    std::string text;
    for (int column = area.left; column <= area.right; ++column) {
      const console::Cell& cell = screen.cell(column, row);
      text += cell.known ? console::cp437_to_utf8(std::string(1, static_cast<char>(cell.character)))
                         : "~";
    }
    rows.push_back(text);
  }
  return rows;
}

// The text area of the default window, each row without its trailing blanks.
std::vector<std::string> page_of(const Screen& screen, Region area = {9, 19, 71, 23}) {
  std::vector<std::string> rows = picture(screen, area);
  // For a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole row is
  // erased. Empty rows are then dropped from the bottom only; one between two lines of text stays.
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::vector<std::string>> pages_of(const Result& result) {
  std::vector<std::vector<std::string>> pages;
  for (const Screen& screen : result.waits) pages.push_back(page_of(screen));
  return pages;
}

std::string repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// A frame of `width` by `height` text cells around the given text rows.
std::vector<std::string> framed(int width, int height, const std::vector<std::string>& text) {
  std::vector<std::string> rows{"╔" + repeat("═", width) + "╗"};
  for (int row = 0; row < height; ++row) {
    std::string line =
        row < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(row)] : "";
    // resize counts bytes, so the text rows must be plain ASCII for the right border to line up; a
    // longer row would be cut to the width.
    line.resize(static_cast<std::size_t>(width), ' ');
    rows.push_back("║" + line + "║");
  }
  rows.push_back("╚" + repeat("═", width) + "╝");
  return rows;
}

// "L01" to "L12" and so on.
std::string numbered_lines(const std::string& prefix, int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    text += prefix + (n < 10 ? "0" : "") + std::to_string(n) + "\r\n";
  }
  return text;
}

// The expected counterpart of numbered_lines, without line ends and with both bounds included:
// numbered("L", 11, 12) is "L11" and "L12".
std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
  std::vector<std::string> lines;
  for (int n = from; n <= to; ++n)
    lines.push_back(prefix + (n < 10 ? "0" : "") + std::to_string(n));
  return lines;
}

const std::string kTwelve = "#Intro\r\nintro text\r\n#twelve # a long one\r\n" +
                            numbered_lines("L", 12) + "#Next\r\nnext text\r\n";

TEST(HelpWindow, TheDefaultFrameAndTheFirstPage) {
  const Result r = run({{kHelpName, "twelve"}, kTwelve, kEsc});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "");
  ASSERT_EQ(r.waits.size(), 1u);
  const Screen& s = r.waits[0];
  // The default corners leave 72 - 8 - 1 = 63 columns and 24 - 18 - 1 = 5 rows for the text.
  EXPECT_EQ(picture(s, {8, 18, 72, 24}), framed(63, 5, numbered("L", 1, 5)));
  // Nothing around the frame is touched.
  EXPECT_EQ(picture(s, {7, 17, 73, 17}), std::vector<std::string>{repeat("~", 67)});
  EXPECT_EQ(picture(s, {7, 25, 73, 25}), std::vector<std::string>{repeat("~", 67)});
  EXPECT_EQ(picture(s, {7, 18, 7, 24}), std::vector<std::string>(7, "~"));
  EXPECT_EQ(picture(s, {73, 18, 73, 24}), std::vector<std::string>(7, "~"));
  // Black on light grey, the cursor on the lower-right corner.
  for (int column = 8; column <= 72; ++column) {
    EXPECT_EQ(s.cell(column, 18).foreground, console::kBlack);
    EXPECT_EQ(s.cell(column, 21).background, console::kLightGrey);
  }
  // page_through moves the cursor to (64, 6) in a region that starts at (9, 19), which is column
  // 72 and row 24 of the screen.
  EXPECT_EQ(s.cursor_screen_column(), 72);
  EXPECT_EQ(s.cursor_screen_row(), 24);
  EXPECT_EQ(s.region(), (Region{9, 19, 80, 25}));
  // The frame and the last page stay.
  EXPECT_EQ(picture(r.screen, {8, 18, 72, 24}), framed(63, 5, numbered("L", 1, 5)));
}

TEST(HelpWindow, TwelveLinesInPagesOfFive) {
  const Result r = run({{kHelpName, "TWELVE"}, kTwelve, kPgDn + kPgDn + kPgDn + kEnter});
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<std::vector<std::string>> expected = {
      numbered("L", 1, 5), numbered("L", 6, 10), numbered("L", 11, 12),
      numbered("L", 11, 12),  // page down refused at the end: the same page again
  };
  EXPECT_EQ(pages_of(r), expected);
  // Three page-down keys of two bytes and one Enter make 7. The refused page down is read like the
  // others and has the page drawn again, hence the fourth entry above.
  EXPECT_EQ(r.keys_read, 7) << "Enter on the last page quits";
}

TEST(HelpWindow, EnterPagesOnAndQuitsOnTheLastPage) {
  const Result r = run({{kHelpName, "twelve"}, kTwelve, kEnter + kEnter + kEnter + "rest"});
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<std::vector<std::string>> expected = {numbered("L", 1, 5), numbered("L", 6, 10),
                                                          numbered("L", 11, 12)};
  EXPECT_EQ(pages_of(r), expected);
  // Two Enters page on and the third quits, because L12 has set at_paragraph_end; "rest" is left
  // unread.
  EXPECT_EQ(r.keys_read, 3);
}

TEST(HelpWindow, PageUpHomeAndTheirControlForms) {
  const Result r = run({{kHelpName, "twelve"},
                        kTwelve,
                        kPgUp + kPgDn + kPgDn + kPgUp + kPgDn + kHome + kPgDn + kCtrlPgUp + kEsc});
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<std::vector<std::string>> expected = {
      numbered("L", 1, 5),    // start
      numbered("L", 1, 5),    // page up on the first page stays
      numbered("L", 6, 10),   //
      numbered("L", 11, 12),  //
      numbered("L", 6, 10),   // page up from the third page: the second
      numbered("L", 11, 12),  //
      numbered("L", 1, 5),    // home
      numbered("L", 6, 10),   //
      numbered("L", 1, 5),    // Ctrl+PgUp is home too
  };
  EXPECT_EQ(pages_of(r), expected);
}

TEST(HelpWindow, EndAndEscapeQuitAtOnceOnAnyPage) {
  for (const std::string& quit : {kEnd, kEsc, kCtrlPgDn}) {
    const Result r = run({{kHelpName, "twelve"}, kTwelve, kPgDn + quit + kEnter});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.waits.size(), 2u);
    EXPECT_EQ(page_of(r.screen), numbered("L", 6, 10));
    // PgDn takes two bytes and the quitting key one (Esc) or two; the Enter after it must stay
    // unread.
    EXPECT_EQ(r.keys_read, 2 + static_cast<int>(quit.size()));
  }
}

TEST(HelpWindow, OtherKeysAreIgnored) {
  const Result r = run({{kHelpName, "twelve"}, kTwelve, "x " + kF1 + "\x7f" + kPgDn + kEsc});
  EXPECT_EQ(r.exit_code, 0);
  // Keys without a command cause no new wait entry, so only PgDn adds a page to the first one.
  const std::vector<std::vector<std::string>> expected = {numbered("L", 1, 5),
                                                          numbered("L", 6, 10)};
  EXPECT_EQ(pages_of(r), expected);
}

TEST(HelpWindow, AParagraphThatIsAMultipleOfThePage) {
  // Ended by a label line, and by the end of the file.
  for (const std::string& after : {std::string("#next\r\nmore\r\n"), std::string()}) {
    // After T10 the page is full, but show_page has already looked past it and found the label
    // line or the end of the file. That sets at_paragraph_end on the second page, so the second
    // Enter quits and no blank third page appears.
    const Result r = run({{kHelpName, "ten"},
                          "#ten\r\n" + numbered_lines("T", 10) + after,
                          kEnter + kEnter + kEnter});
    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::vector<std::string>> expected = {numbered("T", 1, 5),
                                                            numbered("T", 6, 10)};
    EXPECT_EQ(pages_of(r), expected) << "no empty page follows";
    EXPECT_EQ(r.keys_read, 2);
  }
}

TEST(HelpWindow, EmptyParagraphs) {
  const struct {
    const char* name;
    std::string help;
  } cases[] = {
      {"followed by a label line", "#empty\r\n#other\r\ntext\r\n"},
      {"the label line is the last line", "text\r\n#empty"},
      {"the label line ends the file", "text\r\n#empty\r\n"},
  };
  for (const auto& c : cases) {
    // PgDn has nowhere to go and shows the blank page again, then Enter quits before "x". In the
    // last two cases the paragraph would start past the last line, so read_through falls short of
    // it; in the first, the line found there is itself a label line.
    const Result r = run({{kHelpName, "empty"}, c.help, kPgDn + kEnter + "x"});
    EXPECT_EQ(r.exit_code, 0) << c.name;
    ASSERT_EQ(r.waits.size(), 2u) << c.name;
    EXPECT_EQ(page_of(r.waits[0]), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(picture(r.screen, {8, 18, 72, 24}), framed(63, 5, {})) << c.name;
    EXPECT_EQ(r.keys_read, 3) << c.name;
  }
}

TEST(HelpWindow, LongLinesAreCutAndAFullLineLeavesNoEmptyRow) {
  const std::string exact(63, 'e');
  const std::string longer = std::string(63, 'l') + "TAIL";
  const Result r =
      run({{kHelpName, "cut"}, "#cut\r\n" + exact + "\r\n" + longer + "\r\nnext\r\n", kEsc});
  EXPECT_EQ(page_of(r.screen), (std::vector<std::string>{exact, std::string(63, 'l'), "next"}));
  // Column 72 of row 20 is the border beside the cut line: "TAIL" must not have run over it.
  EXPECT_EQ(picture(r.screen, {72, 20, 72, 20}), std::vector<std::string>{"║"});
}

TEST(HelpWindow, TheWholeFileLabel) {
  const std::string help = "first\r\n#label\r\nthird\r\n#x\r\nfifth\r\nsixth\r\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kHelpName}, std::vector<std::string>{kHelpName, " 0 "}}) {
    // With no label, or with "0" between blanks, lines beginning with # are text like any other,
    // and the six lines fill one page of five and one of a single line.
    const Result r = run({args, help, kPgDn + kEnter});
    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::vector<std::string>> expected = {
        {"first", "#label", "third", "#x", "fifth"}, {"sixth"}};
    EXPECT_EQ(pages_of(r), expected);
  }
  // A line beginning with the character 250 ends it.
  const Result r = run({{kHelpName},
                        "a\r\n\xFA"
                        "b\r\nc\r\n",
                        kEnter});
  // The literal above is split after \xFA because a hex escape would take the "b" as a further
  // digit. The marked line ends the text, so the first page is also the last and one Enter quits.
  EXPECT_EQ(pages_of(r), (std::vector<std::vector<std::string>>{{"a"}}));
  EXPECT_EQ(r.keys_read, 1);
}

TEST(HelpWindow, TheKeyPrompt) {
  const std::string prompt = "[PgUp, PgDn, ◄┘, or [P]rint]";
  const Result with = run({{kHelpName, "twelve", "8", "18", "72", "24", "keys"}, kTwelve, kEsc});
  // The prompt has 28 characters but is centred as if it had 29: (63 - 29) / 2 + 1 = 18, counted
  // from the frame's column 8, is screen column 25. That leaves 16 rule characters before it and
  // 19 after it.
  const std::string bottom = "╚" + repeat("═", 16) + prompt + repeat("═", 19) + "╝";
  EXPECT_EQ(picture(with.screen, {8, 24, 72, 24}), std::vector<std::string>{bottom});
  for (int column = 25; column <= 52; ++column) {
    EXPECT_EQ(with.screen.cell(column, 24).foreground, console::kLightGrey) << column;
    EXPECT_EQ(with.screen.cell(column, 24).background, console::kBlack) << column;
  }
  // The cells on both sides of the prompt show that its colors are set for the prompt alone.
  EXPECT_EQ(with.screen.cell(24, 24).background, console::kLightGrey);
  EXPECT_EQ(with.screen.cell(53, 24).background, console::kLightGrey);

  const Result six = run({{kHelpName, "twelve", "8", "18", "72", "24"}, kTwelve, kEsc});
  EXPECT_EQ(picture(six.screen, {8, 24, 72, 24}),
            std::vector<std::string>{"╚" + repeat("═", 63) + "╝"});

  // A text area of 29 columns takes it, from the frame's own corner on; one
  // of 28 does not.
  const Result wide = run({{kHelpName, "twelve", "1", "1", "31", "5", "k"}, kTwelve, kEsc});
  // Here (29 - 29) / 2 + 1 is 1, so the prompt begins on the frame's lower-left corner and
  // replaces it.
  EXPECT_EQ(picture(wide.screen, {1, 5, 31, 5}), std::vector<std::string>{prompt + "══╝"});
  const Result narrow = run({{kHelpName, "twelve", "1", "1", "30", "5", "k"}, kTwelve, kEsc});
  EXPECT_EQ(picture(narrow.screen, {1, 5, 30, 5}),
            std::vector<std::string>{"╚" + repeat("═", 28) + "╝"});
}

TEST(HelpWindow, AFrameOverTheWholeScreenDoesNotScrollIt) {
  const Result r = run({{kHelpName, "twelve", "1", "1", "80", "25"}, kTwelve, kPgDn + kEsc});
  EXPECT_EQ(r.exit_code, 0);
  // All 12 lines fit in the 23 rows, and the intact top border shows that nothing scrolled when
  // the corner was put into the screen's last cell.
  EXPECT_EQ(picture(r.waits[0], {1, 1, 80, 25}), framed(78, 23, numbered("L", 1, 12)));
  EXPECT_EQ(r.waits[0].cursor_screen_column(), 80);
  EXPECT_EQ(r.waits[0].cursor_screen_row(), 25);
  EXPECT_EQ(r.waits.size(), 2u);
}

TEST(HelpWindow, ASmallWindowAnywhere) {
  const Result r = run({{kHelpName, "twelve", "70", "20", "74", "23"}, kTwelve, kPgDn + kEsc});
  EXPECT_EQ(r.exit_code, 0);
  // Three columns by two rows of text, just enough for "L01"; the second page continues with the
  // third line.
  EXPECT_EQ(picture(r.waits[0], {70, 20, 74, 23}),
            (std::vector<std::string>{"╔═══╗", "║L01║", "║L02║", "╚═══╝"}));
  EXPECT_EQ(picture(r.waits[1], {70, 20, 74, 23}),
            (std::vector<std::string>{"╔═══╗", "║L03║", "║L04║", "╚═══╝"}));
}

TEST(HelpWindow, PrintingPrintsTheParagraphWholeAndShowsThePageAgain) {
  const std::string wide(250, 'w');
  const std::string help = "#one\r\nfirst\r\n" + wide + "\r\n\r\nlast\r\n#two\r\nnot this\r\n";
  const Result r = run({{kHelpName, "one"}, help, kPgDn + "p" + "P" + kEsc});
  EXPECT_EQ(r.exit_code, 0);
  // The printer gets lines as the help file returns them, 200 characters of the 250, and not cut
  // to the 63 columns of the window. An empty line goes before and after the paragraph.
  const std::vector<std::string> once = {"", "first", std::string(200, 'w'), "", "last", ""};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(r.printed, twice);
  // Four equal pages: the first one, the refused page down, and one after each of the two print
  // commands.
  const std::vector<std::vector<std::string>> pages = {{"first", std::string(63, 'w'), "", "last"},
                                                       {"first", std::string(63, 'w'), "", "last"},
                                                       {"first", std::string(63, 'w'), "", "last"},
                                                       {"first", std::string(63, 'w'), "", "last"}};
  EXPECT_EQ(pages_of(r), pages);
}

TEST(HelpWindow, PrintingFromALaterPageShowsThatPageAgain) {
  const Result r = run({{kHelpName, "twelve"}, kTwelve, kPgDn + "p" + kPgDn + kEsc});
  // Printing starts at L01 whatever page is shown and leaves the file beyond the paragraph. The
  // page from L06 must therefore be read afresh, and the page down after it must go on with L11.
  const std::vector<std::vector<std::string>> pages = {numbered("L", 1, 5), numbered("L", 6, 10),
                                                       numbered("L", 6, 10), numbered("L", 11, 12)};
  EXPECT_EQ(pages_of(r), pages);
  std::vector<std::string> printed{""};
  for (const std::string& line : numbered("L", 1, 12)) printed.push_back(line);
  printed.push_back("");
  EXPECT_EQ(r.printed, printed);
}

TEST(HelpWindow, PrintingTheWholeFileAndEmptyParagraphs) {
  const std::string help = "a\r\n#b\r\nc";
  EXPECT_EQ(run({{kHelpName}, help, "p" + kEsc}).printed,
            (std::vector<std::string>{"", "a", "#b", "c", ""}));
  // The label line "#c" is met at the first read, so nothing is printed between the leading and
  // the closing empty line.
  EXPECT_EQ(run({{kHelpName, "b"}, "#b\r\n#c\r\nx\r\n", "p" + kEsc}).printed,
            (std::vector<std::string>{"", ""}));
  // Here the first read is at the end of the file and gives an empty line, not a label line, so it
  // is printed as well: three in all.
  EXPECT_EQ(run({{kHelpName, "b"}, "x\r\n#b", "p" + kEsc}).printed,
            (std::vector<std::string>{"", "", ""}))
      << "an empty paragraph at the end of the file prints only empty lines";
}

TEST(HelpWindow, AFirstEmptyLineIsTriedTwice) {
  const Result r =
      run({{kHelpName, "b"}, "#b\r\nline\r\n", "p" + kEsc, [](int write) { return write != 0; }});
  EXPECT_EQ(r.exit_code, 0);
  // Write 0 is refused and write 1, the second try, is taken, so just one leading empty line is
  // kept.
  EXPECT_EQ(r.printed, (std::vector<std::string>{"", "line", ""}));
}

// A printer that takes nothing more keeps its line waiting: the keys are
// looked at meanwhile, so Esc (End, Ctrl+PgDn) leaves at once, and other
// keys wait their turn.
TEST(HelpWindow, WhileAPrinterBlocksEscapeLeaves) {
  for (const std::string& leave : {kEsc, kEnd, kCtrlPgDn}) {
    // The name is qualified because testing::Test, the base class of a test body, has a member
    // function Run that would hide the struct.
    helpview::Run blocked({kHelpName, "twelve"}, kTwelve, "p" + kF1 + "x" + leave + kPgDn);
    // Write 0 is the leading empty line and writes 1 to 3 are L01 to L03, so the printer blocks on
    // L04.
    blocked.printer_blocks_at = 4;
    const Result r = run(blocked);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.printed, (std::vector<std::string>{"", "L01", "L02", "L03"}));
    EXPECT_EQ(r.keys_read, static_cast<int>(1 + kF1.size() + 1 + leave.size()))
        << "the keys before the one that leaves are put aside, the rest not read";
  }
}

TEST(HelpWindow, APrinterNotReadyStopsTheRunBesideTheFrame) {
  const struct {
    const char* name;
    std::function<bool(int)> ready;
  } cases[] = {
      {"never ready", [](int) { return false; }},
      {"fails in the paragraph", [](int write) { return write < 3; }},
      {"fails at the last empty line", [](int write) { return write < 13; }},
  };
  // The first case refuses both tries at the leading empty line, writes 0 and 1. The second
  // refuses L03, which is write 3. The third takes L01 to L12 as writes 1 to 12 and refuses the
  // closing empty line, write 13.
  for (const auto& c : cases) {
    const Result r = run({{kHelpName, "twelve"}, kTwelve, "p" + kEnter + kEsc, c.ready});
    EXPECT_EQ(r.exit_code, 99) << c.name;
    // "p" and the Enter that ends the error wait; Esc is left unread.
    EXPECT_EQ(r.keys_read, 2) << c.name;
    // The message starts on the frame's lower-right corner, runs to the
    // right edge, wraps into row 25 and scrolls the region from (9, 19) to
    // (80, 25) up by one row; column 8 stays where it was.
    const std::vector<std::string> expected = {
        "╔" + repeat("═", 63) + "╗~~~~~~~~",
        "║" + std::string("L02") + std::string(60, ' ') + "║~~~~~~~~",
        "║" + std::string("L03") + std::string(60, ' ') + "║~~~~~~~~",
        "║" + std::string("L04") + std::string(60, ' ') + "║~~~~~~~~",
        "║" + std::string("L05") + std::string(60, ' ') + "║~~~~~~~~",
        "║" + repeat("═", 63) + "ERROR: Pr",
        "╚" + std::string("inter not ready") + std::string(57, '~'),
        "~Press ◄┘ to continue:" + std::string(51, ' '),
    };
    EXPECT_EQ(picture(r.screen, {8, 18, 80, 25}), expected) << c.name;
  }
}

TEST(HelpWindow, NoParagraphWithTheLabel) {
  const Result r = run({{kHelpName, "missing"}, kTwelve, kPgDn + kEsc + "more"});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.keys_read, 2) << "PgDn ends the wait too";
  EXPECT_EQ(r.output, "");
  // Written after the frame from where drawing it left the cursor: beside
  // the lower-right corner, wrapping into row 25 and scrolling the region
  // from (8, 18) to (80, 25) up.
  const std::vector<std::string> expected = {
      "║" + std::string(63, ' ') + "║~~~~~~~~",
      "║" + std::string(63, ' ') + "║~~~~~~~~",
      "║" + std::string(63, ' ') + "║~~~~~~~~",
      "║" + std::string(63, ' ') + "║~~~~~~~~",
      "║" + std::string(63, ' ') + "║~~~~~~~~",
      "╚" + repeat("═", 63) + "╝ERROR: n",
      "o paragraph with specified label" + std::string(41, '~'),
      "Press ◄┘ to continue:" + std::string(52, ' '),
  };
  // The region still starts on the frame's own corner, as open_window left it, so the top border
  // scrolls away too. After show_page it starts one cell further in, and the border stays.
  EXPECT_EQ(picture(r.screen, {8, 18, 80, 25}), expected);
}

TEST(HelpWindow, AMissingHelpFile) {
  for (const std::string& name : {std::string("NOPE.HLP"), std::string()}) {
    std::vector<std::string> args;
    // The four zeros are no valid corners either, yet the message expected is the one about the
    // file: a missing file is reported before a bad window. The empty name stands for a run
    // without arguments.
    if (!name.empty()) args = {name, "intro", "0", "0", "0", "0"};
    const Result r = run({args, "", "x" + kEnter});
    EXPECT_EQ(r.exit_code, 99);
    // The console's output is compared as raw code page 437 bytes; only text taken from the screen
    // by picture() is turned into UTF-8.
    EXPECT_EQ(r.output, "can't find file " + name +
                            "\nERROR: File is missing from disk.\nPress \x11\xD9 to continue:");
    EXPECT_EQ(r.keys_read, 2);
    EXPECT_TRUE(r.waits.empty()) << "no window";
    EXPECT_FALSE(r.screen.cell(1, 1).known);
  }
}

TEST(HelpWindow, ABadWindow) {
  const std::vector<std::vector<std::string>> corners = {
      {"0", "1", "80", "25"},    {"8", "24", "72", "25"}, {"8", "18", "72", "2"},
      {"ten", "18", "72", "24"}, {"10", "5", "11", "20"}, {"40", "5", "10", "20"},
  };
  // Rows 24 to 25 leave 25 - 24 - 1 = 0 text rows, and columns 10 to 11 leave 0 text columns. The
  // others have a column 0, a corner that is no number, or a second corner above or left of the
  // first.
  for (const std::vector<std::string>& c : corners) {
    std::vector<std::string> args = {kHelpName, "twelve"};
    args.insert(args.end(), c.begin(), c.end());
    const Result r = run({args, kTwelve, kHome});
    EXPECT_EQ(r.exit_code, 99) << c[0] << " " << c[1];
    EXPECT_EQ(r.output, "ERROR: bad window size to glimpane\nPress \x11\xD9 to continue:");
    EXPECT_TRUE(r.waits.empty());
  }
  // The default corners are good in themselves, so it is the terminal of 23 rows, fewer than the
  // screen's 25, that is refused.
  const Result small =
      run({{kHelpName, "twelve"}, kTwelve, kEnter, always_ready, console::TerminalSize{80, 23}});
  EXPECT_EQ(small.exit_code, 99);
  EXPECT_EQ(small.output, "ERROR: bad window size to glimpane\nPress \x11\xD9 to continue:");
}

TEST(HelpWindow, FiveArgumentsKeepTheDefaultCorners) {
  // Only three of the four corner numbers are given; all three are ignored instead of being mixed
  // with defaults.
  const Result r = run({{kHelpName, "twelve", "1", "1", "80"}, kTwelve, kEsc});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(picture(r.screen, {8, 18, 72, 24}), framed(63, 5, numbered("L", 1, 5)));
}

TEST(HelpWindow, EveryCommandKeyEndsTheErrorWait) {
  for (const std::string& key : {kEnter, kEsc, std::string("P"), std::string("p"), kPgUp, kPgDn,
                                 kHome, kEnd, kCtrlPgUp, kCtrlPgDn}) {
    // "a" is one byte, F1 two, and the zero byte with \x01 makes another two-byte key without a
    // command: 5 bytes before the key that ends the wait. "z" must stay unread.
    const Result r = run({{"NOPE"}, "", "a" + kF1 + std::string("\0", 1) + "\x01" + key + "z"});
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.keys_read, 5 + static_cast<int>(key.size())) << "other keys do nothing";
  }
}

TEST(HelpWindow, TheEndOfTheKeys) {
  // The keys run out at the second wait, after the page down, and page_through throws.
  const Result paging = run({{kHelpName, "twelve"}, kTwelve, kPgDn});
  EXPECT_EQ(paging.exit_code, 1) << "a console read failure";
  EXPECT_NE(paging.failure.find("end of input"), std::string::npos);
  EXPECT_EQ(pages_of(paging).size(), 2u);
  // In the error wait the end of the keys is no failure: it ends the wait, and the run keeps its
  // exit code of 99.
  const Result waiting = run({{"NOPE"}, "", "x"});
  EXPECT_EQ(waiting.exit_code, 99);
  // A zero byte announces a second one; when the keys end between the two, that counts as the end
  // of input and not as a key.
  const Result half_a_key = run({{kHelpName, "twelve"}, kTwelve, std::string("\0", 1)});
  EXPECT_EQ(half_a_key.exit_code, 1);
}

}  // namespace
}  // namespace helpview

// A knowledge base whose names and texts hold terminal controls (OSC
// sequences that set the window's title and the clipboard, CSI sequences
// that clear the screen), shown by the built programs on a real terminal:
// each runs inside tmux, and afterwards the title, the clipboard and the
// screen must be as they were, with the bytes shown as pictures or \xNN.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/shell.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::shell;
using testkit::shell_quoted;

constexpr const char* kMark = "BEFORE-THE-PROGRAM";

// The controls, as the description language writes bytes.
const std::string kTitle = "\\x1B]0;pwned\\x07";            // 9 bytes: a factor's name
const std::string kClipboard = "\\x1B]52;c;aGFja2Vk\\x07";  // "hacked" into the clipboard
const std::string kClear = "\\x1B[2J";                      // clears the screen
const std::string kHome = "\\x1B[H";

// A consultation asks this factor, lists its values and concludes with a
// text, every one of them hostile.
const std::string kConsulted = "factor " + kTitle + " = " + kClear + ", b" + kHome +
                               "\nresult R = buy, sell\n"
                               "text " +
                               kTitle + ": ask " + kClipboard + " now " + kClear +
                               "\ntext R = buy: bought " + kClipboard + " " + kTitle +
                               "\nrules\nRules induced for H\n\nDecision tree\n"
                               "QUESTION: " +
                               kTitle + " ??\n\\xC3\\xC4\\xC4\\xC4 " + kClear +
                               ": buy\n\\xC0\\xC4\\xC4\\xC4 b" + kHome + ": sell\n";

// A rule file that asks a factor the master file does not hold: the error
// names it. (A result, which the error for a value names, is a word of
// letters, digits, "_" and "#", so it holds no control.)
const std::string kUnknownFactor =
    "factor AGE = young, old\nresult ADVICE = buy, sell\nrules\nh\n\nh\nQUESTION: " + kTitle +
    " ??\n\\xC3\\xC4\\xC4\\xC4 young: buy\n\\xC0\\xC4\\xC4\\xC4 old: sell\n";

struct Attack {
  const char* name;
  std::string description;         // of the knowledge base K
  std::string command;             // after cd into the folder; $BIN holds the programs
  std::string answers;             // bytes of the file "answers"
  std::vector<std::string> shown;  // what the terminal shows, in order
  int exit_code;
};

const std::string kShownTitle = "\\x1B]0;pwned\\x07";
const std::string kSpelling = "ERROR: Check .KBM and .RUL files for factor spelling.";
// The companions report on standard error in the form of today's tools.
const std::string kSpellingReported = "Check .KBM and .RUL files for factor spelling.";

const Attack kAttacks[] = {
    {"KbconsultQuestionsAndConclusions",
     kConsulted,
     "printf '1\\n' | \"$BIN/kbconsult\" K",
     "",
     {"ask \u2190]52;c;aGFja2Vk\u2022 now \u2190[2J", "\u2190]0;pwned\u2022?", "  1  \u2190[2J",
      "  2  b\u2190[H", "choose 1 to 2: R: buy",
      "  bought \u2190]52;c;aGFja2Vk\u2022 \u2190]0;pwned\u2022"},
     1},
    {"FendloErrorNamesAFactor",
     kUnknownFactor,
     "\"$BIN/fendlo\" K n n </dev/null",
     "",
     {"error processing factor " + kShownTitle, kSpelling},
     99},
    {"FendmirErrorNamesAFactor",
     kUnknownFactor,
     "\"$BIN/fendmir\" K n </dev/null",
     "",
     {"error processing factor " + kShownTitle, kSpelling},
     99},
    {"FendwynErrorNamesAFactor",
     kUnknownFactor,
     "\"$BIN/fendwyn\" K </dev/null",
     "",
     {"error processing factor " + kShownTitle, kSpelling},
     99},
    {"KbconsultErrorNamesAFactor",
     kUnknownFactor,
     "\"$BIN/kbconsult\" K </dev/null",
     "",
     {"error processing factor " + kShownTitle, "kbconsult: " + kSpellingReported},
     99},
    {"KbconsultAnswerThatIsNoValue",
     kConsulted,
     "\"$BIN/kbconsult\" --answers answers K </dev/null",
     "\x1b]0;pwned\a=b\x1b]52;c;aGFja2Vk\a\n",
     {"answers line 1: b\\x1B]52;c;aGFja2Vk\\x07 is not a value of " + kShownTitle},
     99},
    {"KbdumpErrorNamesAFactor",
     kUnknownFactor,
     "\"$BIN/kbdump\" K",
     "",
     {"error processing factor " + kShownTitle, "kbdump: " + kSpellingReported},
     99},
    {"KbcheckErrorNamesAFactor",
     kUnknownFactor,
     "\"$BIN/kbcheck\" K",
     "",
     {"error processing factor " + kShownTitle, "kbcheck: " + kSpellingReported},
     99},
    {"KbdiffErrorNamesAFactor",
     kUnknownFactor,
     "\"$BIN/kbdiff\" K K",
     "",
     {"error processing factor " + kShownTitle, "kbdiff: " + kSpellingReported},
     99},
};

// One tmux server of its own, whose window runs the attack and records
// its exit code; OSC 52 from a program would fill tmux's paste buffers.
// Test names show the case's name, not its bytes.
void PrintTo(const Attack& c, std::ostream* os) {
  *os << c.name;
}

class Terminal {
 public:
  Terminal(const testkit::TempDir& dir, const std::string& command)
      : dir_(dir), tmux_("env -u TMUX tmux -u -S " + shell_quoted(dir.file("tmux.sock")) + " ") {
    std::ofstream(dir.file("tmux.conf")) << "set -g set-clipboard on\n";
    std::ofstream script(dir.file("run.sh"));
    script << "cd " << shell_quoted(dir.path().string()) << "\n"
           << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
           << "BIN=" << shell_quoted(testkit::built_program("bin/kbconsult")) << "\n"
           << "BIN=${BIN%/*}\n"
           << "echo " << kMark << "\n"
           << command << "\n"
           << "echo $? > exit.txt\n"
           << "exec sleep 120\n";
    script.close();
    shell(tmux_ + "-f " + shell_quoted(dir.file("tmux.conf")) +
          " new-session -d -x 80 -y 25 -s attack " + shell_quoted("sh " + dir.file("run.sh")) +
          " >/dev/null 2>&1");
  }
  ~Terminal() { shell(tmux_ + "kill-server >/dev/null 2>&1"); }

  int exit_code() const {
    for (int tries = 0; tries < 400; ++tries) {
      const std::string text = testkit::read_file(dir_.file("exit.txt"));
      if (!text.empty() && text.back() == '\n') return std::stoi(text);
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return -1;
  }
  std::string screen() const { return shell(tmux_ + "capture-pane -p -J -t attack"); }
  std::string title() const { return shell(tmux_ + "display -p -t attack '#{pane_title}'"); }
  std::string clipboard() const { return shell(tmux_ + "list-buffers 2>/dev/null"); }

 private:
  const testkit::TempDir& dir_;
  std::string tmux_;
};

class TerminalTakeover : public testing::TestWithParam<Attack> {};

TEST_P(TerminalTakeover, TitleClipboardAndScreenStay) {
  if (testkit::windows_programs()) GTEST_SKIP() << "Wine's console draws every byte itself";
  const Attack& a = GetParam();
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), a.description, "K");
  if (!a.answers.empty()) testkit::write_file(dir.path() / "answers", a.answers);
  const Terminal terminal(dir, a.command);
  EXPECT_EQ(terminal.exit_code(), a.exit_code);
  const std::string screen = terminal.screen();
  EXPECT_EQ(screen.find(kMark), 0u) << screen;
  std::size_t at = 0;
  for (const std::string& text : a.shown) {
    const std::size_t found = screen.find(text, at);
    EXPECT_NE(found, std::string::npos) << "missing \"" << text << "\" in:\n" << screen.substr(at);
    if (found != std::string::npos) at = found + text.size();
  }
  EXPECT_EQ(terminal.title().find("pwned"), std::string::npos) << terminal.title();
  EXPECT_EQ(terminal.clipboard(), "");
}

INSTANTIATE_TEST_SUITE_P(HostileNames, TerminalTakeover, testing::ValuesIn(kAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

// The same bytes sent raw do take the terminal over: the checks above see
// an attack when there is one.
TEST(TerminalTakeover, RawBytesDoTakeItOver) {
  testkit::TempDir dir;
  const Terminal terminal(dir, "printf '\\033]0;pwned\\007\\033]52;c;aGFja2Vk\\007\\033[2J'");
  EXPECT_EQ(terminal.exit_code(), 0);
  EXPECT_NE(terminal.title().find("pwned"), std::string::npos);
  EXPECT_NE(terminal.clipboard(), "");
  EXPECT_EQ(terminal.screen().find(kMark), std::string::npos);
}

}  // namespace

// glimpane in a real terminal: the program runs inside tmux in an 80 by 25
// window with a UTF-8 locale, keys go in with send-keys, and the captured
// pane is compared cell by cell with the expected screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testkit/run_program.h"
#include "testkit/shell.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

using testkit::shell;

using testkit::shell_quoted;

// One character cell of the pane: its UTF-8 text and its colours as ANSI
// numbers (-1: the terminal's default).
struct PaneCell {
  std::string text = " ";
  int fg = -1;
  int bg = -1;
};

// The cells of a pane, row by row.
struct Picture {
  std::vector<std::vector<PaneCell>> rows =
      std::vector<std::vector<PaneCell>>(kRows, std::vector<PaneCell>(kColumns));

  // Writes UTF-8 text from a 1-based column and row on.
  void put(int column, int row, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].text =
          text.substr(i, length);
      i += length;
      ++column;
    }
  }

  std::string row_text(int row) const {
    std::string out;
    for (const PaneCell& cell : rows[static_cast<std::size_t>(row - 1)]) out += cell.text;
    return out;
  }

  std::string text() const {
    std::string out;
    for (int row = 1; row <= kRows; ++row) out += "|" + row_text(row) + "|\n";
    return out;
  }
};

// The picture after the terminal scrolled up by one row.
Picture scrolled_up(Picture picture) {
  picture.rows.erase(picture.rows.begin());
  picture.rows.emplace_back(kColumns);
  return picture;
}

std::string repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Reads "capture-pane -e" output: UTF-8 text with SGR colour sequences.
Picture parse_capture(const std::string& captured) {
  Picture picture;
  int row = 1;
  int column = 1;
  int fg = -1;
  int bg = -1;
  for (std::size_t i = 0; i < captured.size();) {
    const auto c = static_cast<unsigned char>(captured[i]);
    if (c == '\n') {
      ++row;
      column = 1;
      ++i;
      continue;
    }
    if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) ++end;
      if (end < captured.size() && captured[end] == 'm') {
        std::vector<int> params{0};
        for (std::size_t k = i + 2; k < end; ++k) {
          if (captured[k] == ';') {
            params.push_back(0);
          } else if (captured[k] >= '0' && captured[k] <= '9') {
            params.back() = params.back() * 10 + (captured[k] - '0');
          }
        }
        for (int p : params) {
          if (p == 0) fg = bg = -1;
          if (p >= 30 && p <= 37) fg = p - 30;
          if (p == 39) fg = -1;
          if (p >= 90 && p <= 97) fg = p - 90 + 8;
          if (p >= 40 && p <= 47) bg = p - 40;
          if (p == 49) bg = -1;
        }
      }
      i = end + 1;
      continue;
    }
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (row <= kRows && column <= kColumns) {
      picture.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = {
          captured.substr(i, length), fg, bg};
    }
    ++column;
    i += length;
  }
  return picture;
}

// The process below `ancestor` whose name begins with "glimpane" (the
// native program or its .exe under Wine); "" when there is none.
std::string viewer_pid(long ancestor) {
  const auto parent_of = [](const std::string& pid, std::string& name) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return 0L;
    name = line.substr(open + 1, close - open - 1);
    return std::atol(line.c_str() + close + 4);  // after ") S "
  };
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string name;
    if (parent_of(pid, name) == 0 || name.rfind("glimpane", 0) != 0) continue;
    for (std::string at = pid; !at.empty() && at != "1";) {
      std::string ignored;
      const long parent = parent_of(at, ignored);
      if (parent == ancestor) return pid;
      at = parent > 0 ? std::to_string(parent) : std::string();
    }
  }
  return {};
}

// A tmux server of its own with one window that runs a shell script; the
// script records the program's exit code and the terminal's mode after it.
class TmuxRun {
 public:
  TmuxRun(const testkit::TempDir& dir, const std::string& command, int columns = kColumns,
          int rows = kRows)
      : dir_(dir), tmux_("env -u TMUX tmux -u -S " + shell_quoted(dir.file("tmux.sock")) + " ") {
    std::ofstream script(dir.file("run.sh"));
    script << "cd " << shell_quoted(dir.path().string()) << "\n"
           << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
           // A trap, not an ignored signal: the program gets the default
           // action, and the script lives on to record how it ended.
           << "trap true INT TERM\n"
           << command << "\n"
           << "code=$?\n"
           << "stty -a > stty.txt 2>&1\n"
           << "echo $code > exit.txt\n"
           << "exec sleep 120\n";
    script.close();
    shell(tmux_ + "-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
          std::to_string(rows) + " -s view " + shell_quoted("sh " + dir.file("run.sh")) +
          " >/dev/null 2>&1");
  }
  ~TmuxRun() { shell(tmux_ + "kill-server >/dev/null 2>&1"); }

  Picture capture() const { return parse_capture(shell(tmux_ + "capture-pane -p -e -t view")); }

  void resize(int columns, int rows) const {
    shell(tmux_ + "resize-window -t view -x " + std::to_string(columns) + " -y " +
          std::to_string(rows) + " >/dev/null 2>&1");
  }

  void keys(const std::string& keys) const {
    shell(tmux_ + "send-keys -t view " + keys + " >/dev/null 2>&1");
  }

  // The bytes that the viewer (the process of the pane's that is named
  // glimpane) has read so far, from /proc/PID/io; -1 when there is none.
  long viewer_bytes_read() const {
    const std::string pane = shell(tmux_ + "display -p -t view '#{pane_pid}'");
    const std::string pid = viewer_pid(std::stol(pane.empty() ? "0" : pane));
    std::ifstream io("/proc/" + pid + "/io");
    for (std::string line; std::getline(io, line);) {
      if (line.rfind("rchar:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
  }

  // Waits until the viewer has read the keys sent: it has read more than
  // `before` bytes (viewer_bytes_read() before the keys went in) and the
  // pane's terminal holds no input any more. False if it does not come to
  // that.
  bool keys_taken(long before) const {
    if (before < 0) return false;
    std::string tty = shell(tmux_ + "display -p -t view '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    bool taken = false;
    for (int tries = 0; tries < 400 && !taken; ++tries) {
      int waiting = -1;
      taken = ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0 && viewer_bytes_read() > before;
      if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::close(fd);
    return taken;
  }

  // The cursor, 1-based.
  std::pair<int, int> cursor() const {
    const std::string out = shell(tmux_ + "display -p -t view '#{cursor_x} #{cursor_y}'");
    int x = -1, y = -1;
    std::sscanf(out.c_str(), "%d %d", &x, &y);
    return {x + 1, y + 1};
  }

  // Waits until the pane shows `expected` (its text; colours are compared
  // afterwards), and returns the last capture.
  Picture wait_for_text(const Picture& expected) const {
    Picture seen;
    for (int tries = 0; tries < 400; ++tries) {
      seen = capture();
      if (seen.text() == expected.text()) return seen;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return seen;
  }

  // The program's exit code once it has ended; -1 if it does not end.
  int exit_code() const {
    const std::string path = dir_.file("exit.txt");
    for (int tries = 0; tries < 400; ++tries) {
      const std::string text = testkit::read_file(path);
      if (!text.empty() && text.back() == '\n') return std::stoi(text);
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return -1;
  }

  // The terminal's mode after the program, as "stty -a" shows it.
  std::string mode_after() const { return testkit::read_file(dir_.file("stty.txt")); }

 private:
  const testkit::TempDir& dir_;
  std::string tmux_;
};

// Cooked mode again: line editing and echo on, Enter turned into a line end.
void expect_cooked_mode(const std::string& stty) {
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
  EXPECT_NE(stty.find(" icrnl"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" ixon"), std::string::npos) << stty;
}

void expect_picture(const Picture& seen, const Picture& expected, bool colours,
                    const std::string& what) {
  ASSERT_EQ(seen.text(), expected.text()) << what;
  if (!colours) return;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const PaneCell& s =
          seen.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      PaneCell e =
          expected.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      // Wine's console shows its own default colours, light grey on black,
      // in the terminal's default colours.
      if (testkit::windows_programs() && e.fg == 7 && e.bg == 0) e.fg = e.bg = -1;
      ASSERT_EQ(s.fg, e.fg) << what << ": foreground at column " << column << " row " << row;
      ASSERT_EQ(s.bg, e.bg) << what << ": background at column " << column << " row " << row;
    }
  }
}

// Waits until the pane shows `expected` and compares it, colours too.
void expect_shown(const TmuxRun& run, const Picture& expected, const std::string& what) {
  expect_picture(run.wait_for_text(expected), expected, true, what);
}

std::string glimpane() {
  return shell_quoted(testkit::built_program("bin/glimpane"));
}

// Home and End as tmux types them (CSI 1 ~ and CSI 4 ~) do not reach a
// Windows program through Wine's console; Ctrl+PgUp and Ctrl+PgDn give the
// same commands there.
std::string home_key() {
  return testkit::windows_programs() ? "C-PPage" : "Home";
}
std::string end_key() {
  return testkit::windows_programs() ? "C-NPage" : "End";
}

std::string twelve_lines_help() {
  std::string text = "#intro\r\nan intro\r\n#Twelve  # twelve lines\r\n";
  for (int n = 1; n <= 12; ++n) {
    text += "Line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + " of twelve\r\n";
  }
  return text + "#next\r\nthe next paragraph\r\n";
}

std::string line_of_twelve(int n) {
  return "Line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + " of twelve";
}

// The ANSI numbers of black and light grey (PC colours 0 and 7).
constexpr int kAnsiBlack = 0;
constexpr int kAnsiLightGrey = 7;

// The default window (columns 8 to 72, rows 18 to 24) with lines `from` to
// `to` of the twelve, in black on light grey; in `ascii`, as a terminal that
// is not UTF-8 shows it.
Picture default_window(int from, int to, bool key_prompt, bool ascii = false) {
  Picture p;
  for (int row = 18; row <= 24; ++row) {
    for (int column = 8; column <= 72; ++column) {
      auto& cell = p.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      cell.fg = kAnsiBlack;
      cell.bg = kAnsiLightGrey;
    }
  }
  const std::string rule = repeat(ascii ? "=" : "═", 63);
  const std::string side = ascii ? "|" : "║";
  p.put(8, 18, (ascii ? "+" : "╔") + rule + (ascii ? "+" : "╗"));
  for (int row = 19; row <= 23; ++row) {
    p.put(8, row, side);
    p.put(72, row, side);
  }
  for (int n = from; n <= to; ++n) p.put(9, 19 + n - from, line_of_twelve(n));
  p.put(8, 24, (ascii ? "+" : "╚") + rule + (ascii ? "+" : "╝"));
  if (key_prompt) {
    const std::string prompt =
        ascii ? "[PgUp, PgDn, <-', or [P]rint]" : "[PgUp, PgDn, ◄┘, or [P]rint]";
    p.put(25, 24, prompt);
    for (int column = 25; column <= (ascii ? 53 : 52); ++column) {
      p.rows[23][static_cast<std::size_t>(column - 1)].fg = kAnsiLightGrey;
      p.rows[23][static_cast<std::size_t>(column - 1)].bg = kAnsiBlack;
    }
  }
  return p;
}

class GlimpaneInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(shell("command -v tmux").empty())
        << "tmux is needed (scripts/packages/glimpane.txt lists it)";
    testkit::write_file(dir_.file("HELP.HLP"), twelve_lines_help());
  }
  testkit::TempDir dir_;
};

TEST_F(GlimpaneInTmux, PagingTheTwelveLines) {
  TmuxRun run(dir_, glimpane() + " HELP.HLP twelve 8 18 72 24 keys");
  expect_picture(run.wait_for_text(default_window(1, 5, true)), default_window(1, 5, true), true,
                 "first page");
  EXPECT_EQ(run.cursor(), std::make_pair(72, 24)) << "on the lower-right corner";
  run.keys("NPage");
  expect_picture(run.wait_for_text(default_window(6, 10, true)), default_window(6, 10, true), true,
                 "second page");
  run.keys("PageDown");
  expect_picture(run.wait_for_text(default_window(11, 12, true)), default_window(11, 12, true),
                 true, "third page");
  run.keys("PPage");
  expect_picture(run.wait_for_text(default_window(6, 10, true)), default_window(6, 10, true), false,
                 "page up");
  run.keys(home_key());
  expect_picture(run.wait_for_text(default_window(1, 5, true)), default_window(1, 5, true), false,
                 "home");
  run.keys("C-NPage");  // Ctrl+PgDn: end
  EXPECT_EQ(run.exit_code(), 0);
  expect_picture(run.capture(), default_window(1, 5, true), true, "the window stays");
  EXPECT_EQ(run.cursor(), std::make_pair(1, 25)) << "on the row below the frame";
  expect_cooked_mode(run.mode_after());
}

TEST_F(GlimpaneInTmux, EnterToTheEndAndOutCtrlPageUpAndEscape) {
  TmuxRun run(dir_, glimpane() + " HELP.HLP TWELVE");
  run.wait_for_text(default_window(1, 5, false));
  run.keys("Enter");
  run.wait_for_text(default_window(6, 10, false));
  run.keys("C-PPage");  // Ctrl+PgUp: home
  expect_picture(run.wait_for_text(default_window(1, 5, false)), default_window(1, 5, false), false,
                 "home again");
  run.keys("Enter Enter");
  expect_picture(run.wait_for_text(default_window(11, 12, false)), default_window(11, 12, false),
                 false, "last page");
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 0);
  expect_cooked_mode(run.mode_after());
}

TEST_F(GlimpaneInTmux, AMissingFile) {
  TmuxRun run(dir_, glimpane() + " NOPE.HLP intro");
  Picture expected;
  expected.put(1, 1, "can't find file NOPE.HLP");
  expected.put(1, 2, "ERROR: File is missing from disk.");
  expected.put(1, 3, "Press ◄┘ to continue:");
  expect_picture(run.wait_for_text(expected), expected, true, "the message");
  EXPECT_EQ(run.cursor(), std::make_pair(22, 3));
  run.keys("x");  // no command: the wait goes on
  run.keys("Enter");
  EXPECT_EQ(run.exit_code(), 99);
  expect_picture(run.capture(), expected, true, "the message stays");
  EXPECT_EQ(run.cursor(), std::make_pair(1, 4)) << "on a line of its own";
  expect_cooked_mode(run.mode_after());
}

TEST_F(GlimpaneInTmux, ABadWindow) {
  TmuxRun run(dir_, glimpane() + " HELP.HLP twelve 8 24 72 25");
  Picture expected;
  expected.put(1, 1, "ERROR: bad window size to glimpane");
  expected.put(1, 2, "Press ◄┘ to continue:");
  expect_picture(run.wait_for_text(expected), expected, true, "the message");
  run.keys("p");
  EXPECT_EQ(run.exit_code(), 99);
}

TEST_F(GlimpaneInTmux, AFrameLargerThanTheTerminal) {
  TmuxRun run(dir_, glimpane() + " HELP.HLP twelve", 70, 25);
  Picture expected;
  expected.put(1, 1, "ERROR: bad window size to glimpane");
  expected.put(1, 2, "Press ◄┘ to continue:");
  const Picture seen = run.wait_for_text(expected);
  EXPECT_EQ(seen.row_text(1).substr(0, 34), "ERROR: bad window size to glimpane");
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 99);
}

TEST_F(GlimpaneInTmux, AFailedPrint) {
  ASSERT_FALSE(std::filesystem::exists("/dev/lp0"))
      << "this test needs a machine without a parallel printer";
  TmuxRun run(dir_, glimpane() + " HELP.HLP twelve");
  run.wait_for_text(default_window(1, 5, false));
  run.keys("P");
  // The message starts on the frame's lower-right corner, wraps into row
  // 25 and scrolls the columns 9 to 80 of rows 19 to 25 up by one row.
  Picture expected;
  expected.put(8, 18, "╔" + repeat("═", 63) + "╗");
  for (int row = 19; row <= 22; ++row) {
    expected.put(8, row, "║" + line_of_twelve(row - 17));
    expected.put(72, row, "║");
  }
  expected.put(8, 23, "║" + repeat("═", 63) + "ERROR: Pr");
  expected.put(8, 24, "╚inter not ready");
  expected.put(9, 25, "Press ◄┘ to continue:");
  expect_picture(run.wait_for_text(expected), expected, false, "printer not ready");
  EXPECT_EQ(run.cursor(), std::make_pair(30, 25));
  run.keys("Enter");
  EXPECT_EQ(run.exit_code(), 99);
  // The message ends on the last row: the terminal scrolls once, and the
  // shell's prompt comes on a cleared row below it.
  EXPECT_EQ(run.cursor(), std::make_pair(1, 25));
  expect_picture(run.capture(), scrolled_up(expected), false, "the message stays");
  EXPECT_FALSE(std::filesystem::exists("/dev/lp0")) << "the printer device was created";
  expect_cooked_mode(run.mode_after());
}

TEST_F(GlimpaneInTmux, TheWholeScreen) {
  TmuxRun run(dir_, glimpane() + " HELP.HLP twelve 1 1 80 25 k");
  Picture expected;
  expected.put(1, 1, "╔" + repeat("═", 78) + "╗");
  for (int row = 2; row <= 24; ++row) {
    expected.put(1, row, "║");
    expected.put(80, row, "║");
  }
  for (int n = 1; n <= 12; ++n) expected.put(2, n + 1, line_of_twelve(n));
  expected.put(1, 25,
               "╚" + repeat("═", 23) + "[PgUp, PgDn, ◄┘, or [P]rint]" + repeat("═", 27) + "╝");
  expect_picture(run.wait_for_text(expected), expected, false, "the whole screen");
  EXPECT_EQ(run.cursor(), std::make_pair(80, 25));
  const long before = run.viewer_bytes_read();
  run.keys("NPage");  // refused: the same page again, and no scrolling
  ASSERT_TRUE(run.keys_taken(before));
  expect_picture(run.capture(), expected, false, "after page down");
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 0);
  // Every key has been acted on once the program has ended.
  expect_picture(run.capture(), expected, false, "after page down, the window stays");
  EXPECT_EQ(run.cursor(), std::make_pair(1, 25));
}

TEST_F(GlimpaneInTmux, AHelpTextOnStandardInputAndKeysFromTheTerminal) {
  if (testkit::windows_programs()) {
    GTEST_SKIP() << "Wine takes its console's keys from its own standard input: with a pipe "
                    "there, no key typed in the terminal reaches the program";
  }
  TmuxRun run(dir_, "cat HELP.HLP | " + glimpane());
  Picture first;
  first.put(8, 18, "╔" + repeat("═", 63) + "╗");
  const std::vector<std::string> lines = {"#intro", "an intro", "#Twelve  # twelve lines",
                                          line_of_twelve(1), line_of_twelve(2)};
  for (int row = 19; row <= 23; ++row) {
    first.put(8, row, "║" + lines[static_cast<std::size_t>(row - 19)]);
    first.put(72, row, "║");
  }
  first.put(8, 24, "╚" + repeat("═", 63) + "╝");
  expect_picture(run.wait_for_text(first), first, false, "the whole file");
  run.keys("NPage");
  Picture second = default_window(3, 7, false);
  expect_picture(run.wait_for_text(second), second, false, "the next page");
  run.keys("PPage");
  expect_picture(run.wait_for_text(first), first, false, "back");
  run.keys(end_key());
  EXPECT_EQ(run.exit_code(), 0);
  expect_cooked_mode(run.mode_after());
}

// "-" names standard input, and the label and the window follow it.
TEST_F(GlimpaneInTmux, ADashNamesStandardInputBeforeALabel) {
  if (testkit::windows_programs()) {
    GTEST_SKIP() << "Wine takes its console's keys from its own standard input: with a pipe "
                    "there, no key typed in the terminal reaches the program";
  }
  TmuxRun run(dir_, "cat HELP.HLP | " + glimpane() + " - twelve 8 18 72 24 keys");
  expect_picture(run.wait_for_text(default_window(1, 5, true)), default_window(1, 5, true), true,
                 "the labelled paragraph's first page");
  run.keys("NPage");
  expect_picture(run.wait_for_text(default_window(6, 10, true)), default_window(6, 10, true), true,
                 "its second page");
  run.keys(end_key());
  EXPECT_EQ(run.exit_code(), 0);
  expect_cooked_mode(run.mode_after());
}

// The default window with `lines` in its text area, colours not set.
Picture window_with(const std::vector<std::string>& lines) {
  Picture p;
  p.put(8, 18, "╔" + repeat("═", 63) + "╗");
  for (int row = 19; row <= 23; ++row) {
    p.put(8, row, "║");
    p.put(72, row, "║");
  }
  for (std::size_t n = 0; n < lines.size(); ++n) p.put(9, 19 + static_cast<int>(n), lines[n]);
  p.put(8, 24, "╚" + repeat("═", 63) + "╝");
  return p;
}

// What `file` holds once it ends in a line end; empty if it does not.
std::string when_written(const std::string& file) {
  for (int tries = 0; tries < 400; ++tries) {
    const std::string text = testkit::read_file(file);
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return {};
}

// A kilobyte count from /proc/<pid>/status ("VmHWM", the peak resident
// memory); -1 if there is none.
long status_kb(const std::string& pid, const std::string& field) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The viewer at the end of a pipe that goes on after it: the shell waits
// for the whole pipe, so the viewer's exit code and the terminal's mode
// after it are recorded apart, in viewer.txt and viewer_stty.txt.
std::string viewer_apart() {
  return "sh -c " +
         shell_quoted(glimpane() + "; echo $? > viewer.txt; stty -a < /dev/tty > viewer_stty.txt");
}

TEST_F(GlimpaneInTmux, AnEndlessPipeShowsItsFirstPageAtOnceInLittleMemory) {
  if (testkit::windows_programs()) {
    GTEST_SKIP() << "Wine takes its console's keys from its own standard input: with a pipe "
                    "there, no key typed in the terminal reaches the program";
  }
  // The viewer runs in place of a shell that has written its process id.
  TmuxRun run(dir_, "yes | sh -c " + shell_quoted("echo $$ > pid.txt; exec " + glimpane()));
  const Picture first = window_with(std::vector<std::string>(5, "y"));
  expect_picture(run.wait_for_text(first), first, false, "the first page");
  const std::string pid = when_written(dir_.file("pid.txt"));
  ASSERT_FALSE(pid.empty());
  // Were the pipe read on, a second would make hundreds of megabytes.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long peak = status_kb(pid.substr(0, pid.size() - 1), "VmHWM");
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 64 * 1024) << "kB at most";
  const long before = run.viewer_bytes_read();
  run.keys("NPage");
  ASSERT_TRUE(run.keys_taken(before));
  expect_picture(run.capture(), first, false, "the next page, of the same lines");
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 0);
  // Every key has been acted on once the program has ended.
  expect_picture(run.capture(), first, false, "the window stays");
  expect_cooked_mode(run.mode_after());
}

// A device without end, with a limit on the size of a file far below what
// the device sends in a second: of its one line only the characters that
// can be shown are kept in the temporary file, and Esc leaves.
TEST_F(GlimpaneInTmux, AnEndlessDeviceKeepsLittleOnDisk) {
  if (testkit::windows_programs()) GTEST_SKIP() << "Windows has no /dev/zero";
  std::filesystem::create_directory(dir_.path() / "tmp");
  TmuxRun run(dir_, "ulimit -f 1024; TMPDIR=" + shell_quoted(dir_.file("tmp")) + " " + glimpane() +
                        " /dev/zero intro 2> err.txt");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 0) << "153: stopped by the file size limit";
  EXPECT_EQ(testkit::read_file(dir_.file("err.txt")), "");
  expect_cooked_mode(run.mode_after());
}

TEST_F(GlimpaneInTmux, APipeThatGoesOnShowsThePageBeforeItEnds) {
  if (testkit::windows_programs()) {
    GTEST_SKIP() << "Wine takes its console's keys from its own standard input: with a pipe "
                    "there, no key typed in the terminal reaches the program";
  }
  TmuxRun run(dir_, "(cat HELP.HLP; sleep 60) | " + viewer_apart());
  Picture first = window_with(
      {"#intro", "an intro", "#Twelve  # twelve lines", line_of_twelve(1), line_of_twelve(2)});
  expect_picture(run.wait_for_text(first), first, false, "the first page");
  run.keys("NPage");
  const Picture second = default_window(3, 7, false);
  expect_picture(run.wait_for_text(second), second, false, "the next page");
  run.keys(home_key());
  expect_picture(run.wait_for_text(first), first, false, "the first page again");
  run.keys(end_key());
  EXPECT_EQ(when_written(dir_.file("viewer.txt")), "0\n") << "the viewer ends, the pipe goes on";
  expect_cooked_mode(when_written(dir_.file("viewer_stty.txt")));
}

TEST_F(GlimpaneInTmux, WhileThePipeIsAwaitedKeysDoNotShowAndEscapeLeaves) {
  if (testkit::windows_programs()) {
    GTEST_SKIP() << "Wine takes its console's keys from its own standard input: with a pipe "
                    "there, no key typed in the terminal reaches the program";
  }
  TmuxRun run(dir_, "(sleep 1; printf 'one\\r\\ntwo\\r\\n'; sleep 60) | " + viewer_apart());
  const Picture empty = window_with({});
  expect_picture(run.wait_for_text(empty), empty, false, "the window before any line");
  const long before = run.viewer_bytes_read();
  run.keys("x y z Enter");  // typed before the first lines: kept, never echoed
  const Picture two = window_with({"one", "two"});
  expect_picture(run.wait_for_text(two), two, false, "the lines that have arrived");
  ASSERT_TRUE(run.keys_taken(before));
  expect_picture(run.capture(), two, false, "still waiting for the rest");
  run.keys("Escape");
  EXPECT_EQ(when_written(dir_.file("viewer.txt")), "0\n");
  expect_cooked_mode(when_written(dir_.file("viewer_stty.txt")));
  expect_picture(run.capture(), two, false, "the window stays");
}

TEST_F(GlimpaneInTmux, WhatTheTerminalShowedBelowTheWindowStays) {
  if (testkit::windows_programs()) {
    GTEST_SKIP() << "Wine's console starts on a screen of its own and does not keep what the "
                    "terminal showed before";
  }
  TmuxRun run(dir_, "i=1; while [ $i -le 23 ]; do echo background $i; i=$((i + 1)); done; " +
                        glimpane() + " HELP.HLP twelve 20 3 60 8");
  // The window's last row, drawn over the background.
  const std::string bottom = "╚" + repeat("═", 39) + "╝";
  for (int tries = 0; tries < 400 && run.capture().row_text(8).find(bottom) == std::string::npos;
       ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 0);
  const Picture seen = run.capture();
  EXPECT_EQ(seen.row_text(9), std::string(kColumns, ' ')) << "the row of the cursor is cleared";
  for (int row = 10; row <= 23; ++row) {
    const std::string shown = "background " + std::to_string(row);
    EXPECT_EQ(seen.row_text(row).substr(0, shown.size()), shown) << seen.text();
  }
  EXPECT_EQ(run.cursor(), std::make_pair(1, 9));
}

TEST_F(GlimpaneInTmux, InterruptedTheTerminalIsRestored) {
  TmuxRun run(dir_, glimpane() + " HELP.HLP twelve");
  run.wait_for_text(default_window(1, 5, false));
  run.keys("C-c");
  // Through Wine, Ctrl+C ends a Windows program with STATUS_CONTROL_C_EXIT
  // (0xC000013A), of which Wine passes on the low byte.
  EXPECT_EQ(run.exit_code(), testkit::windows_programs() ? 0x3A : 128 + SIGINT);
  expect_cooked_mode(run.mode_after());
  EXPECT_EQ(run.cursor(), std::make_pair(1, 25));
}

TEST_F(GlimpaneInTmux, EndedBySigusr1TheTerminalIsRestored) {
  if (testkit::windows_programs()) GTEST_SKIP() << "Wine takes such signals for itself";
  TmuxRun run(dir_,
              "sh -c 'echo $$ > pid.txt; exec \"$0\" \"$@\"' " + glimpane() + " HELP.HLP twelve");
  expect_shown(run, default_window(1, 5, false), "the window");
  shell("kill -USR1 " + testkit::read_file(dir_.file("pid.txt")));
  EXPECT_EQ(run.exit_code(), 128 + SIGUSR1);
  expect_cooked_mode(run.mode_after());
  // The shell's report of the signal starts below the frame, and scrolls.
  Picture expected = scrolled_up(default_window(1, 5, false));
  expected.put(1, 24, "User defined signal 1");
  expect_picture(run.capture(), expected, false, "the window stays");
}

TEST_F(GlimpaneInTmux, StoppedByCtrlZAndContinuedByFg) {
  if (testkit::windows_programs()) GTEST_SKIP() << "a Windows program has no job control";
  TmuxRun run(dir_, "set -m\n" + glimpane() +
                        " HELP.HLP twelve\n"
                        "stty -a > stopped.txt 2>&1\n"
                        "read answer\n"
                        "fg");
  run.wait_for_text(default_window(1, 5, false));
  run.keys("C-z");
  std::string stopped;
  for (int tries = 0; tries < 400 && stopped.find("icanon") == std::string::npos; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    stopped = testkit::read_file(dir_.file("stopped.txt"));
  }
  expect_cooked_mode(stopped);  // the shell has the user's modes while it is stopped
  run.keys("Enter");            // fg
  expect_shown(run, default_window(1, 5, false), "drawn again");
  run.keys("NPage");  // read as a key again, not as a line
  expect_shown(run, default_window(6, 10, false), "the next page, whole");
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 0);
  expect_cooked_mode(run.mode_after());
}

TEST_F(GlimpaneInTmux, StoppedAtAStartUpMessageTheMessageComesAgain) {
  if (testkit::windows_programs()) GTEST_SKIP() << "a Windows program has no job control";
  TmuxRun run(dir_, "set -m\n" + glimpane() + " NOPE.HLP\nread answer\nfg");
  const std::string press = "Press ◄┘ to continue:";
  // The last row that shows anything, without its trailing blanks.
  const auto last_row = [&] {
    const Picture seen = run.capture();
    for (int row = kRows; row >= 1; --row) {
      std::string text = seen.row_text(row);
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) return text;
    }
    return std::string();
  };
  const auto shows_last = [&](const std::string& text) {
    for (int tries = 0; tries < 400; ++tries) {
      if (last_row() == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  };
  EXPECT_TRUE(shows_last(press)) << run.capture().text();
  run.keys("C-z");
  bool stopped = false;
  for (int tries = 0; tries < 400 && !stopped; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    stopped = run.capture().text().find("Stopped") != std::string::npos;
  }
  EXPECT_TRUE(stopped) << run.capture().text();
  EXPECT_EQ(run.capture().row_text(3).substr(0, press.size()), press)
      << "the shell's report below the message";
  run.keys("Enter");  // fg
  EXPECT_TRUE(shows_last(press)) << "the message's last line again:\n" << run.capture().text();
  run.keys("Enter");
  EXPECT_EQ(run.exit_code(), 99);
  expect_cooked_mode(run.mode_after());
}

TEST_F(GlimpaneInTmux, AResizeBelowTheFrameAndBack) {
  if (testkit::windows_programs()) GTEST_SKIP() << "Wine's console keeps its own size";
  TmuxRun run(dir_, glimpane() + " HELP.HLP twelve");
  run.wait_for_text(default_window(1, 5, false));
  run.resize(60, 20);
  const std::string too_small = "The terminal is too small for the window: make it larger.";
  Picture seen;
  for (int tries = 0; tries < 400; ++tries) {
    seen = run.capture();
    if (seen.row_text(1).substr(0, too_small.size()) == too_small) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(seen.row_text(1).substr(0, too_small.size()), too_small);
  for (int row = 2; row <= 20; ++row) {
    EXPECT_EQ(seen.row_text(row).substr(0, 60), std::string(60, ' ')) << "row " << row;
  }
  run.keys("NPage");  // the keys still work while nothing can be shown
  run.resize(kColumns, kRows);
  expect_shown(run, default_window(6, 10, false), "the window again, on its second page");
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(run.cursor(), std::make_pair(1, 25));
  expect_cooked_mode(run.mode_after());
}

TEST_F(GlimpaneInTmux, ATerminalThatIsNotUtf8GetsAsciiStandIns) {
  if (testkit::windows_programs()) GTEST_SKIP() << "Wine's console draws Unicode in any locale";
  TmuxRun run(dir_, "unset LANG LC_ALL LC_CTYPE; " + glimpane() + " HELP.HLP twelve 8 18 72 24 k");
  expect_shown(run, default_window(1, 5, true, true), "a frame of ASCII characters");
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 0);

  testkit::TempDir other;
  TmuxRun message(other, "unset LANG LC_ALL LC_CTYPE; " + glimpane() + " NOPE.HLP");
  Picture says;
  says.put(1, 1, "can't find file NOPE.HLP");
  says.put(1, 2, "ERROR: File is missing from disk.");
  says.put(1, 3, "Press <-' to continue:");
  expect_shown(message, says, "the Enter key in ASCII");
  message.keys("Enter");
  EXPECT_EQ(message.exit_code(), 99);
}

TEST_F(GlimpaneInTmux, AStartUpMessageThatFillsItsRow) {
  if (testkit::windows_programs()) GTEST_SKIP() << "Wine's console wraps as it likes";
  // The message's last character lands in column 80: it moves the cursor
  // to the next row, and the line end moves it once more.
  TmuxRun run(dir_, "printf '%46s' ''; " + glimpane() + " HELP.HLP twelve 8 24 72 25");
  Picture expected;
  expected.put(47, 1, "ERROR: bad window size to glimpane");
  expected.put(1, 3, "Press ◄┘ to continue:");
  expect_shown(run, expected, "Press two rows down");
  EXPECT_EQ(run.cursor(), std::make_pair(22, 3));
  run.keys("Escape");
  EXPECT_EQ(run.exit_code(), 99);
  EXPECT_EQ(run.cursor(), std::make_pair(1, 4));
}

}  // namespace

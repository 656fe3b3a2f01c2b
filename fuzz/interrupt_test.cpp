// A program ended by a signal (SIGINT, SIGTERM, SIGUSR1 and the others whose
// default ends it) while it waits for a key or a line in a real terminal (a
// tmux pane) leaves the terminal as it found it, and ends by the signal; one
// stopped by Ctrl+Z at a key wait gives the terminal back, and after fg
// reads keys again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testkit/run_program.h"
#include "testkit/shell.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::shell;

using testkit::shell_quoted;

// Polls `probe` every 25 ms for up to 10 s until it gives true.
template <typename Probe>
bool eventually(Probe probe) {
  for (int tries = 0; tries < 400; ++tries) {
    if (probe()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// True when "stty -a" output lists the setting as a word of its own
// ("icanon", or "-icanon" for one that is off).
bool has_setting(const std::string& stty, const std::string& setting) {
  std::size_t at = 0;
  while ((at = stty.find(setting, at)) != std::string::npos) {
    const bool starts = at == 0 || stty[at - 1] == ' ' || stty[at - 1] == '\n';
    const std::size_t end = at + setting.size();
    const bool ends = end == stty.size() || stty[end] == ' ' || stty[end] == '\n';
    if (starts && ends) return true;
    at = end;
  }
  return false;
}

// Starts `run.sh` in `dir` in a tmux server of its own (80 by 25, a UTF-8
// locale): `program` runs, then the terminal's mode after it goes to
// stty.txt and its exit code to exit.txt. `before` and `after` are more
// lines of the script around it. Returns the tmux command prefix.
std::string start_in_tmux(const testkit::TempDir& dir, const std::string& before,
                          const std::string& program, const std::string& after) {
  const std::string tmux = "env -u TMUX tmux -u -S " + shell_quoted(dir.file("tmux.sock")) + " ";
  {
    std::ofstream script(dir.file("run.sh"));
    script << "cd " << shell_quoted(dir.path().string()) << "\n"
           << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
           << before << program << "\n"
           << after << "code=$?\n"
           << "stty -a > stty.txt 2>&1\n"
           << "echo $code > exit.txt\n"
           << "exec sleep 120\n";
  }
  shell(tmux + "-f /dev/null new-session -d -x 80 -y 25 -s run " +
        shell_quoted("sh " + dir.file("run.sh")) + " >/dev/null 2>&1");
  return tmux;
}

// The exit code that the script recorded, once it has ("" if never).
std::string recorded_exit_code(const testkit::TempDir& dir) {
  std::string code;
  eventually([&] {
    code = testkit::read_file(dir.path() / "exit.txt");
    return !code.empty() && code.back() == '\n';
  });
  return code;
}

// The terminal's mode after the program: line editing, echo, signals and
// output processing as a shell wants them.
void expect_sane_mode(const testkit::TempDir& dir) {
  const std::string stty = testkit::read_file(dir.path() / "stty.txt");
  for (const char* setting : {"icanon", "echo", "icrnl", "isig", "ixon", "opost"}) {
    EXPECT_TRUE(has_setting(stty, setting)) << setting << " in:\n" << stty;
  }
}

struct Interruption {
  std::string name;
  std::string program;     // in the build tree
  std::string args;        // as the shell reads them
  std::string waits_with;  // on the screen while it waits (no trailing blank)
  bool key_wait;           // the terminal is in raw mode during the wait
  int signal;
};

// Test names show the case's name, not its bytes.
void PrintTo(const Interruption& c, std::ostream* os) {
  *os << c.name;
}

class Interrupted : public testing::TestWithParam<Interruption> {};

TEST_P(Interrupted, TerminalBackInItsNormalMode) {
  const Interruption& c = GetParam();
  if (testkit::windows_programs() && c.signal != SIGINT && c.signal != SIGTERM) {
    GTEST_SKIP() << "Wine takes such signals for itself";
  }
  testkit::TempDir dir;
  // The shell outlives the program to record how it ended; the program
  // itself gets the signals' default actions.
  const std::string tmux =
      start_in_tmux(dir, "trap true INT TERM\n",
                    "sh -c 'echo $$ > pid.txt; exec \"$0\" \"$@\"' " +
                        shell_quoted(testkit::built_program(c.program)) + " " + c.args,
                    "");

  const bool waiting = eventually([&] {
    return shell(tmux + "capture-pane -p -t run").find(c.waits_with) != std::string::npos;
  });
  ASSERT_TRUE(waiting) << shell(tmux + "capture-pane -p -t run");
  const std::string tty = shell(tmux + "display -p -t run '#{pane_tty}'");
  const std::string pane_tty = tty.substr(0, tty.find('\n'));
  if (c.key_wait) {
    // A key is read without waiting for Enter: the program has switched
    // line editing off, which the signal must undo.
    EXPECT_TRUE(eventually([&] {
      return has_setting(shell("stty -a < " + shell_quoted(pane_tty)), "-icanon");
    })) << shell("stty -a < " + shell_quoted(pane_tty));
  }
  const std::string pid = testkit::read_file(dir.path() / "pid.txt");
  ASSERT_FALSE(pid.empty());
  shell("kill -" + std::to_string(c.signal) + " " + pid);

  const std::string code = recorded_exit_code(dir);
  // Under Wine, SIGINT reaches a Windows program as Ctrl+C, which ends it
  // with STATUS_CONTROL_C_EXIT (0xC000013A), of which Wine passes on the
  // low byte; other signals end the process itself.
  const int expected = testkit::windows_programs() && c.signal == SIGINT ? 0x3A : 128 + c.signal;
  EXPECT_EQ(code, std::to_string(expected) + "\n");
  expect_sane_mode(dir);
  shell(tmux + "kill-server >/dev/null 2>&1");
}

const Interruption kInterruptions[] = {
    {"FendloAtThePromptSigint", "bin/fendlo", "", "Enter the file to translate:", false, SIGINT},
    {"FendloAtThePromptSigterm", "bin/fendlo", "", "Enter the file to translate:", false, SIGTERM},
    {"FendloAtTheErrorStopSigint", "bin/fendlo", "NONE n n", "press any key...", true, SIGINT},
    {"FendloAtTheErrorStopSigterm", "bin/fendlo", "NONE n n", "press any key...", true, SIGTERM},
    {"FendmirAtTheErrorStopSigint", "bin/fendmir", "NONE n", "press any key...", true, SIGINT},
    {"FendwynAtTheErrorStopSigterm", "bin/fendwyn", "NONE", "press any key...", true, SIGTERM},
    {"DbloadAtThePromptSigint", "bin/dbload", "", "Enter the ascii file name:", false, SIGINT},
    {"DbloadAtThePromptSigterm", "bin/dbload", "", "Enter the ascii file name:", false, SIGTERM},
    {"FendloAtTheErrorStopSigusr1", "bin/fendlo", "NONE n n", "press any key...", true, SIGUSR1},
    {"FendmirAtTheErrorStopSigusr2", "bin/fendmir", "NONE n", "press any key...", true, SIGUSR2},
    {"FendwynAtTheErrorStopSigalrm", "bin/fendwyn", "NONE", "press any key...", true, SIGALRM},
    {"FendloAtTheErrorStopSigpipe", "bin/fendlo", "NONE n n", "press any key...", true, SIGPIPE},
    {"GlimpaneAtTheErrorWaitSigusr1", "bin/glimpane", "NONE.HLP", "to continue:", true, SIGUSR1},
    {"GlimpaneAtTheErrorWaitSigvtalrm", "bin/glimpane", "NONE.HLP", "to continue:", true,
     SIGVTALRM},
    {"GlimpaneAtTheErrorWaitSigprof", "bin/glimpane", "NONE.HLP", "to continue:", true, SIGPROF},
    {"DbloadAtThePromptSigusr1", "bin/dbload", "", "Enter the ascii file name:", false, SIGUSR1},
};

INSTANTIATE_TEST_SUITE_P(Programs, Interrupted, testing::ValuesIn(kInterruptions),
                         [](const testing::TestParamInfo<Interruption>& info) {
                           return info.param.name;
                         });

TEST(StoppedAtAKeyWait, TheShellHasTheUsersModesAndFgReadsAKeyAgain) {
  if (testkit::windows_programs()) GTEST_SKIP() << "a Windows program has no job control";
  testkit::TempDir dir;
  const std::string tmux = start_in_tmux(
      dir, "set -m\n", shell_quoted(testkit::built_program("bin/fendlo")) + " NONE n n",
      "stty -a > stopped.txt 2>&1\nread answer\nfg\n");
  const auto pane_mode = [&] {
    const std::string tty = shell(tmux + "display -p -t run '#{pane_tty}'");
    return shell("stty -a < " + shell_quoted(tty.substr(0, tty.find('\n'))));
  };
  ASSERT_TRUE(eventually([&] {
    return shell(tmux + "capture-pane -p -t run").find("press any key...") != std::string::npos &&
           has_setting(pane_mode(), "-icanon");
  })) << shell(tmux + "capture-pane -p -t run");

  shell(tmux + "send-keys -t run C-z");
  std::string stopped;
  EXPECT_TRUE(eventually([&] {
    stopped = testkit::read_file(dir.path() / "stopped.txt");
    return stopped.find("icanon") != std::string::npos;
  }));
  for (const char* setting : {"icanon", "echo", "icrnl", "ixon"}) {
    EXPECT_TRUE(has_setting(stopped, setting)) << setting << " while stopped:\n" << stopped;
  }
  // The pane's lines, without blank ones and trailing blanks.
  const auto pane_lines = [&] {
    std::vector<std::string> lines;
    std::istringstream pane(shell(tmux + "capture-pane -p -t run"));
    for (std::string line; std::getline(pane, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  };
  const std::vector<std::string> at_stop = pane_lines();
  EXPECT_NE(std::find(at_stop.begin(), at_stop.end(), "press any key..."), at_stop.end())
      << "the shell's report of the stop on a line of its own";

  shell(tmux + "send-keys -t run Enter");  // fg
  EXPECT_TRUE(eventually([&] { return has_setting(pane_mode(), "-icanon"); }))
      << "raw mode again for the wait";
  EXPECT_TRUE(eventually([&] {
    const std::vector<std::string> lines = pane_lines();
    return !lines.empty() && lines.back() == "press any key...";
  })) << "the prompt shown again";
  shell(tmux + "send-keys -t run x");  // one key, no Enter, ends the wait
  EXPECT_EQ(recorded_exit_code(dir), "99\n");
  expect_sane_mode(dir);
  shell(tmux + "kill-server >/dev/null 2>&1");
}

}  // namespace

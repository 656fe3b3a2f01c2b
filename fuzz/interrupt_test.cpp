// A program interrupted by SIGINT or SIGTERM while it waits for a key or a
// line in a real terminal (a tmux pane) leaves the terminal as it found it,
// and ends by the signal.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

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
  testkit::TempDir dir;
  const std::string tmux = "env -u TMUX tmux -u -S " + shell_quoted(dir.file("tmux.sock")) + " ";
  {
    std::ofstream script(dir.file("run.sh"));
    script << "cd " << shell_quoted(dir.path().string()) << "\n"
           << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
           // The shell outlives the program to record how it ended; the
           // program itself gets the signals' default actions.
           << "trap true INT TERM\n"
           << "sh -c 'echo $$ > pid.txt; exec \"$0\" \"$@\"' "
           << shell_quoted(testkit::built_program(c.program)) << " " << c.args << "\n"
           << "code=$?\n"
           << "stty -a > stty.txt 2>&1\n"
           << "echo $code > exit.txt\n"
           << "exec sleep 120\n";
  }
  shell(tmux + "-f /dev/null new-session -d -x 80 -y 25 -s run " +
        shell_quoted("sh " + dir.file("run.sh")) + " >/dev/null 2>&1");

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

  std::string code;
  EXPECT_TRUE(eventually([&] {
    code = testkit::read_file(dir.path() / "exit.txt");
    return !code.empty() && code.back() == '\n';
  }));
  // Under Wine, SIGINT reaches a Windows program as Ctrl+C, which ends it
  // with STATUS_CONTROL_C_EXIT (0xC000013A), of which Wine passes on the
  // low byte; other signals end the process itself.
  const int expected = testkit::windows_programs() && c.signal == SIGINT ? 0x3A : 128 + c.signal;
  EXPECT_EQ(code, std::to_string(expected) + "\n");
  const std::string stty = testkit::read_file(dir.path() / "stty.txt");
  for (const char* setting : {"icanon", "echo", "icrnl", "isig", "ixon", "opost"}) {
    EXPECT_TRUE(has_setting(stty, setting)) << setting << " in:\n" << stty;
  }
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
};

INSTANTIATE_TEST_SUITE_P(Programs, Interrupted, testing::ValuesIn(kInterruptions),
                         [](const testing::TestParamInfo<Interruption>& info) {
                           return info.param.name;
                         });

}  // namespace

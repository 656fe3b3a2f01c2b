// The translators' outputs against runs that end badly or meet each other:
// a run killed outright over a larger old output leaves a prefix of its new
// text and not one byte of the old file; two runs on one output at once
// leave one whole output, the second run waiting for the first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Eight choice factors of four values asked in a full tree: 65,536 rules,
// so that a translation writes its output in many blocks.
std::string large_kb_description() {
  constexpr int kDepth = 8;
  std::string text;
  for (int f = 0; f < kDepth; ++f) {
    const std::string name = "F" + std::to_string(f);
    text += "factor " + name + " = " + name + "a, " + name + "b, " + name + "c, " + name + "d\n";
  }
  text += "result R = yes, no, maybe\ntree\n";
  const auto walk = [&](const auto& self, int depth, int path) -> void {
    const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
    if (depth == kDepth) {
      text += indent + (path % 3 == 0 ? "yes" : path % 3 == 1 ? "no" : "maybe") + "\n";
      return;
    }
    text += indent + "? F" + std::to_string(depth) + "\n";
    for (int b = 0; b < 4; ++b) self(self, depth + 1, path * 4 + b);
  };
  walk(walk, 0, 0);
  return text;
}

// A byte that no output holds: the old file is made of it.
constexpr char kOldByte = '\x01';

struct Translator {
  std::string name;
  std::string program;  // in the build tree
  std::vector<std::string> args;
  std::vector<std::string> other_args;  // the same output, other text
  std::string output;
};

void PrintTo(const Translator& t, std::ostream* os) {
  *os << t.name;
}

// Starts the program in `dir` with the standard streams on /dev/null.
pid_t start(const std::string& program, const std::vector<std::string>& args, const fs::path& dir) {
  const pid_t child = fork();
  if (child != 0) return child;
  const int null = open("/dev/null", O_RDWR);
  if (null < 0 || chdir(dir.c_str()) != 0) _exit(127);
  for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

int wait_for(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child ? status : -1;
}

std::uintmax_t size_of(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

class OutputFiles : public testing::TestWithParam<Translator> {
 protected:
  void SetUp() override {
    if (testkit::windows_programs()) GTEST_SKIP() << "POSIX signals and processes";
    program_ = testkit::built_program(GetParam().program);
    testkit::write_kb(dir_.path(), large_kb_description(), "BIG");
    fs::create_directory_symlink(".", dir_.path() / "alias");
    output_ = dir_.path() / GetParam().output;
    complete_ = translate(GetParam().args);
    other_ = translate(GetParam().other_args);
  }

  // The whole output of an undisturbed run with these arguments.
  std::string translate(const std::vector<std::string>& args) {
    const int status = wait_for(start(program_, args, dir_.path()));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return testkit::read_file(output_);
  }

  void lay_down_larger_old_output() {
    testkit::write_file(output_, std::string(complete_.size() + (1 << 20), kOldByte));
  }

  testkit::TempDir dir_;
  std::string program_;
  fs::path output_;
  std::string complete_;  // with args
  std::string other_;     // with other_args
};

TEST_P(OutputFiles, ARunKilledOutrightLeavesAPrefixOfTheNewTextOnly) {
  ASSERT_GT(complete_.size(), 4u << 20);
  for (const int sig : {SIGKILL, SIGUSR1}) {
    // A fast machine may finish the run before the signal: it is tried
    // again, a few times.
    bool killed = false;
    for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
      lay_down_larger_old_output();
      const pid_t child = start(program_, GetParam().args, dir_.path());
      // Killed once the new text has begun to reach the file.
      for (int polls = 0; polls < 20000; ++polls) {
        const std::uintmax_t size = size_of(output_);
        if (size > 0 && size < complete_.size()) break;
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      kill(child, sig);
      const int status = wait_for(child);
      killed = WIFSIGNALED(status) && WTERMSIG(status) == sig;
      const std::string left = testkit::read_file(output_);
      EXPECT_EQ(left.find(kOldByte), std::string::npos) << "signal " << sig;
      EXPECT_TRUE(complete_.starts_with(left))
          << "signal " << sig << ": " << left.size() << " bytes left are not the new text's start";
    }
    EXPECT_TRUE(killed) << "signal " << sig << ": every run ended before the signal";
  }
}

TEST_P(OutputFiles, TwoRunsOnOneOutputLeaveOneWholeOutput) {
  lay_down_larger_old_output();
  const pid_t first = start(program_, GetParam().args, dir_.path());
  const pid_t second = start(program_, GetParam().other_args, dir_.path());
  const int first_status = wait_for(first);
  const int second_status = wait_for(second);
  EXPECT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0);
  EXPECT_TRUE(WIFEXITED(second_status) && WEXITSTATUS(second_status) == 0);
  // Whichever took the file last wrote all of it, alone.
  const std::string left = testkit::read_file(output_);
  EXPECT_TRUE(left == complete_ || left == other_)
      << left.size() << " bytes, neither run's whole output (" << complete_.size() << " or "
      << other_.size() << ")";
}

const Translator kTranslators[] = {
    {"Fendlo", "bin/fendlo", {"BIG", "y", "y"}, {"BIG", "y", "n"}, "BIG.C"},
    {"Fendmir", "bin/fendmir", {"BIG", "y"}, {"BIG", "n"}, "BIG.PAS"},
    // One form of output only: the other run names the same files through
    // a link to their directory, which its heading line shows.
    {"Fendwyn", "bin/fendwyn", {"BIG"}, {"alias/BIG"}, "BIG.PRL"},
};

INSTANTIATE_TEST_SUITE_P(Translators, OutputFiles, testing::ValuesIn(kTranslators),
                         [](const testing::TestParamInfo<Translator>& info) {
                           return info.param.name;
                         });

}  // namespace

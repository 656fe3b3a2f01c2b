// The translators' outputs against runs that end badly or meet each other:
// a run killed outright over a larger old output leaves a prefix of its new
// text and not one byte of the old file; two runs on one output at once
// leave one whole output, the second run waiting for the first. The same
// for the pair of files that kbbuild replaces, and its readers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <random>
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

// A knowledge base rebuilt by kbbuild is a pair: its master file and its
// rule file come from one description, the old one or the new one, however
// a run ends, however many run at once, and whenever a reader opens them.
class KnowledgeBasePair : public testing::Test {
 protected:
  void SetUp() override {
    if (testkit::windows_programs()) GTEST_SKIP() << "POSIX signals and processes";
    kbbuild_ = testkit::built_program("bin/kbbuild");
    // Descriptions of one name that differ in both files: a master file
    // of one beside the rule file of another asks for a factor it lacks.
    for (int i = 0; i < 3; ++i) {
      const std::string factor = std::string(1, static_cast<char>('A' + i));
      const fs::path folder = dir_.path() / ("d" + std::to_string(i));
      fs::create_directory(folder);
      testkit::write_file(folder / "K.kb", "factor " + factor +
                                               " = x, y\nresult R = p, q\ntree\n? " + factor +
                                               "\n  " + (i % 2 ? "q\n  p\n" : "p\n  q\n"));
      EXPECT_EQ(build(i, folder), 0);
      pairs_.push_back(pair_in(folder));
    }
  }

  // Starts kbbuild on description `i`, writing into `into`.
  pid_t start_build(int i, const fs::path& into) {
    return start(kbbuild_, {(dir_.path() / ("d" + std::to_string(i)) / "K.kb").string(), into},
                 dir_.path());
  }
  int build(int i, const fs::path& into) {
    const int status = wait_for(start_build(i, into));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::pair<std::string, std::string> pair_in(const fs::path& folder) {
    return {testkit::read_file(folder / "K.KBM"), testkit::read_file(folder / "K.RUL")};
  }
  // Which description the pair in `folder` comes from; -1 for none.
  int pair_from(const fs::path& folder) const {
    const auto pair = pair_in(folder);
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      if (pair == pairs_[i]) return static_cast<int>(i);
    }
    return -1;
  }
  void lay_down(int i, const fs::path& folder) const {
    testkit::write_file(folder / "K.KBM", pairs_[static_cast<std::size_t>(i)].first);
    testkit::write_file(folder / "K.RUL", pairs_[static_cast<std::size_t>(i)].second);
  }
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testkit::TempDir dir_;
  std::string kbbuild_;
  std::vector<std::pair<std::string, std::string>> pairs_;
};

TEST_F(KnowledgeBasePair, ARunEndedBySignalsAtRandomMomentsLeavesOnePair) {
  const fs::path out = dir_.path() / "out";
  fs::create_directory(out);
  // How long a run takes here, so that the signals fall over the whole of
  // it, the two renames at its end included.
  const auto begun = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) build(1, out);
  const auto run_time = (std::chrono::steady_clock::now() - begun) / 5;
  std::mt19937 random(20250105);
  int ended_by_signal = 0;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (int run = 0; run < 12; ++run) {
      lay_down(0, out);
      const auto delay = run_time * std::uniform_real_distribution<double>(0.5, 1.2)(random);
      const pid_t child = start_build(1, out);
      std::this_thread::sleep_for(delay);
      kill(child, sig);
      const int status = wait_for(child);
      ended_by_signal += WIFSIGNALED(status) && WTERMSIG(status) == sig;
      const int from = pair_from(out);
      EXPECT_TRUE(from == 0 || from == 1) << "signal " << sig << " after " << delay.count()
                                          << " ns: a master file and a rule file of two builds";
      EXPECT_EQ(names_in(out), (std::vector<std::string>{"K.KBM", "K.RUL"}));
    }
  }
  EXPECT_GT(ended_by_signal, 0) << "every run ended before its signal";
}

TEST_F(KnowledgeBasePair, RunsAtOnceLeaveThePairOfOne) {
  const fs::path out = dir_.path() / "out";
  fs::create_directory(out);
  for (const int runs : {2, 3}) {
    for (int trial = 0; trial < 15; ++trial) {
      std::vector<pid_t> children;
      for (int i = 0; i < runs; ++i) children.push_back(start_build(i, out));
      for (const pid_t child : children) {
        const int status = wait_for(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      }
      const int from = pair_from(out);
      EXPECT_TRUE(from >= 0 && from < runs)
          << runs << " runs at once: a master file and a rule file of two builds";
      EXPECT_EQ(names_in(out), (std::vector<std::string>{"K.KBM", "K.RUL"}));
    }
  }
}

TEST_F(KnowledgeBasePair, AReaderDuringReplacementsReadsOnePair) {
  const fs::path out = dir_.path() / "out";
  fs::create_directory(out);
  lay_down(0, out);
  const std::string kbdump = testkit::built_program("bin/kbdump");
  std::vector<std::string> dumps;
  for (int i = 0; i < 2; ++i) {
    const fs::path folder = dir_.path() / ("d" + std::to_string(i));
    dumps.push_back(testkit::run_program({kbdump, {"K"}, std::nullopt, folder}).out);
  }
  // The pair is replaced over and over, by one description and the other.
  const std::string loop = "while [ ! -e stop ]; do '" + kbbuild_ + "' d0/K.kb out; '" + kbbuild_ +
                           "' d1/K.kb out; done";
  const pid_t writer = start("/bin/sh", {"-c", loop}, dir_.path());
  for (int read = 0; read < 120; ++read) {
    const auto dump = testkit::run_program({kbdump, {"K"}, std::nullopt, out});
    EXPECT_EQ(dump.exit_code, 0) << dump.err;
    EXPECT_TRUE(dump.out == dumps[0] || dump.out == dumps[1]) << dump.out;
  }
  testkit::write_file(dir_.path() / "stop", "");
  wait_for(writer);
}

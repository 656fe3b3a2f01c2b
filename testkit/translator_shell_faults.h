// The faults that the translators' shared shell (kbread/translator_shell.h)
// reports before a translation begins: a missing or unreadable master
// file, a missing rule file, an output file that cannot be made; and the
// unexpected read and write failures that end a translator's run with exit
// code 1 and one line on standard error. Two tables of cases, which each
// translator's tests run, the first through its run function in-process,
// the second with the built program:
//
//   INSTANTIATE_TEST_SUITE_P(Fendlo, TranslatorShellFault,
//                            testkit::shell_faults_of(kFendlo), testkit::shell_fault_name);
//   INSTANTIATE_TEST_SUITE_P(Fendlo, TranslatorIoFailure,
//                            testkit::io_failures_of(kFendlo), testkit::io_failure_name);
//
// This header defines the tests themselves: a test program includes it in
// one of its files only, and instantiates both.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace testkit {

// A translator as its tests run it, in-process and as a program.
struct Translator {
  const char* name;
  int (*run)(const std::vector<std::string>& args, console::Console& console);
  std::vector<std::string> args;         // a command line for base name K that asks nothing
  std::string banner;                    // as the console shows it, "\n" line ends
  std::string output;                    // the output file's name for K
  std::string master_not_found;          // what follows K.KBM when it is missing
  std::string program;                   // its name, and its file's in the build's bin/
  std::vector<std::string> asking_args;  // a command line after which it asks
  std::string first_question;            // what it asks first then
};

// The knowledge base K of every case, before a case damages it.
inline constexpr std::string_view kShellKb =
    "factor AGE = young, old\nresult ADVICE = buy, sell\ntext AGE: How old?\n"
    "tree\n? AGE\n  buy\n  sell\n";

struct ShellFault {
  const char* name;
  // Damages the knowledge base K (K.KBM and K.RUL) in the directory.
  void (*prepare)(const std::filesystem::path& directory, const Translator& translator);
  // What the console shows after the banner, before the key wait.
  std::string (*shown)(const Translator& translator);
};

inline const ShellFault kShellFaults[] = {
    {"MissingMasterFile",
     [](const std::filesystem::path& d, const Translator&) {
       std::filesystem::remove(d / "K.KBM");
     },
     [](const Translator& t) { return "ERROR: K.KBM" + t.master_not_found + "\n"; }},
    {"UnreadableMasterFile",
     [](const std::filesystem::path& d, const Translator&) {
       std::filesystem::remove(d / "K.KBM");
       std::filesystem::create_directory(d / "K.KBM");  // opens, but reading fails
     },
     [](const Translator&) { return std::string("ERROR: reading K.KBM\n"); }},
    {"MissingRuleFile",
     [](const std::filesystem::path& d, const Translator&) {
       std::filesystem::remove(d / "K.RUL");
     },
     [](const Translator&) { return std::string("ERROR: K.RUL file not found\n"); }},
    // A directory as the rule file is not found, as one as the master file
    // is not read: an error stop, on every system.
    {"RuleFileThatIsADirectory",
     [](const std::filesystem::path& d, const Translator&) {
       std::filesystem::remove(d / "K.RUL");
       std::filesystem::create_directory(d / "K.RUL");
     },
     [](const Translator&) { return std::string("ERROR: K.RUL file not found\n"); }},
    {"OutputCannotBeMade",
     [](const std::filesystem::path& d, const Translator& t) {
       std::filesystem::create_directory(d / t.output);
     },
     [](const Translator&) { return std::string("ERROR:  disk error\n"); }},
};

using ShellFaultCase = std::tuple<Translator, ShellFault>;

// The cases of kShellFaults for one translator.
inline auto shell_faults_of(const Translator& translator) {
  return testing::Combine(testing::Values(translator), testing::ValuesIn(kShellFaults));
}
inline std::string shell_fault_name(const testing::TestParamInfo<ShellFaultCase>& info) {
  return std::get<1>(info.param).name;
}

struct IoFailure {
  const char* name;
  // Damages the knowledge base K in the directory (or its output).
  void (*prepare)(const std::filesystem::path& directory, const Translator& translator);
  bool asking;           // the run has the asking command line, else the plain one
  bool console_on_full;  // standard output is /dev/full
  // The one line on standard error, after "<program>: ".
  std::string (*reason)(const Translator& translator);
  // What standard output shows (unless it is /dev/full).
  std::string (*shown)(const Translator& translator);
};

inline const IoFailure kIoFailures[] = {
    {"OutputOnAFullDisk",
     [](const std::filesystem::path& d, const Translator& t) {
       std::filesystem::create_symlink("/dev/full", d / t.output);
     },
     false, false, [](const Translator& t) { return t.output + ": No space left on device"; },
     [](const Translator& t) { return t.banner; }},
    {"UnreadableRuleFile",
     [](const std::filesystem::path& d, const Translator&) {
       std::filesystem::remove(d / "K.RUL");
       std::filesystem::create_symlink("/proc/self/mem", d / "K.RUL");  // opens, reading fails
     },
     false, false, [](const Translator&) { return std::string("K.RUL: Input/output error"); },
     [](const Translator& t) { return t.banner; }},
    {"EndOfInputAtAQuestion", [](const std::filesystem::path&, const Translator&) {}, true, false,
     [](const Translator&) {
       return std::string("standard input: end of input while waiting for an answer");
     },
     [](const Translator& t) { return t.banner + t.first_question + "\n"; }},
    {"ConsoleOnAFullDisk", [](const std::filesystem::path&, const Translator&) {}, false, true,
     [](const Translator&) { return std::string("standard output: No space left on device"); },
     nullptr},
};

using IoFailureCase = std::tuple<Translator, IoFailure>;

// The cases of kIoFailures for one translator.
inline auto io_failures_of(const Translator& translator) {
  return testing::Combine(testing::Values(translator), testing::ValuesIn(kIoFailures));
}
inline std::string io_failure_name(const testing::TestParamInfo<IoFailureCase>& info) {
  return std::get<1>(info.param).name;
}

// Test listings show a case by its names.
inline void PrintTo(const IoFailure& f, std::ostream* os) {
  *os << f.name;
}
inline void PrintTo(const Translator& t, std::ostream* os) {
  *os << t.name;
}
inline void PrintTo(const ShellFault& f, std::ostream* os) {
  *os << f.name;
}

}  // namespace testkit

class TranslatorShellFault : public testing::TestWithParam<testkit::ShellFaultCase> {};

// The fault is reported, the run stops with 99 after waiting for a key
// typed after it (keys typed before are dropped), and no output is made.
TEST_P(TranslatorShellFault, ReportedAfterTheBannerThenAKeyWait) {
  const auto& [translator, fault] = GetParam();
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), testkit::kShellKb, "K");
  fault.prepare(dir.path(), translator);
  testkit::ScriptedConsole console("k");
  console.type_ahead("abc");
  int code = -1;
  {
    const testkit::InDirectory in(dir.path());
    try {
      code = translator.run(translator.args, console);
    } catch (const console::ProgramExit& stop) {
      code = stop.code;
    }
  }
  EXPECT_EQ(code, 99);
  EXPECT_EQ(console.output(), translator.banner + fault.shown(translator) + "press any key...\n");
  EXPECT_EQ(console.keys_read(), 1);
  EXPECT_EQ(console.unread(), "");
  const std::filesystem::path output = dir.path() / translator.output;
  EXPECT_TRUE(!std::filesystem::exists(output) || std::filesystem::is_directory(output));
}

class TranslatorIoFailure : public testing::TestWithParam<testkit::IoFailureCase> {};

// The run ends with exit code 1 and one line on standard error that names
// the file and the system's reason.
TEST_P(TranslatorIoFailure, EndsWithCode1AndOneLine) {
  const auto& [translator, failure] = GetParam();
  if (testkit::windows_programs() && std::string(failure.name) == "UnreadableRuleFile") {
    GTEST_SKIP() << "Windows has no /proc/self/mem";
  }
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), testkit::kShellKb, "K");
  failure.prepare(dir.path(), translator);
  const std::string program = testkit::built_program("bin/" + translator.program);
  const std::vector<std::string>& args = failure.asking ? translator.asking_args : translator.args;
  testkit::ProgramRun run{program, args, std::nullopt, dir.path(), 30};
  if (failure.console_on_full) {
    run.program = "/bin/sh";
    run.args = {"-c", "exec \"$0\" \"$@\" >/dev/full", program};
    run.args.insert(run.args.end(), args.begin(), args.end());
  }
  const testkit::ProgramResult result = testkit::run_program(run);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, translator.program + ": " + failure.reason(translator) + "\n");
  if (failure.shown != nullptr) {
    EXPECT_EQ(result.out, failure.shown(translator));
  }
  EXPECT_EQ(result.out.find("translation complete"), std::string::npos) << result.out;
}

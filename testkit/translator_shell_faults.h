// The faults that the translators' shared shell (kbread/translator_shell.h)
// reports before a translation begins: a missing or unreadable master
// file, a missing rule file, an output file that cannot be made. One table
// of cases, which each translator's tests run through its run function:
//
//   INSTANTIATE_TEST_SUITE_P(Fendlo, TranslatorShellFault,
//                            testkit::shell_faults_of(kFendlo), testkit::shell_fault_name);
//
// This header defines the test itself: a test program includes it in one
// of its files only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "testkit/kb_builder.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace testkit {

// A translator as its tests run it in-process.
struct Translator {
  const char* name;
  int (*run)(const std::vector<std::string>& args, console::Console& console);
  std::vector<std::string> args;  // a command line for base name K that asks nothing
  std::string banner;             // as the console shows it, "\n" line ends
  std::string output;             // the output file's name for K
  std::string master_not_found;   // what follows K.KBM when it is missing
};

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

// Test listings show a case by its names.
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
  testkit::write_kb(dir.path(),
                    "factor AGE = young, old\nresult ADVICE = buy, sell\ntext AGE: How old?\n"
                    "tree\n? AGE\n  buy\n  sell\n",
                    "K");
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

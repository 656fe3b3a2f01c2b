// kbdump against kbbuild and the translators: the round trip on the
// examples and on generated and damaged knowledge bases, the graph drawn by
// Graphviz, and the JSON checked against its schema and the .PRL rules.
#include "kbdump/kbdump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "console/silent_console.h"
#include "kbdesc/description.h"
#include "kbdump/knowledge_base.h"
#include "kbdump/tree_record.h"
#include "kbdump/tree_walk.h"
#include "testkit/golden.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"
#include "toc/translation.h"
#include "topascal/translation.h"
#include "toprl/fendwyn.h"
#include "toprl/translation.h"

namespace kbdump {
namespace {

const std::vector<std::string> kExamples = {"AGE", "GARDEN", "PAINT", "LOAN"};

struct Files {
  std::string kbm;
  std::string rul;
};

Files build(std::string_view description, const std::string& name) {
  const auto rules = console::LineWriter::in_memory();
  const kbdesc::Description kb = kbdesc::read_description(description, name, *rules);
  return {kbdesc::master_bytes(kb), std::string(rules->contents())};
}

struct Dumped {
  int code;
  std::string out;
  std::string errors;
};

Dumped dump(const Files& files, const std::string& name, const std::string& format = "kb") {
  const kbread::MasterFile master = kbread::MasterFile::from_bytes(files.kbm);
  const auto rules = console::TextFileReader::from_memory(files.rul, name + ".RUL");
  const auto out = console::LineWriter::in_memory();
  testkit::ScriptedConsole errors;
  const int code = dump_knowledge_base(master, *rules, name, name + ".KBM", format, *out, errors);
  return {code, std::string(out->contents()), errors.output()};
}

// All three translations of a knowledge base (an error stop ends one).
std::vector<std::string> translations(const Files& files) {
  std::vector<std::string> all;
  const kbread::MasterFile master = kbread::MasterFile::from_bytes(files.kbm);
  for (int which = 0; which < 3; ++which) {
    const auto rules = console::TextFileReader::from_memory(files.rul, "K.RUL");
    const auto out = console::LineWriter::in_memory();
    testkit::ScriptedConsole console;
    std::string stop;
    try {
      if (which == 0) {
        toc::Translation t(console, master, *rules, *out, "K", true, true);
        toc::translate(t);
      } else if (which == 1) {
        topascal::Translation t(console, master, *rules, *out, "K", true);
        topascal::translate(t);
      } else {
        toprl::Translation t(console, master, *rules, *out, "K");
        toprl::translate(t);
      }
    } catch (const console::ProgramExit& e) {
      stop = "exit " + std::to_string(e.code);
    }
    all.push_back(std::string(out->contents()) + stop + console.output());
  }
  return all;
}

testkit::ProgramResult sh(const std::string& command) {
  return testkit::run_program({"/bin/sh", {"-c", command}, std::nullopt, {}});
}

std::string example(const std::string& file) {
  return testkit::read_file(testkit::source_file("examples/kb/" + file));
}

// The example's two files copied into `dir`, and the real kbdump run on them.
testkit::ProgramResult dump_example(const testkit::TempDir& dir, const std::string& name) {
  testkit::write_file(dir.path() / (name + ".KBM"), example(name + ".KBM"));
  testkit::write_file(dir.path() / (name + ".RUL"), example(name + ".RUL"));
  return testkit::run_program(
      {testkit::built_program("bin/kbdump"), {name}, std::nullopt, dir.path()});
}

// The Windows programs' CR LF comes back from run_program as LF, and a
// lone LF there is marked: the platform's line ends read as LF on both
// systems.
const std::string kLoneLineFeed = "[LF without CR]";

// kbdump's output is a text of the platform's own, its lines ended as the
// platform ends them, in every format (the description in-process, with
// CR LF, otherwise the same); the files kbbuild makes from it keep CR LF.
TEST(KbdumpProgram, WritesLinesAsThePlatformEndsThem) {
  testkit::TempDir dir;
  for (const auto& name : kExamples) {
    const auto dumped = dump_example(dir, name);
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
    std::string lf = dump({example(name + ".KBM"), example(name + ".RUL")}, name).out;
    std::erase(lf, '\r');
    EXPECT_EQ(dumped.out, lf) << name;
    for (const std::string format : {"json", "dot"}) {
      const auto other = testkit::run_program({testkit::built_program("bin/kbdump"),
                                               {"--format", format, name},
                                               std::nullopt,
                                               dir.path()});
      ASSERT_EQ(other.exit_code, 0) << other.err;
      const std::size_t lines =
          static_cast<std::size_t>(std::count(other.out.begin(), other.out.end(), '\n'));
      const std::size_t crs =
          static_cast<std::size_t>(std::count(other.out.begin(), other.out.end(), '\r'));
      EXPECT_EQ(crs, 0u) << name << " " << format;
      EXPECT_GT(lines, 0u) << name << " " << format;
      EXPECT_EQ(other.out.find(kLoneLineFeed), std::string::npos) << name << " " << format;
    }
  }
  // kbbuild reads either line end.
  std::string crlf;
  for (const char c : example("GARDEN.kb")) c == '\n' ? crlf += "\r\n" : crlf += c;
  testkit::write_file(dir.path() / "G2.kb", crlf);
  std::filesystem::create_directory(dir.path() / "again");
  const auto built = testkit::run_program(
      {testkit::built_program("bin/kbbuild"), {"G2.kb", "again"}, std::nullopt, dir.path()});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(testkit::read_file(dir.path() / "again" / "G2.KBM"), example("GARDEN.KBM"));
}

// kbdump then kbbuild, through the real programs, gives each example's own bytes.
TEST(KbdumpRoundTrip, ExamplesThroughThePrograms) {
  testkit::TempDir dir;
  std::filesystem::create_directory(dir.path() / "again");
  for (const auto& name : kExamples) {
    const auto dumped = dump_example(dir, name);
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
    testkit::write_file(dir.path() / (name + ".kb"), dumped.out);
    const auto built = testkit::run_program(
        {testkit::built_program("bin/kbbuild"), {name + ".kb", "again"}, std::nullopt, dir.path()});
    ASSERT_EQ(built.exit_code, 0) << built.err;
    EXPECT_EQ(testkit::read_file(dir.path() / "again" / (name + ".KBM")), example(name + ".KBM"));
    EXPECT_EQ(testkit::read_file(dir.path() / "again" / (name + ".RUL")), example(name + ".RUL"));
  }
}

// A random description of what the language can say, texts with every kind
// of byte among it.
std::string random_description(std::mt19937& random) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string odd_bytes[] = {"a\\x2Cb", "x=y",    "c:d", "\\\\", "\\x82t",
                                   " lead",   "\\x00z", "&q",  "?w",   ";s"};
  std::string d = "; generated\n";
  const int factors = 1 + pick(6);
  std::vector<int> counts;
  for (int f = 0; f < factors; ++f) {
    const int count = pick(4) == 0 ? 0 : 1 + pick(4);
    counts.push_back(count);
    d += "factor F" + std::to_string(f);
    // Each value named once in its factor.
    std::set<std::string> named;
    for (int v = 0; v < count; ++v) {
      std::string value = pick(5) == 0 ? odd_bytes[pick(10)] : "";
      if (value.empty() || !named.insert(value).second) {
        value = "v" + std::to_string(v) + std::to_string(f);
      }
      d += (v == 0 ? " = " : ", ") + value;
    }
    d += "\n";
  }
  const int results = 1 + pick(4);
  d += "result R = ";
  // The first conclusion is sometimes a chained one.
  const std::string first_result = pick(3) == 0 ? "#chain" : "r0";
  for (int v = 0; v < results; ++v)
    d += (v ? ", " : "") + (v == 0 ? first_result : "r" + std::to_string(v));
  d += "\n";
  for (int t = pick(6); t > 0; --t) {
    const int f = pick(factors);
    std::string body = pick(2) ? "a `12'code\\xB3 and \\\\" : "trailing \\x20";
    if (pick(4) == 0)
      d += "memo: " + body + "\n";
    else if (counts[static_cast<std::size_t>(f)] > 0 && pick(2))
      d += "text F" + std::to_string(f) + " = no_data: " + body + "\n";
    else
      d += "text F" + std::to_string(f) + ": " + body + "\n";
  }
  d += "tree\n";
  std::function<void(int, int)> node = [&](int indent, int depth) {
    const int f = pick(factors);
    const int count = counts[static_cast<std::size_t>(f)];
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    int branches = count;
    if (pick(8) == 0) {
      d += pad + "? F" + std::to_string(f) + (pick(2) ? " single" : " single192") + "\n";
      branches = 1;
    } else if (count == 0) {
      d += pad + "? F" + std::to_string(f) + " < " + std::to_string(pick(2000) - 500) +
           (pick(2) ? ".5" : "") + "\n";
      branches = 2;
    } else {
      d += pad + "? F" + std::to_string(f) + "\n";
    }
    for (int b = 0; b < branches; ++b) {
      if (depth < 4 && pick(3) == 0) {
        node(indent + 2, depth + 1);
      } else {
        std::string leaf;
        for (int r = 1 + (pick(4) == 0); r > 0; --r) {
          const int which = pick(results + 1);
          leaf += (leaf.empty() ? "" : " & ") + (which == results ? std::string("-")
                                                 : which == 0     ? first_result
                                                                  : "r" + std::to_string(which));
        }
        d += pad + "  " + leaf + "\n";
      }
    }
  };
  node(0, 1);
  return d;
}

// Every kbbuild-made knowledge base comes back byte for byte.
TEST(KbdumpRoundTrip, GeneratedKnowledgeBasesComeBackByteForByte) {
  std::mt19937 random(20261230);
  for (int i = 0; i < 500; ++i) {
    const std::string description = random_description(random);
    Files original;
    try {
      original = build(description, "K");
    } catch (const kbdesc::DescriptionError& e) {
      FAIL() << e.what() << "\n" << description;
    }
    const Dumped d = dump(original, "K");
    ASSERT_EQ(d.code, 0) << d.errors << description;
    Files again;
    try {
      again = build(d.out, "K");
    } catch (const kbdesc::DescriptionError& e) {
      FAIL() << kbdesc::fault_report("dump", e.fault()) << d.out;
    }
    ASSERT_EQ(again.kbm, original.kbm) << description << "\n" << d.out;
    ASSERT_EQ(again.rul, original.rul) << description << "\n" << d.out;
  }
}

// Damage that the tools do not see: the rebuilt knowledge base translates
// as the damaged one does.
Files damaged(const Files& files, int kind, std::mt19937& random) {
  Files f = files;
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned char>(f.kbm[at]) | static_cast<unsigned char>(f.kbm[at + 1]) << 8;
  };
  const auto put = [&](std::size_t at, int value) {
    f.kbm[at] = static_cast<char>(value & 0xFF);
    f.kbm[at + 1] = static_cast<char>(value >> 8);
  };
  switch (kind) {
    case 0:  // header bytes that no tool reads
      for (std::size_t at : {0, 5, 13, 20, 30, 55, 93, 99, 107, 120})
        f.kbm[at] = static_cast<char>(random());
      break;
    case 1: {  // a gap before the names area
      const int gap = 1 + static_cast<int>(random() % 40);
      f.kbm.insert(128, std::string(static_cast<std::size_t>(gap), '\x11'));
      put(104, word(104) + gap);
      put(110, word(110) + gap);
      break;
    }
    case 2: {  // a gap between the names and the texts, and bytes after them
      const int gap = 1 + static_cast<int>(random() % 40);
      f.kbm.insert(static_cast<std::size_t>(word(110)),
                   std::string(static_cast<std::size_t>(gap), 'Z'));
      put(110, word(110) + gap);
      f.kbm += "trailing bytes";
      break;
    }
    case 3:  // the last block's last line without its byte 13
      if (f.kbm.size() > 2 && f.kbm[f.kbm.size() - 2] == '\r')
        f.kbm.erase(f.kbm.size() - 2, 1), put(102, word(102) - 1);
      break;
    case 5:  // the names area padded past its factors
      f.kbm.insert(static_cast<std::size_t>(word(110)), std::string(24, ' '));
      put(96, word(96) + 24);
      put(110, word(110) + 24);
      break;
    case 6: {  // the text area before the names area
      const std::string names =
          f.kbm.substr(static_cast<std::size_t>(word(104)), static_cast<std::size_t>(word(96)));
      const std::string texts =
          f.kbm.substr(static_cast<std::size_t>(word(110)), static_cast<std::size_t>(word(102)));
      f.kbm = f.kbm.substr(0, 128) + texts + names;
      put(110, 128);
      put(104, 128 + static_cast<int>(texts.size()));
      break;
    }
    case 4: {  // the rule file drawn otherwise, with LF line ends and lines after the tree
      std::string rul;
      for (const char c : f.rul) {
        if (c == '\r') continue;
        rul += c == '\xC3' ? '#' : c == '\xC4' ? '=' : c == '\xB3' ? '|' : c;
      }
      f.rul = rul + "end of the tree\n";
      break;
    }
  }
  return f;
}

TEST(KbdumpRoundTrip, DamagedKnowledgeBasesTranslateAsBefore) {
  std::mt19937 random(4711);
  std::vector<Files> seeds;
  for (const auto& name : kExamples)
    seeds.push_back({example(name + ".KBM"), example(name + ".RUL")});
  for (int i = 0; i < 500; ++i) seeds.push_back(build(random_description(random), "K"));
  int compared = 0;
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    for (int kind = 0; kind < 7; ++kind) {
      if (i >= kExamples.size() && kind != static_cast<int>(i % 7)) continue;
      const Files bad = damaged(seeds[i], kind, random);
      const Dumped d = dump(bad, "K");
      if (d.code != 0) {
        // Only what the language cannot say may stop it, with a reason.
        EXPECT_EQ(d.code, 99);
        EXPECT_NE(d.errors.find("cannot be described"), std::string::npos) << d.errors;
        continue;
      }
      const Files again = build(d.out, "K");
      EXPECT_EQ(translations(again), translations(bad))
          << "seed " << i << " damage " << kind << "\n"
          << d.out;
      ++compared;
    }
  }
  EXPECT_GT(compared, 500);
}

// What the language cannot say stops kbdump with the place and the reason.
TEST(Kbdump, WhatADescriptionCannotSay) {
  const Files loan{example("LOAN.KBM"), example("LOAN.RUL")};
  struct Case {
    std::string name;
    Files files;
    std::string says;
  };
  Files padded = loan;
  padded.kbm[96] = static_cast<char>(padded.kbm[96] - 12);
  // Cut inside the name of the result #review (at offset 308).
  Files cut = loan;
  cut.kbm.resize(0x136);
  // A question on an entry that the names area holds after the result
  // factor: the lookup finds it, and the translators ask it.
  Files beyond = loan;
  beyond.kbm.insert(0x14c, std::string("extra       y           n           "));
  beyond.kbm[65] = 2;     // its value count
  beyond.kbm[96] += 36;   // the names area's size
  beyond.kbm[110] += 36;  // the text area's offset
  beyond.rul.replace(beyond.rul.find("holiday: employed"), 17, "holiday: extra");
  Files threshold = loan;
  threshold.rul.replace(threshold.rul.find("< 20000.00"), 10,
                        "< " + std::string(112, ' ') + "2000");
  for (const Case& c : {Case{"names area", padded, "K.KBM at offset 96: the names area holds"},
                        Case{"cut name", cut,
                             "K.KBM at offset 308: a name stands beyond the bytes that the file "
                             "holds"},
                        Case{"beyond", beyond,
                             "K.RUL line 21: the question's factor extra is no factor of the "
                             "knowledge base"},
                        Case{"threshold", threshold,
                             "K.RUL line 6: the translators read this threshold differently"}}) {
    const Dumped d = dump(c.files, "K");
    EXPECT_EQ(d.code, 99) << c.name;
    EXPECT_NE(d.errors.find(c.says), std::string::npos) << c.name << ": " << d.errors;
  }
  // JSON and the graph show what the files hold, as the C translator reads it.
  for (const std::string format : {"json", "dot"}) {
    EXPECT_EQ(dump(padded, "K", format).code, 0) << format;
    const Dumped d = dump(threshold, "K", format);
    EXPECT_EQ(d.code, 0) << format << d.errors;
    EXPECT_NE(d.out.find("2000"), std::string::npos) << format;
    const Dumped asked = dump(beyond, "K", format);
    EXPECT_EQ(asked.code, 0) << format << asked.errors;
    EXPECT_NE(asked.out.find(format == "json" ? "{\"factor\": \"extra\", \"test\": \"choice\""
                                              : "[label=\"extra\", tooltip=\"extra\"]"),
              std::string::npos)
        << asked.out;
    EXPECT_EQ(translations(beyond)[0].find("exit"), std::string::npos) << translations(beyond)[0];
  }
}

// A question on MEMO when no factor has the name: the lookup answers with
// the number after the last entry, which the C translator asks as a
// numeric factor; JSON and the graph show it whole.
TEST(Kbdump, JsonAndTheGraphShowAQuestionOnNoEntry) {
  Files memo{example("LOAN.KBM"), example("LOAN.RUL")};
  memo.rul.replace(memo.rul.find("holiday: employed"), 17, "holiday: MEMO");
  memo.rul.replace(memo.rul.find(" yes: grant"), 11, " < 5.00: grant");
  memo.rul.replace(memo.rul.find(" no: refuse\r\n     "), 11, " >= 5.00: refuse");
  EXPECT_EQ(translations(memo)[0].find("exit"), std::string::npos) << translations(memo)[0];
  for (const std::string format : {"json", "dot"}) {
    const Dumped d = dump(memo, "K", format);
    EXPECT_EQ(d.code, 0) << format << d.errors;
    EXPECT_NE(d.out.find(format == "json" ? "{\"factor\": \"MEMO\", \"test\": \"threshold\""
                                          : "[label=\"MEMO\", tooltip=\"MEMO\"]"),
              std::string::npos)
        << d.out;
  }
}

// What stops JSON or the graph stops it before its first byte: a fault of
// the rule file far into the tree leaves standard output empty.
TEST(Kbdump, JsonAndTheGraphRefuseBeforeTheirFirstByte) {
  Files late{example("LOAN.KBM"), example("LOAN.RUL")};
  // A numeric question whose branches are labelled as a choice's.
  late.rul.replace(late.rul.find("holiday: employed"), 17, "holiday: income");
  for (const std::string format : {"json", "dot"}) {
    const Dumped d = dump(late, "K", format);
    EXPECT_EQ(d.code, 99) << format;
    EXPECT_NE(d.errors.find("can't read a number"), std::string::npos) << d.errors;
    EXPECT_EQ(d.out, "") << format;
  }
}

// JSON and the graph of each example, and of a knowledge base with each
// kind of node and label (kbdump/testdata/MIXED.kb), to the byte; after an
// intended change, `kbdump --format FORMAT NAME` renews kbdump/testdata.
TEST(Kbdump, JsonAndTheGraphToTheByte) {
  std::vector<std::pair<std::string, Files>> kbs;
  for (const auto& name : kExamples)
    kbs.push_back({name, {example(name + ".KBM"), example(name + ".RUL")}});
  const std::string testdata = testkit::source_file("kbdump/testdata/");
  kbs.push_back({"MIXED", build(testkit::read_file(testdata + "MIXED.kb"), "MIXED")});
  for (const auto& [name, files] : kbs) {
    for (const std::string format : {"json", "dot"}) {
      Dumped d = dump(files, name, format);
      ASSERT_EQ(d.code, 0) << name << " " << format << d.errors;
      // The files hold the program's output, its lines ended by LF.
      std::erase(d.out, '\r');
      EXPECT_EQ(
          testkit::first_difference(testkit::read_file(testdata + name + "." + format), d.out), "")
          << name << "." << format;
    }
  }
}

// What a walk gives its visitor, one line a call.
class CallLog final : public TreeVisitor {
 public:
  void open_question(int factor, const kbdesc::TreeQuestion& q) override {
    log += "open " + std::to_string(factor) + " " + std::to_string(q.kind) + " [" + q.name + "] [" +
           q.threshold + "]\n";
  }
  void branch(std::size_t k) override { log += "branch " + std::to_string(k) + "\n"; }
  void results(const Results& words) override {
    log += "results";
    for (std::size_t i = 0; i < words.size(); ++i) log += " [" + std::string(words[i]) + "]";
    log += "\n";
  }
  void close_question() override { log += "close\n"; }

  std::string log;
};

// Knowledge bases whose trees have every kind of node: the examples, the
// one of kbdump/testdata, generated ones, and the same drawn otherwise with
// lines after the tree.
std::vector<Files> tree_table() {
  std::vector<Files> kbs;
  for (const auto& name : kExamples)
    kbs.push_back({example(name + ".KBM"), example(name + ".RUL")});
  kbs.push_back(
      build(testkit::read_file(testkit::source_file("kbdump/testdata/MIXED.kb")), "MIXED"));
  std::mt19937 random(31);
  for (int i = 0; i < 60; ++i) kbs.push_back(build(random_description(random), "K"));
  const std::size_t built = kbs.size();
  for (std::size_t i = 0; i < built; ++i) kbs.push_back(damaged(kbs[i], 4, random));
  return kbs;
}

// The record of a walk, replayed, makes the calls the walk over the file
// makes, whatever the size of its blocks (a leaf met at a block's end moves
// whole to the next); past its limit, at any point of the walk, it says it
// is not complete.
TEST(TreeRecord, ReplaysTheWalkOverTheFileCallForCall) {
  for (const Files& files : tree_table()) {
    const kbread::MasterFile master = kbread::MasterFile::from_bytes(files.kbm);
    console::SilentConsole silent;
    const KnowledgeBase kb = read_knowledge_base(master, silent, "K", "K.KBM", false);
    CallLog walked;
    {
      const auto rules = console::TextFileReader::from_memory(files.rul, "K.RUL");
      walk_tree_with(kb, master, silent, *rules, walked);
    }
    for (const std::size_t block : {1, 2, 3, 5, 8, 13, 40, 1 << 20}) {
      for (const std::size_t limit : {0, 1, 9, 60, 300, 1 << 24}) {
        // Words given one by one, and as a leaf's results (any visitor's walk).
        for (const bool by_results : {false, true}) {
          TreeRecord record(limit, block);
          const auto rules = console::TextFileReader::from_memory(files.rul, "K.RUL");
          if (by_results) {
            walk_tree(kb, master, silent, *rules, record);
          } else {
            walk_tree_with(kb, master, silent, *rules, record);
          }
          const std::string where = "block " + std::to_string(block) + ", limit " +
                                    std::to_string(limit) + (by_results ? ", results" : "");
          if (limit == 1 << 24) {
            ASSERT_TRUE(record.complete()) << where;
          }
          if (limit == 0) {
            ASSERT_FALSE(record.complete()) << where;
          }
          if (!record.complete()) continue;
          CallLog replayed;
          record.replay(kb, replayed);
          ASSERT_EQ(replayed.log, walked.log) << where << "\n" << files.rul;
        }
      }
    }
  }
}

// Results given without their branch are not what a walk gives: the
// record, whose leaves stand for their branches, says it is not complete.
TEST(TreeRecord, ALeafWithoutItsBranchIsNoWalks) {
  TreeRecord record;
  record.open_question(0, kbdesc::TreeQuestion{});
  Results words;
  words.add("r1");
  record.results(words);
  EXPECT_FALSE(record.complete());
}

// Each format that walks the tree twice writes the same from the record
// as from a second read of the rule file (a record of no bytes).
TEST(TreeRecord, FormatsWriteTheSameFromTheRecordAsFromTheFile) {
  for (const Files& files : tree_table()) {
    const kbread::MasterFile master = kbread::MasterFile::from_bytes(files.kbm);
    for (const std::string format : {"json", "dot", "js", "python", "sql", "html"}) {
      std::string outs[2];
      for (const std::size_t limit : {std::size_t{0}, kTreeRecordLimit}) {
        const auto rules = console::TextFileReader::from_memory(files.rul, "K.RUL");
        const auto out = console::LineWriter::in_memory();
        testkit::ScriptedConsole errors;
        ASSERT_EQ(dump_knowledge_base(master, *rules, "K", "K.KBM", format, *out, errors, limit), 0)
            << format << errors.output();
        outs[limit == 0] = out->contents();
      }
      ASSERT_EQ(outs[0], outs[1]) << format << "\n" << files.rul;
    }
  }
}

// Graphviz draws every example and a graph whose labels need escaping; the
// graph has one leaf per rule that fendwyn writes.
TEST(KbdumpDot, GraphvizDrawsEveryGraphWithALeafPerRule) {
  testkit::TempDir dir;
  std::vector<std::pair<std::string, Files>> kbs;
  for (const auto& name : kExamples)
    kbs.push_back({name, {example(name + ".KBM"), example(name + ".RUL")}});
  kbs.push_back(
      {"ESCAPES", build("factor q\\x22uote\\\\back = {brace}, a<b>c, x|y, \\x82\\xE9\\xB3\n"
                        "result r\"{}\\\\ = \"quoted\", #x\n"
                        "text q\\x22uote\\\\back: tip \"with\" {all} \\\\ \\x81\n"
                        "tree\n? q\\x22uote\\\\back\n  #x\n  #x & #x\n  -\n  #x\n",
                        "ESCAPES")});
  for (const auto& [name, files] : kbs) {
    const Dumped d = dump(files, name, "dot");
    ASSERT_EQ(d.code, 0) << name << d.errors;
    testkit::write_file(dir.path() / (name + ".dot"), d.out);
    const auto drawn =
        sh("dot -Tsvg " + dir.file(name + ".dot") + " -o " + dir.file(name + ".svg"));
    EXPECT_EQ(drawn.exit_code, 0) << name << ": " << drawn.err;
    EXPECT_NE(testkit::read_file(dir.path() / (name + ".svg")).find("</svg>"), std::string::npos)
        << name;
    std::size_t leaves = 0;
    for (std::size_t at = d.out.find("\n  r"); at != std::string::npos;
         at = d.out.find("\n  r", at + 1))
      if (d.out.compare(at + 4, 1, "1") >= 0 &&
          d.out.find(" [shape=box", at) < d.out.find('\n', at + 1))
        ++leaves;
    const std::string prl = translations(files)[2];
    std::size_t rules = 0;
    for (std::size_t at = prl.find("\r\nRULE   "); at != std::string::npos;
         at = prl.find("\r\nRULE   ", at + 1))
      ++rules;
    EXPECT_EQ(leaves, rules) << name;
  }
}

// Each of 255 result values fills its leaves with a colour of its own; a
// value met twice keeps its colour.
TEST(KbdumpDot, OneFillColourPerResultValue) {
  std::string values;
  std::string leaves;
  for (int v = 1; v <= 255; ++v) {
    values += (v > 1 ? ", v" : "v") + std::to_string(v);
    leaves += "    v" + std::to_string(v) + "\n";
  }
  const Dumped d = dump(
      build("factor f = a, b\nresult r = " + values + "\ntree\n? f\n  v7\n  ? r\n" + leaves, "K"),
      "K", "dot");
  ASSERT_EQ(d.code, 0) << d.errors;
  std::map<std::string, std::string> fill_of;  // label -> fill
  std::set<std::string> fills;
  const std::regex leaf("fillcolor=\"(#[0-9a-f]{6})\", label=\"(v[0-9]+)\"");
  int count = 0;
  for (auto it = std::sregex_iterator(d.out.begin(), d.out.end(), leaf);
       it != std::sregex_iterator(); ++it, ++count) {
    const auto [at, fresh] = fill_of.emplace((*it)[2], (*it)[1]);
    if (fresh) {
      EXPECT_TRUE(fills.insert((*it)[1]).second) << (*it)[2] << " shares " << (*it)[1];
    } else {
      EXPECT_EQ(at->second, (*it)[1]) << (*it)[2];
    }
  }
  EXPECT_EQ(count, 256);
  EXPECT_EQ(fills.size(), 255u);
}

// Every JSON output validates against docs/kb.schema.json, and a walk over
// its tree reaches each .PRL rule's conditions and conclusions in order.
TEST(KbdumpJson, ValidAndWalksToEveryRule) {
  testkit::TempDir dir;
  std::mt19937 random(99);
  std::vector<std::pair<std::string, Files>> kbs;
  for (const auto& name : kExamples)
    kbs.push_back({name, {example(name + ".KBM"), example(name + ".RUL")}});
  for (int i = 0; i < 40; ++i)
    kbs.push_back({"G" + std::to_string(i), build(random_description(random), "G")});
  std::string list;
  for (const auto& [name, files] : kbs) {
    const Dumped d = dump(files, name, "json");
    ASSERT_EQ(d.code, 0) << d.errors;
    testkit::write_file(dir.path() / (name + ".json"), d.out);
    testkit::write_file(dir.path() / (name + ".PRL"), translations(files)[2]);
    list += " " + name;
  }
  const auto checked = sh("cd " + dir.path().string() + " && python3 " +
                          testkit::source_file("kbdump/check_json.py") + " " +
                          testkit::source_file("docs/kb.schema.json") + list);
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
}

TEST(KbdumpProgram, CommandLineAndTheReadersReports) {
  testkit::TempDir dir;
  std::filesystem::create_directory(dir.path() / "d.x");
  for (const char* at : {"", "d.x/"}) {
    testkit::write_file(dir.path() / (std::string(at) + "AGE.KBM"), example("AGE.KBM"));
    testkit::write_file(dir.path() / (std::string(at) + "AGE.RUL"), example("AGE.RUL"));
  }
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;  // its start
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {{"--format", "json", "AGE"}, 0, "{\n\"name\": \"AGE\",\n", ""},
           {{"--format=dot", "AGE"}, 0, "digraph \"kb\" {\n", ""},
           // The name is cut before a full stop, in the file's name only.
           {{"--format", "json", "AGE.KBM"}, 0, "{\n\"name\": \"AGE\",\n", ""},
           {{"--format", "json", "d.x/AGE.RUL"}, 0, "{\n\"name\": \"AGE\",\n", ""},
           {{"./AGE."}, 0, "; AGE, written by kbdump", ""},
           {{"AGE.X.Y"}, 0, "; AGE, written by kbdump", ""},
           {{"d.x/NONE.KBM"}, 99, "", "kbdump: d.x/NONE.KBM file not found\n"},
           {{"--bogus", "AGE"}, 2, "", "kbdump: unknown option '--bogus'\nTry 'kbdump --help'"},
           {{"--format", "xml", "AGE"},
            2,
            "",
            "kbdump: unknown format 'xml' (kb, json, dot, js, python, sql or html)\nTry 'kbdump "
            "--help'"},
           {{"--format"}, 2, "", "kbdump: option '--format' needs a value\nTry 'kbdump --help'"},
           {{}, 2, "", "kbdump: no knowledge base named\nTry 'kbdump --help'"},
           {{"AGE", "AGE"}, 2, "", "kbdump: one knowledge base at a time\nTry 'kbdump --help'"},
           {{"NONE"}, 99, "", "kbdump: NONE.KBM file not found\n"},
           // "--" ends the options; -h anywhere is help.
           {{"--", "AGE"}, 0, "; AGE, written by kbdump", ""},
           {{"AGE", "-h"}, 0, "Usage: kbdump ", ""},
       }) {
    const auto run = testkit::run_program(
        {testkit::built_program("bin/kbdump"), c.args, std::nullopt, dir.path()});
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
  }
  const auto help =
      testkit::run_program({testkit::built_program("bin/kbdump"), {"--help"}, std::nullopt, {}});
  EXPECT_EQ(help.out.find("Usage: kbdump [--format kb|json|dot|js|python|sql|html] kbname\n"), 0u);
}

// Standard output that is one of the two inputs (opened without emptying,
// appended to, or through a link) is refused, and the input stays whole.
TEST(KbdumpProgram, StandardOutputThatIsAnInputIsRefused) {
  if (testkit::windows_programs()) GTEST_SKIP() << "a Windows program has no /dev/stdout";
  testkit::TempDir dir;
  const std::string kbdump = testkit::built_program("bin/kbdump");
  struct Case {
    std::string redirection;
    std::string input;
  };
  for (const Case& c : std::vector<Case>{
           {"1<>AGE.KBM", "AGE.KBM"},
           {"1<>AGE.RUL", "AGE.RUL"},
           {">>AGE.RUL", "AGE.RUL"},
           {"1<>LINK", "AGE.KBM"},
           {">>HARD", "AGE.RUL"},
       }) {
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    testkit::write_file(dir.path() / "AGE.KBM", example("AGE.KBM"));
    testkit::write_file(dir.path() / "AGE.RUL", example("AGE.RUL"));
    std::filesystem::create_symlink("AGE.KBM", dir.path() / "LINK");
    std::filesystem::create_hard_link(dir.path() / "AGE.RUL", dir.path() / "HARD");
    const auto run =
        sh("cd '" + dir.path().string() + "' && '" + kbdump + "' AGE " + c.redirection);
    EXPECT_EQ(run.exit_code, 99) << c.redirection;
    EXPECT_EQ(run.err, "kbdump: standard output is AGE." + c.input.substr(4) +
                           ", which it reads: nothing is written\n")
        << c.redirection;
    EXPECT_EQ(testkit::read_file(dir.path() / "AGE.KBM"), example("AGE.KBM")) << c.redirection;
    EXPECT_EQ(testkit::read_file(dir.path() / "AGE.RUL"), example("AGE.RUL")) << c.redirection;
  }
}

// A misspelt factor in the rule file: the reader's two lines, exit 99.
TEST(Kbdump, ACorruptRuleFileGetsTheReadersMessages) {
  Files age{example("AGE.KBM"), example("AGE.RUL")};
  age.rul.replace(age.rul.find("QUESTION: AGE"), 13, "QUESTION: AGX");
  const Dumped d = dump(age, "AGE");
  EXPECT_EQ(d.code, 99);
  EXPECT_EQ(d.errors,
            "error processing factor AGX\nERROR: Check .KBM and .RUL files for factor "
            "spelling.\npress any key...");
}

}  // namespace
}  // namespace kbdump

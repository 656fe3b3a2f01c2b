/*
 * Checks the master image in three steps: decoding the header, walking the names area, and looking
 * up factors and values by name. Images come either from a short text description, for realistic
 * lookups, or from bytes set by hand, where an exact offset or bound matters. Lookups that must
 * fail run through stopped_output, which expects exit code 99 and hands back the console text for
 * comparison.
 */
#include "kbread/master_file.h"

#include <gtest/gtest.h>

#include "console/program_exit.h"
#include "kbread/error_stop.h"
#include "testkit/kb_builder.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace kbread {
namespace {

// The names area this gives starts at 128, with 12 bytes for each name: purpose takes 4 fields
// (128 to 175), income 1 (from 176), history 4 (from 188) and decision 3 (from 236), so the area
// ends at 272. The offsets expected in the tests below follow from this layout.
constexpr std::string_view kLoan = R"(
factor purpose = car, house, holiday
factor income
factor history = good, poor, no_data
result decision = grant, refuse
)";

MasterFile loan_master() {
  return MasterFile::from_bytes(
      testkit::master_bytes(testkit::parse_kb_description(kLoan, "LOAN")));
}

// Runs `body`, which must stop the run; returns the console's output.
template <typename Body>
std::string stopped_output(testkit::ScriptedConsole& console, Body body) {
  try {
    with_error_stop(console, [&] {
      body();
      // Reached only if body did not stop; with_error_stop needs a callable that returns an int.
      return 0;
    });
  } catch (const console::ProgramExit& stop) {
    EXPECT_EQ(stop.code, 99);
    return console.output();
  }
  // The failure is recorded without ending the test, so the output is still returned for the
  // caller's own comparison.
  ADD_FAILURE() << "the run did not stop";
  return console.output();
}

TEST(MasterFileLoad, TakesTheHeaderFields) {
  const MasterFile master = loan_master();
  EXPECT_EQ(master.result_factor, 3);
  EXPECT_EQ(master.value_counts[0], 3);
  EXPECT_EQ(master.value_counts[1], 0);
  EXPECT_EQ(master.value_counts[3], 2);
  EXPECT_EQ(master.names_offset, 128);
  // One field for each factor's own name plus one for each value: 12 * 12 = 144 bytes.
  EXPECT_EQ(master.names_size, 12 * (4 + 1 + 4 + 3));
  EXPECT_EQ(master.text_offset, 128 + master.names_size);
}

// A header made byte by byte at the file format's offsets, each field a
// value of its own, so that a field read from another offset shows.
TEST(MasterFileLoad, TakesEachFieldFromItsOffset) {
  std::string bytes(128, '\0');
  const auto word = [&](std::size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  word(24, 0xFFFE);
  for (int i = 0; i < 32; ++i) bytes[60 + static_cast<std::size_t>(i)] = static_cast<char>(i + 1);
  // Offset 92 is 60 + 32, the first byte after the table, so value_count(32) must give 0 and not
  // this 99.
  bytes[92] = 99;  // past the value counts
  // The two bytes of each word differ, so a swapped byte order would show as well as a wrong
  // offset.
  word(96, 0x0102);
  word(102, 0x0304);
  word(104, 0x0506);
  word(110, 0x0708);
  const MasterFile master = MasterFile::from_bytes(bytes);
  EXPECT_EQ(master.result_factor, -2);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(master.value_count(i), i + 1) << i;
  EXPECT_EQ(master.value_count(32), 0);
  EXPECT_EQ(master.names_size, 0x0102);
  EXPECT_EQ(master.text_size, 0x0304);
  EXPECT_EQ(master.names_offset, 0x0506);
  EXPECT_EQ(master.text_offset, 0x0708);
}

// Entry k+1 starts 12 times (the value count of k, plus 1) bytes after
// entry k; factors beyond the 32 counts have no values.
TEST(MasterFileEntries, EachEntryFollowsTheLastOnesValues) {
  std::string bytes(128, '\0');
  bytes[104] = 100;  // names_offset
  // The counts run 0, 1, 2, 0, 1, 2 and so on; those of factors 0 to 30 add up to 30, which is the
  // 30 in the expected offsets beside the 31 name fields.
  for (int i = 0; i < 32; ++i) bytes[60 + static_cast<std::size_t>(i)] = static_cast<char>(i % 3);
  // The largest count a byte holds, which must be read as 255 and not as a negative char; the
  // entry then spans 256 fields.
  bytes[60 + 31] = static_cast<char>(255);
  const MasterFile master = MasterFile::from_bytes(bytes);
  const struct {
    int factor;
    long offset;
  } cases[] = {{0, 100},
               {1, 112},
               {2, 136},
               {3, 172},
               {4, 184},
               {31, 100 + 12 * (31 + 30)},
               {32, 100 + 12 * (31 + 30 + 256)},
               {34, 100 + 12 * (31 + 30 + 256 + 2)}};
  for (const auto& c : cases) EXPECT_EQ(master.entry_offset(c.factor), c.offset) << c.factor;
  // Stepping by hand must land on the same offsets as entry_offset. The entry is carried from one
  // case to the next, so the cases have to stay in ascending factor order.
  MasterFile::Entry entry = master.first_entry();
  EXPECT_EQ(entry.factor, 0);
  EXPECT_EQ(entry.offset, 100);
  for (const auto& c : cases) {
    while (entry.factor < c.factor) entry = master.next_entry(entry);
    EXPECT_EQ(entry.offset, c.offset) << c.factor;
  }
}

TEST(MasterFileLoad, MissingFileStopsWithItsName) {
  // Two spellings show that the suffix passed by the caller is the one that reaches the message.
  for (std::string_view suffix : {" file not found", " FILE NOT FOUND"}) {
    testkit::ScriptedConsole console("x");
    const std::string out =
        stopped_output(console, [&] { MasterFile::load(console, "NOPE.KBM", suffix); });
    EXPECT_EQ(out, "ERROR: NOPE.KBM" + std::string(suffix) + "\npress any key...\n");
    EXPECT_EQ(console.keys_read(), 1);
  }
}

TEST(MasterFileLoad, UnreadableFileStopsWithReading) {
  testkit::TempDir dir;
  testkit::ScriptedConsole console;
  // The expected text is that of a failed read, so this path has to open and then fail to read.
  // The script holds no key, and the wait ends at once.
  const std::string out = stopped_output(console, [&] { MasterFile::load(console, dir.file("")); });
  EXPECT_EQ(out, "ERROR: reading " + dir.file("") + "\npress any key...\n");
}

TEST(MasterFileLoad, ReadsNoMoreThanTheImage) {
  testkit::TempDir dir;
  std::string bytes = testkit::master_bytes(testkit::parse_kb_description(kLoan, "LOAN"));
  bytes.resize(70000, 'x');
  testkit::write_file(dir.file("BIG.KBM"), bytes);
  testkit::ScriptedConsole console;
  const MasterFile master = MasterFile::load(console, dir.file("BIG.KBM"));
  // Offset 60000 is the last of the 60001 bytes kept; the next one is outside although the file
  // goes on to 70000.
  EXPECT_EQ(master.byte_at(60000), 'x');
  EXPECT_EQ(master.byte_at(60001), -1);
  EXPECT_EQ(master.result_factor, 3);
}

TEST(MasterFileLoad, ShortFilesLoadWithoutComplaint) {
  const MasterFile empty = MasterFile::from_bytes("");
  EXPECT_EQ(empty.result_factor, 0);
  EXPECT_EQ(empty.names_size, 0);
  const MasterFile three = MasterFile::from_bytes("abc");
  EXPECT_EQ(three.byte_at(2), 'c');
  EXPECT_EQ(three.byte_at(3), -1);
  // Offsets 1 and 2 are in the image and the other ten of the field are not, so those ten take the
  // fill character.
  EXPECT_EQ(three.name_at(1), std::string("bc") + std::string(10, '\0'));
  EXPECT_EQ(three.name_at(1, ' '), "bc" + std::string(10, ' '));
}

TEST(TrimName, CutsAndDropsTrailingBlanks) {
  EXPECT_EQ(trim_name("AGE         "), "AGE");
  EXPECT_EQ(trim_name("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKL");
  // Only trailing blanks go; a leading or inner blank is part of the name.
  EXPECT_EQ(trim_name(" A B  "), " A B");
  EXPECT_EQ(trim_name("            "), "");
}

// One lookup with the factor number and entry offset it must give.
struct FactorCase {
  std::string name;
  int number;
  long entry_offset;
};

TEST(FindFactor, FindsNamesAsTheAreaHoldsThem) {
  const MasterFile master = loan_master();
  const FactorCase cases[] = {
      {"purpose", 0, 128},         {"purpose     ", 0, 128},   {"income", 1, 128 + 48},
      {"history   ", 2, 128 + 60}, {"decision", 3, 128 + 108},
  };
  for (const FactorCase& c : cases) {
    testkit::ScriptedConsole console;
    // Starts at an offset no entry can have, so a lookup that failed to set it would be noticed.
    long offset = -1;
    EXPECT_EQ(find_factor(master, console, c.name, offset), c.number) << c.name;
    EXPECT_EQ(offset, c.entry_offset) << c.name;
    EXPECT_EQ(console.output(), "");
  }
}

TEST(FindFactor, NameLongerThanTwelveIsCutBeforeTheLookup) {
  // The stored name fills its 12-byte field exactly, so the 15 letters sought match it only after
  // the cut.
  const MasterFile master = MasterFile::from_bytes(testkit::master_bytes(
      testkit::parse_kb_description("factor ABCDEFGHIJKL = a\nresult R = x\n", "K")));
  testkit::ScriptedConsole console;
  long offset = 0;
  EXPECT_EQ(find_factor(master, console, "ABCDEFGHIJKLMNO", offset), 0);
}

TEST(FindFactor, LetterCaseCountsAndUnknownNamesStop) {
  const MasterFile master = loan_master();
  testkit::ScriptedConsole console("k");
  long offset = 0;
  const std::string out =
      stopped_output(console, [&] { find_factor(master, console, "Income", offset); });
  // The first line comes from the lookup itself and has no lead; error_stop adds the other two.
  EXPECT_EQ(out,
            "error processing factor Income\n"
            "ERROR: Check .KBM and .RUL files for factor spelling.\n"
            "press any key...\n");
}

TEST(FindFactor, MemoNotFoundGivesTheEntriesPassed) {
  const MasterFile master = loan_master();
  testkit::ScriptedConsole console;
  long offset = 0;
  // Four entries, and the name at the area's bound is compared too.
  EXPECT_EQ(find_factor(master, console, "MEMO", offset), 5);
  EXPECT_EQ(console.output(), "");
}

TEST(FindFactor, MemoPresentIsFoundLikeAnyName) {
  const MasterFile master = MasterFile::from_bytes(testkit::master_bytes(
      testkit::parse_kb_description("factor A = x\nfactor MEMO = y\nresult R = z\n", "K")));
  testkit::ScriptedConsole console;
  long offset = 0;
  EXPECT_EQ(find_factor(master, console, "MEMO", offset), 1);
}

TEST(FindValue, NumbersValuesFromOne) {
  const MasterFile master = loan_master();
  struct Case {
    std::string factor, value;
    int number;
  } cases[] = {
      {"purpose", "car", 1},         {"purpose", "holiday", 3}, {"purpose", "no_data", 4},
      {"history", "no_data", 3},  // the factor's own value of that name
      {"income", "no_data", 1},   // a numeric factor: only no_data passes
      {"decision", "refuse    ", 2},
  };
  for (const Case& c : cases) {
    testkit::ScriptedConsole console;
    long offset = 0;
    const int factor = find_factor(master, console, c.factor, offset);
    // Saved first, because find_value moves offset from the factor's entry to the value's field.
    const long entry = offset;
    EXPECT_EQ(find_value(master, console, factor, c.value, offset), c.number) << c.value;
    // The offset is compared for names stored in the entry: holiday, as value 3, lies 36 bytes
    // after it.
    if (c.value != "no_data" || c.factor == "history") {
      EXPECT_EQ(offset, entry + 12L * c.number) << c.value;
    }
    EXPECT_EQ(console.output(), "");
  }
}

TEST(FindValue, UnknownValueStops) {
  const MasterFile master = loan_master();
  testkit::ScriptedConsole console;
  long offset = 0;
  const int factor = find_factor(master, console, "purpose", offset);
  const std::string out =
      stopped_output(console, [&] { find_value(master, console, factor, "boat", offset); });
  EXPECT_EQ(out,
            "error processing value boat\n"
            "ERROR: Check .KBM and .RUL files for value spelling.\n"
            "press any key...\n");
}

TEST(FindFactor, TheNamesAreasEndBoundsTheLookup) {
  // Factor 1's entry begins 12 bytes into the names area: a names area of
  // 12 bytes reaches it (the name at its end is compared too), one of 11
  // bytes does not, and the name is unknown.
  for (const int names_size : {11, 12}) {
    std::string bytes(kHeaderSize, '\0');
    testkit::put_word(bytes, kNamesOffsetOffset, static_cast<int>(kHeaderSize));
    testkit::put_word(bytes, kNamesSizeOffset, names_size);
    // Both names are padded to 12 bytes and all value counts are 0, so the entries lie at 128 and
    // 140. The bound is 139 or 140, and only the second lets the walk reach SECOND.
    bytes += "FIRST       SECOND      ";
    const MasterFile master = MasterFile::from_bytes(bytes);
    testkit::ScriptedConsole console("k");
    long offset = 0;
    if (names_size == 12) {
      EXPECT_EQ(find_factor(master, console, "SECOND", offset), 1);
      EXPECT_EQ(offset, static_cast<long>(kHeaderSize) + 12);
    } else {
      const std::string out =
          stopped_output(console, [&] { find_factor(master, console, "SECOND", offset); });
      EXPECT_TRUE(out.starts_with("error processing factor SECOND\n")) << out;
    }
  }
}

TEST(MasterFileLoad, TheResultFactorIsASigned16BitWord) {
  const struct {
    int word;
    int factor;
  } cases[] = {{0, 0}, {0x7FFF, 32767}, {0x8000, -32768}, {0x8001, -32767}, {0xFFFF, -1}};
  // The cases sit on both sides of the sign change: 0x7FFF stays 32767, while 0x8000 becomes 32768
  // - 65536 = -32768.
  for (const auto& c : cases) {
    std::string bytes(kHeaderSize, '\0');
    testkit::put_word(bytes, kResultFactorOffset, c.word);
    EXPECT_EQ(MasterFile::from_bytes(bytes).result_factor, c.factor) << c.word;
  }
}

}  // namespace
}  // namespace kbread

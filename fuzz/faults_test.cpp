// Bad input against the built programs: each case gives the files it lays
// down, how the program is started, and what must come of it: the exit
// code, the texts on the console and what stays on disk. No case may crash,
// hang or write a file that claims more than it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kbread/limits.h"
#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Reads a file below the examples folder of the source tree, such as kb/AGE.KBM. Expected outputs
// such as AGE.C come from the same folder as the inputs, so a change to an example there changes
// both what the cases feed in and what they expect.
std::string example(const std::string& name) {
  return testkit::read_file(testkit::source_file("examples/" + name));
}

// What a case leaves on disk under one name.
struct Left {
  // The kind decides how the test uses `bytes`: kExact compares the whole file, kPrefix its start,
  // kHolds looks for the text anywhere, and the other three leave it unread. A new kind needs its
  // own branch in the switch at the end of the test, which has no default: without one it would
  // check nothing.
  enum Kind { kAbsent, kExact, kPrefix, kNonEmpty, kDirectory, kHolds } kind;
  // Relative to the case's own temporary directory, and looked up there after the run has ended.
  std::string name;
  std::string bytes;  // kExact, kPrefix; kHolds: somewhere in it (CR LF read as LF)
};
Left absent(std::string name) {
  return {Left::kAbsent, std::move(name), {}};
}
// For a file whose every byte is known, an untouched input included: exact("K.RUL", "old") shows
// that an old file survived a refused run. An empty string asks for a file that exists and holds
// nothing, which absent() would reject.
Left exact(std::string name, std::string bytes) {
  return {Left::kExact, std::move(name), std::move(bytes)};
}
// For a file that a fault leaves unfinished, or whose later part is not pinned down.
// ValueCounts255InFendwyn, for one, fixes only the first line of AGE.PRL.
Left prefix(std::string name, std::string bytes) {
  return {Left::kPrefix, std::move(name), std::move(bytes)};
}
// Shows that something was written without fixing its text. An empty file, which exact(name, "")
// accepts, fails here.
Left non_empty(std::string name) {
  return {Left::kNonEmpty, std::move(name), {}};
}
// Shows that a directory standing in the way of an output is still a directory afterwards, so the
// program neither removed nor replaced it.
Left directory(std::string name) {
  return {Left::kDirectory, std::move(name), {}};
}
// For console text that stdout_onto sends into a file: other console text may stand before and
// after the part looked for.
Left holds(std::string name, std::string text) {
  return {Left::kHolds, std::move(name), std::move(text)};
}

// Cases are written with designated initializers, which C++ accepts only in the order of
// declaration, so moving a member here means moving it in the cases too. A member left out keeps
// the default given here: exit code 0, no check of standard output or of the disk, and a standard
// error that must be empty apart from warnings.
struct Fault {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores, as googletest demands of parameter names.
  std::string name{};
  std::string program{};  // in the build tree
  // Handed over one by one. Where a shell sets up the streams they reach the program through "$@",
  // so blanks and control bytes in them need no quoting.
  std::vector<std::string> args{};
  // Pairs of name and content. Content with zero bytes has to be built with an explicit length, as
  // KbbuildBinaryDescription does with std::string("\0\xFF\x1A\n", 4), because a plain literal
  // would end at its first zero byte.
  std::vector<std::pair<std::string, std::string>> files{};  // laid down first
  std::vector<std::string> directories{};
  // Symbolic links. The target may be a device, which is how the output of OutputToAFullDisk ends
  // up on /dev/full, or a name that does not exist yet, as with console.txt in the cases about
  // standard output.
  std::vector<std::pair<std::string, std::string>> links{};       // name, target
  // The target must be among `files`, since a hard link can be made only to a file that already
  // exists.
  std::vector<std::pair<std::string, std::string>> hard_links{};  // name, target
  std::optional<std::string> input{};                             // standard input; nullopt: empty
  bool close_stdin = false;                                       // standard input not even open
  // Writing to /dev/full fails with "No space left on device", which gives a full disk without
  // filling one.
  bool stdout_full = false;                                       // standard output is /dev/full
  bool close_all = false;     // standard input, output and error not even open
  // The shell opens the file before the program starts, so it exists, emptied, even when the
  // program then refuses its work. The name goes between single quotes in the shell's command and
  // may not hold one itself. Text sent there is missing from the captured output, so it is checked
  // with holds() and not with `says`.
  std::string stdout_onto{};  // standard output goes to this file ("> NAME")
  std::string stderr_onto{};  // standard error goes to this file ("2> NAME")
  int exit_code = 0;
  // Pieces, not whole lines: other text may stand before, between and after them. An empty list
  // leaves standard output unchecked.
  std::vector<std::string> says{};  // in order on standard output (CR LF read as LF)
  std::string error{};              // in standard error; empty: nothing there
  // Checked only when `error` is given, and counted without the warning lines. The default of 1
  // stands for a message on a single line.
  std::size_t error_lines = 1;      // the lines that standard error holds then
  std::vector<Left> left{};
  // A text and not a flag, because it is printed as the reason for the skip. With native programs
  // it has no effect.
  std::string not_under_wine{};  // why the case cannot be shown there
};

// The loops in faults() cut the first four characters, "bin/", off the translators' paths to name
// their cases: "bin/fendlo" gives "fendlo". A path with another prefix would spoil those names.
const std::string kFendlo = "bin/fendlo";
const std::string kFendmir = "bin/fendmir";
const std::string kFendwyn = "bin/fendwyn";
const std::string kDbload = "bin/dbload";
const std::string kGlimpane = "bin/glimpane";
const std::string kKbconsult = "bin/kbconsult";
const std::string kKbdump = "bin/kbdump";
// A companion's report of the error stop, on standard error.
const std::string kKbconsultFactorSpelling =
    "kbconsult: Check .KBM and .RUL files for factor spelling.\n";
const std::string kKbbuild = "bin/kbbuild";
const std::string kKbinduce = "bin/kbinduce";
const std::string kKbcheck = "bin/kbcheck";
const std::string kKbdiff = "bin/kbdiff";

// The translators show this on standard output and then wait for a key, so it belongs in `says`.
// The companion programs write their report to standard error, where `error` checks it. The line
// ends are LF alone, as lines_of() leaves them.
const std::string kFactorSpelling =
    "ERROR: Check .KBM and .RUL files for factor spelling.\npress any key...\n";

// A case that pairs this sound master file with a damaged rule file, or the other way round, shows
// that the fault comes from the damaged half.
std::string age_kbm() {
  return example("kb/AGE.KBM");
}
std::string age_rul() {
  return example("kb/AGE.RUL");
}

// Takes the bytes by value and returns the changed copy, so calls can be nested to alter two
// header words, as TextAreaBeyondTheFileIsSilent does with an offset and a size. Values run up to
// 0xffff. KbdumpNamesAreaShorterThanItsFactors writes 12 * 5 = 60 as the size of the names area
// where its two factors fill 72, and the expected message quotes both numbers.
std::string with_word(std::string bytes, std::size_t offset, int value) {
  testkit::put_word(bytes, offset, value);
  return bytes;
}

// Sets the whole table of value counts to the highest number a byte holds, so a reader that
// follows the counts looks for far more values than there are names. The loop only overwrites: the
// bytes passed in must reach past the end of the table, since indexing does not lengthen a string.
std::string all_counts_255(std::string bytes) {
  for (int i = 0; i < kbread::kValueCountEntries; ++i)
    bytes[kbread::kValueCountsOffset + i] = '\xff';
  return bytes;
}

// Bytes of every value but the line ends, byte 26 and the colon: one line
// in which no question can be found.
std::string binary_line(std::size_t size) {
  std::string bytes;
  // The length reached ends the loop, not `i`, because skipped values add nothing. Since 131 is
  // odd, i * 131 + 7 runs through all 256 byte values before it repeats. It starts 7, 138, 13; the
  // 13 is a carriage return and is left out, so the third byte kept is 144, from i = 3.
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    const auto b = static_cast<unsigned char>(i * 131 + 7);
    if (b != 10 && b != 13 && b != 26 && b != ':') bytes += static_cast<char>(b);
  }
  return bytes;
}

// INCOME is given no values, which makes it a numeric factor tested against a threshold; an
// unreadable number can only be met in such a test. The master file and the rule file of LOAN are
// both made from this one description, so the names in them agree.
testkit::KbDescription numeric_kb() {
  return testkit::parse_kb_description(
      "factor INCOME\nresult ADVICE = buy, sell\ntree\n? INCOME < 5000.00\n  buy\n  sell\n",
      "LOAN");
}

// The rule file cut right after its root question: the test line is missing.
std::string ends_in_test() {
  const std::string rules = testkit::rule_bytes(numeric_kb());
  std::size_t at = 0;
  // Steps over four CR LF line ends, those of three heading lines and of the root question. The
  // added 2 puts `at` behind the line end just found, so the next search finds the next one. The
  // rules must have at least four lines for this to hold.
  for (int line = 0; line < 4; ++line) at = rules.find("\r\n", at) + 2;
  return rules.substr(0, at);
}

std::string nested_rules(int depth) {
  // Three heading lines, then the root question as the fourth: the same layout that ends_in_test()
  // counts on.
  std::string rules = "h\r\nh\r\nh\r\nQ: AGE ??\r\n";
  // Each branch asks AGE again instead of naming a result, so no branch is completed and the tree
  // goes one level down per line: a depth of 5000 leaves 5000 levels open below the root. A reader
  // that recursed without limit could run out of stack and die by a signal, which the test counts
  // as a failure.
  for (int i = 0; i < depth; ++i) rules += "+--- young: AGE ??\r\n";
  return rules;
}

// Field descriptor "B C 9" and records of nine bytes of every value (26
// and the line ends included), each followed by CR LF.
std::string binary_records(int count) {
  std::string data;
  for (int r = 0; r < count; ++r) {
    // Byte i of record r is (r * 9 + i) * 29 modulo 256, running on across the records. As 29 is
    // odd, 256 bytes in a row hold every value once, and the 40 records used have 360. Record 0
    // begins 00 1D 3A 57 74 91: the sixth is a continuation byte with no start before it, which is
    // why CheckOfUtf8BinaryData expects "bytes 91 are not UTF-8".
    for (int i = 0; i < 9; ++i) data += static_cast<char>((r * 9 + i) * 29 % 256);
    // The values hold CR and LF themselves, so only a reader that counts nine bytes per record, as
    // the fixed-width form /f does, can find the real line ends.
    data += "\r\n";
  }
  return data;
}

// `code_page` is the header's byte 29: 1 (code page 437) after a --utf8 conversion.
std::string dbf_header_one_field(char type, int width, std::uint32_t count, char code_page = 0) {
  // The 32 bytes of a dBASE III file header, zero wherever nothing is set below. Its numbers are
  // stored low byte first.
  std::string h(32, '\0');
  // The version byte, followed by the date as year, month and day. The date is a constant, so the
  // exact comparisons hold only while dbload writes these same bytes on whatever day it runs.
  h[0] = 3;
  h[1] = 80;
  h[2] = 1;
  h[3] = 1;
  // The record count: 40 gives the bytes 28 00 00 00. A run stopped by a fault is expected to
  // leave 0 here, as in Utf8DataOfInvalidBytes, where one record already stands in the file: the
  // header may claim too little but not too much.
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>(count >> (8 * i) & 0xff);
  // The header's length: 32 bytes of file header, 32 for the one field and 1 for the carriage
  // return that closes the field list.
  h[8] = 65;
  // The record's length: the field and the one-byte deletion mark in front of it. Only the low
  // byte is set, so the width must stay below 255.
  h[10] = static_cast<char>(width + 1);
  h[29] = code_page;
  // The field's own 32 bytes: the name from byte 0, padded with zeros, the type at 11 and the
  // width at 16. The name B is the one in the descriptor line "B C 9" that the cases lay down.
  std::string field(32, '\0');
  field[0] = 'B';
  field[11] = type;
  field[16] = static_cast<char>(width);
  return h + field + "\r";
}

std::string binary_dbf(int count) {
  std::string dbf = dbf_header_one_field('C', 9, static_cast<std::uint32_t>(count));
  const std::string data = binary_records(count);
  // A blank marks a record that is not deleted; nine bytes of value follow. In `data` the records
  // lie 11 bytes apart, value and CR LF, so record 2 starts at offset 22 and the line ends are
  // left behind.
  for (int r = 0; r < count; ++r) dbf += " " + data.substr(static_cast<std::size_t>(r) * 11, 9);
  // Byte 0x1A closes the file. For 40 records the whole comes to 65 + 40 * 10 + 1 = 466 bytes.
  return dbf + "\x1a";
}

// Writes the descriptor lines F1, F2 and so on, one character wide each. With 200 of them dbload
// must stop at its limit of 128 fields, and before it has created OUT.DBF.
std::string many_fields(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "F" + std::to_string(i) + " C 1\r\n";
  return text;
}

// The key that leaves the help viewer with exit code 0. A case that gives no such key, like
// GlimpaneEndOfKeysWhilePaging, has the viewer run into the end of its input and expects exit code
// 1.
const std::string kEsc = "\x1b";

// Wine's own loader opens files on the descriptors it is started without,
// before the program runs: the program finds them open, as on Windows.
const std::string kWineTakesClosedDescriptors =
    "Wine's loader opens files of its own on the closed descriptors";
// Wine gives a standard handle that it makes from a file of the host
// system no file identity (GetFileInformationByHandle fails on it).
const std::string kWineStreamsWithoutIdentity =
    "Wine's standard handles made from host files have no file identity";

// Called when googletest registers the suite, so the example files are read and the whole table is
// built even if a filter then picks a single case. The fixed rows come first; loops then add the
// cases that differ only in program, input or kind of link.
std::vector<Fault> faults() {
  // The translations kept with the example. They are the yardstick for damage that must have no
  // effect: a translator given such a file, with the same answers, has to reproduce them byte for
  // byte.
  const std::string age_c = example("kb/AGE.C");
  const std::string age_pas = example("kb/AGE.PAS");
  const std::string age_prl = example("kb/AGE.PRL");
  std::string long_kbm = age_kbm();
  // Keeps the example's own bytes and fills up with 0xEE to 70000, beyond the 60001 bytes that the
  // case names give as the part read. The filler must not show: AGE.C and AGE.PRL are expected as
  // from the short file.
  long_kbm.resize(70000, '\xee');
  // 1048576 characters and no line end, so as a rule file it is one unfinished line.
  const std::string huge_line(1 << 20, 'x');
  std::string long_heading = age_rul();
  // Goes in front of the first heading line without a line end. That line grows by a megabyte,
  // while the number of lines, and with it the place of the root question, stays the same.
  long_heading.insert(0, huge_line);
  const std::string unknown_rul = age_rul().replace(age_rul().find("AGE ??"), 3, "NOPE");
  // The short line behind the long one matters: the case looks for "wwwww" and then "short", so
  // the viewer must still find the next line after 100000 characters.
  const std::string help_long_line = "#A\r\n" + std::string(100000, 'w') + "\r\nshort\r\n";

  // Rows are grouped by the file or the program at fault. Exit code 2 has two meanings here: wrong
  // usage, as in KbdiffOneName, and for kbconsult the number of the conclusion reached, as in
  // NamesAreaOf65535BytesInKbconsult, where "sell" is the second value. Files are listed under
  // .left where their fate is part of the point, for instance an old K.KBM that a failed kbbuild
  // must not touch.
  std::vector<Fault> cases = {
      // The master file.
      {.name = "EmptyMasterFile",
       .program = kFendlo,
       .args = {"AGE", "n", "n"},
       .files = {{"AGE.KBM", ""}, {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .says = {"error processing factor AGE\n" + kFactorSpelling},
       .left = {exact("AGE.C", "")}},
      {.name = "MasterFileOfThreeBytes",
       .program = kFendmir,
       .args = {"AGE", "n"},
       .files = {{"AGE.KBM", "\x01\x02\x03"}, {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .says = {"error processing factor AGE\n" + kFactorSpelling},
       .left = {non_empty("AGE.PAS")}},
      {.name = "MasterFileOfThreeBytesInFendwyn",
       .program = kFendwyn,
       .args = {"AGE"},
       .files = {{"AGE.KBM", "abc"}, {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .says = {"error processing factor AGE\n" + kFactorSpelling},
       .left = {non_empty("AGE.PRL")}},
      {.name = "MasterFilePast60001BytesIsReadThatFar",
       .program = kFendlo,
       .args = {"AGE", "y", "y"},
       .files = {{"AGE.KBM", long_kbm}, {"AGE.RUL", age_rul()}},
       .exit_code = 0,
       .says = {" translation complete."},
       .left = {exact("AGE.C", age_c)}},
      {.name = "MasterFilePast60001BytesInFendwyn",
       .program = kFendwyn,
       .args = {"AGE"},
       .files = {{"AGE.KBM", long_kbm}, {"AGE.RUL", age_rul()}},
       .exit_code = 0,
       .left = {exact("AGE.PRL", age_prl)}},
      {.name = "NamesAreaBeyondTheFile",
       .program = kFendlo,
       .args = {"AGE", "n", "n"},
       .files = {{"AGE.KBM", with_word(age_kbm(), kbread::kNamesOffsetOffset, 0xfff0)},
                 {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .says = {"error processing factor AGE\n" + kFactorSpelling}},
      {.name = "NamesAreaBeyondTheImage",
       .program = kFendwyn,
       .args = {"AGE"},
       .files = {{"AGE.KBM", with_word(long_kbm, kbread::kNamesOffsetOffset, 60000)},
                 {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .says = {"error processing factor AGE\n" + kFactorSpelling}},
      {.name = "TextAreaBeyondTheFileIsSilent",
       .program = kFendlo,
       .args = {"AGE", "y", "y"},
       .files = {{"AGE.KBM", with_word(with_word(age_kbm(), kbread::kTextOffsetOffset, 0xfff0),
                                       kbread::kTextSizeOffset, 0xffff)},
                 {"AGE.RUL", age_rul()}},
       .exit_code = 0,
       .says = {" translation complete."},
       .left = {exact("AGE.C", age_c)}},
      {.name = "NamesAreaOf65535Bytes",
       .program = kFendmir,
       .args = {"AGE", "n"},
       .files = {{"AGE.KBM", with_word(age_kbm(), kbread::kNamesSizeOffset, 65535)},
                 {"AGE.RUL", age_rul()}},
       .exit_code = 0,
       .says = {" translation complete."},
       .left = {exact("AGE.PAS", age_pas)}},
      {.name = "NamesAreaOf65535BytesUnknownFactor",
       .program = kFendlo,
       .args = {"AGE", "y", "y"},
       .files = {{"AGE.KBM", with_word(age_kbm(), kbread::kNamesSizeOffset, 65535)},
                 {"AGE.RUL", unknown_rul}},
       .exit_code = 99,
       .says = {"error processing factor NOPE\n" + kFactorSpelling}},
      {.name = "ValueCounts255",
       .program = kFendlo,
       .args = {"AGE", "n", "n"},
       .files = {{"AGE.KBM", all_counts_255(age_kbm())}, {"AGE.RUL", age_rul()}},
       .exit_code = 0,
       .says = {" translation complete."},
       .left = {non_empty("AGE.C")}},
      {.name = "ValueCounts255InFendmir",
       .program = kFendmir,
       .args = {"AGE", "n"},
       .files = {{"AGE.KBM", all_counts_255(age_kbm())}, {"AGE.RUL", age_rul()}},
       .exit_code = 0,
       .says = {" translation complete."},
       .left = {non_empty("AGE.PAS")}},
      {.name = "ValueCounts255InFendwyn",
       .program = kFendwyn,
       .args = {"AGE"},
       .files = {{"AGE.KBM", all_counts_255(age_kbm())}, {"AGE.RUL", age_rul()}},
       .exit_code = 0,
       .left = {prefix("AGE.PRL", age_prl.substr(0, age_prl.find("\r\n") + 2))}},

      // The rule file.
      {.name = "BinaryRuleFile",
       .program = kFendlo,
       .args = {"AGE", "n", "n"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", binary_line(4096)}},
       .exit_code = 99,
       .says = {"error processing factor \n" + kFactorSpelling},
       .left = {exact("AGE.C", "")}},
      {.name = "EmptyRuleFile",
       .program = kFendwyn,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", ""}},
       .exit_code = 99,
       .says = {"error processing factor \n" + kFactorSpelling}},
      {.name = "RuleFileOfOneMegabyteLine",
       .program = kFendmir,
       .args = {"AGE", "n"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", huge_line}},
       .exit_code = 99,
       .says = {"error processing factor \n" + kFactorSpelling}},
      {.name = "MegabyteHeadingLineIsCut",
       .program = kFendlo,
       .args = {"AGE", "y", "y"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", long_heading}},
       .exit_code = 0,
       .says = {" translation complete."},
       .left = {exact("AGE.C", age_c)}},
      {.name = "RuleFileEndsInsideATest",
       .program = kFendlo,
       .args = {"LOAN", "n", "n"},
       .files = {{"LOAN.KBM", testkit::master_bytes(numeric_kb())}, {"LOAN.RUL", ends_in_test()}},
       .exit_code = 99,
       .says = {"ERROR: error in files - can't read a number\npress any key...\n"},
       .left = {non_empty("LOAN.C")}},  // what the first pass had written
      {.name = "RuleFileEndsInsideATestInFendwyn",
       .program = kFendwyn,
       .args = {"LOAN"},
       .files = {{"LOAN.KBM", testkit::master_bytes(numeric_kb())}, {"LOAN.RUL", ends_in_test()}},
       .exit_code = 99,
       .says = {"ERROR: error in files - can't read a number\npress any key...\n"},
       .left = {non_empty("LOAN.PRL")}},
      {.name = "RulesNested5000Deep",
       .program = kFendlo,
       .args = {"AGE", "n", "n"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", nested_rules(5000)}},
       .exit_code = 99,
       .says = {"ERROR: rule tree nested too deeply\npress any key...\n"}},
      {.name = "RulesNested5000DeepInFendmir",
       .program = kFendmir,
       .args = {"AGE", "n"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", nested_rules(5000)}},
       .exit_code = 99,
       .says = {"ERROR: rule tree nested too deeply\npress any key...\n"}},
      {.name = "RulesNested5000DeepInFendwyn",
       .program = kFendwyn,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", nested_rules(5000)}},
       .exit_code = 99,
       .says = {"ERROR: rule tree nested too deeply\npress any key...\n"}},

      // Where the output goes.
      {.name = "OutputNameTakenByADirectory",
       .program = kFendlo,
       .args = {"AGE", "n", "n"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .directories = {"AGE.C"},
       .exit_code = 99,
       .says = {"ERROR:  disk error\npress any key...\n"},
       .left = {directory("AGE.C")}},
      {.name = "OutputToAFullDisk",
       .program = kFendlo,
       .args = {"AGE", "y", "y"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .links = {{"AGE.C", "/dev/full"}},
       .exit_code = 1,
       .error = "No space left on device"},
      {.name = "OutputToAFullDiskInFendmir",
       .program = kFendmir,
       .args = {"AGE", "y"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .links = {{"AGE.PAS", "/dev/full"}},
       .exit_code = 1,
       .error = "No space left on device"},
      {.name = "OutputToAFullDiskInFendwyn",
       .program = kFendwyn,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .links = {{"AGE.PRL", "/dev/full"}},
       .exit_code = 1,
       .error = "No space left on device"},
      {.name = "ConsoleOnAFullDisk",
       .program = kFendwyn,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .stdout_full = true,
       .exit_code = 1,
       .error = "No space left on device"},

      // Standard input closed while a translator waits.
      {.name = "ClosedInputAtThePrompt",
       .program = kFendlo,
       .close_stdin = true,
       .exit_code = 1,
       .says = {"Enter the file to translate: "},
       .error = "standard input"},
      // A closed standard input is the null device: its wait ends as at the
      // end of input.
      {.name = "ClosedInputAtTheErrorStop",
       .program = kFendmir,
       .args = {"NONE", "n"},
       .close_stdin = true,
       .exit_code = 99,
       .says = {"ERROR: NONE.KBM FILE NOT FOUND\npress any key...\n"},
       .left = {absent("NONE.PAS")},
       .not_under_wine = kWineTakesClosedDescriptors},
      {.name = "EndOfInputAtTheErrorStop",
       .program = kFendlo,
       .args = {"NONE", "n", "n"},
       .exit_code = 99,
       .says = {"ERROR: NONE.KBM file not found\npress any key...\n"},
       .left = {absent("NONE.C")}},

      // dbload.
      {.name = "DescriptorOf200Fields",
       .program = kDbload,
       .args = {"DATA.TXT", "FIELDS.TXT", "OUT"},
       .files = {{"DATA.TXT", "a\r\n"}, {"FIELDS.TXT", many_fields(200)}},
       .exit_code = 99,
       .says = {"at record 0: ", "more than 128 fields in descriptor file\n"},
       .left = {absent("OUT.DBF")}},
      {.name = "DescriptorWidth300",
       .program = kDbload,
       .args = {"DATA.TXT", "FIELDS.TXT", "OUT"},
       .files = {{"DATA.TXT", "a\r\n"}, {"FIELDS.TXT", "NAME C 10\r\nBIG C 300\r\n"}},
       .exit_code = 99,
       .says = {"at record 0: width value above 255 in descriptor file\n"},
       .left = {absent("OUT.DBF")}},
      {.name = "DescriptorWithoutFields",
       .program = kDbload,
       .args = {"DATA.TXT", "FIELDS.TXT", "OUT"},
       .files = {{"DATA.TXT", "a\r\n"}, {"FIELDS.TXT", "\r\n   \r\nNAME\r\n"}},
       .exit_code = 99,
       .says = {"at record 0: no field defined in descriptor file\n"},
       .left = {absent("OUT.DBF")}},
      {.name = "BinaryDataFile",
       .program = kDbload,
       .args = {"DATA.BIN", "FIELDS.TXT", "OUT", "/f"},
       .files = {{"DATA.BIN", binary_records(40)}, {"FIELDS.TXT", "B C 9\r\n"}},
       .exit_code = 0,
       .says = {"Fixed field width file.\n",
                "Conversion complete.\n40 records written to OUT.DBF\n"},
       .left = {exact("OUT.DBF", binary_dbf(40))}},
      {.name = "DataOfOneUnterminatedQuote",
       .program = kDbload,
       .args = {"DATA.CSV", "FIELDS.TXT", "OUT", "/c"},
       .files = {{"DATA.CSV", "\"abc"}, {"FIELDS.TXT", "B C 9\r\n"}},
       .exit_code = 99,
       .says = {"at record 1: unmatched quotes in: abc\n"},
       .left = {exact("OUT.DBF", dbf_header_one_field('C', 9, 0))}},
      {.name = "DbaseFileUnderARegularFile",
       .program = kDbload,
       .args = {"DATA.TXT", "FIELDS.TXT", "PLAIN/OUT"},
       .files = {{"DATA.TXT", "a\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}, {"PLAIN", "x"}},
       .exit_code = 99,
       .says = {"at record 0: can't create dBASE file: PLAIN/OUT.DBF\n"},
       .left = {exact("PLAIN", "x")}},
      {.name = "DbaseFileOnAFullDisk",
       .program = kDbload,
       .args = {"DATA.TXT", "FIELDS.TXT", "OUT"},
       .files = {{"DATA.TXT", "a\r\nb\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
       .links = {{"OUT.DBF", "/dev/full"}},
       .exit_code = 99,
       .says = {"at record 1: disk error writing dbase file: OUT.DBF\n"}},
      // dbload --check and --utf8: the conversion's faults, and no file.
      {.name = "CheckOfADescriptorOf200Fields",
       .program = kDbload,
       .args = {"--check", "DATA.TXT", "FIELDS.TXT"},
       .files = {{"DATA.TXT", "a\r\n"}, {"FIELDS.TXT", many_fields(200)}},
       .exit_code = 99,
       .says = {"at record 0: ", "more than 128 fields in descriptor file\n"},
       .left = {exact("DATA.TXT", "a\r\n"), absent("DATA.DBF")}},
      {.name = "CheckOfABinaryDataFile",
       .program = kDbload,
       .args = {"--check", "DATA.BIN", "FIELDS.TXT", "OUT", "/f"},
       .files = {{"DATA.BIN", binary_records(40)}, {"FIELDS.TXT", "B C 9\r\n"}},
       .exit_code = 0,
       .says = {"Fixed field width file.\n40 records checked, 0 findings\n"},
       .left = {absent("OUT.DBF"), absent("OUT")}},
      {.name = "CheckOfOneUnterminatedQuote",
       .program = kDbload,
       .args = {"--check", "DATA.CSV", "FIELDS.TXT", "/c"},
       .files = {{"DATA.CSV", "\"abc"}, {"FIELDS.TXT", "B C 9\r\n"}},
       .exit_code = 99,
       .says = {"Comma-delimited file.\nat record 1: unmatched quotes in: abc\n"}},
      {.name = "CheckOfUtf8BinaryData",
       .program = kDbload,
       .args = {"--check", "--utf8", "DATA.BIN", "FIELDS.TXT"},
       .files = {{"DATA.BIN", binary_records(40)}, {"FIELDS.TXT", "B C 9\r\n"}},
       .exit_code = 99,
       .says = {"\n\nrecord 1, B: encoding: bytes 91 are not UTF-8\n", "unmatched quotes in: "}},
      {.name = "Utf8DataOfInvalidBytes",
       .program = kDbload,
       .args = {"--utf8", "DATA.CSV", "FIELDS.TXT", "OUT", "/c"},
       .files = {{"DATA.CSV", "ok\r\n\xff\xfe\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
       .exit_code = 99,
       .says = {"at record 2: bytes not valid UTF-8: FF in B\n"},
       .left = {prefix("OUT.DBF", dbf_header_one_field('C', 9, 0, 1) + " ok       ")}},
      {.name = "Utf8WithTheFixedWidthForm",
       .program = kDbload,
       .args = {"--utf8", "DATA.TXT", "FIELDS.TXT", "OUT", "/f"},
       .files = {{"DATA.TXT", "a\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
       .exit_code = 2,
       .error = "dbload: --utf8 reads the delimited forms only, not /f",
       .error_lines = 2,
       .left = {absent("OUT.DBF")}},
      {.name = "CheckClosedInputAtThePrompt",
       .program = kDbload,
       .args = {"--check"},
       .close_stdin = true,
       .exit_code = 1,
       .says = {"Enter the ascii file name: "},
       .error = "standard input"},
      {.name = "DbloadClosedInputAtThePrompt",
       .program = kDbload,
       .close_stdin = true,
       .exit_code = 1,
       .says = {"Enter the ascii file name: "},
       .error = "standard input"},

      // glimpane.
      {.name = "HelpFileWithNulBytes",
       .program = kGlimpane,
       .args = {"HELP.HLP", "A"},
       .files = {{"HELP.HLP", std::string("#A\r\nnul\0here\r\n\0\0\0\r\n#B\r\n", 21)}},
       .input = kEsc,
       .exit_code = 0,
       .says = {"nul"}},
      {.name = "HelpFileWith100000CharacterLines",
       .program = kGlimpane,
       .args = {"HELP.HLP", "A"},
       .files = {{"HELP.HLP", help_long_line}},
       .input = std::string("\0Q\0I", 4) + kEsc,
       .exit_code = 0,
       .says = {"wwwww", "short"}},
      {.name = "LabelLineOf100000Characters",
       .program = kGlimpane,
       .args = {"HELP.HLP", "B"},
       .files = {{"HELP.HLP", "#B" + std::string(100000, 'x') + "\r\ntext\r\n"}},
       .input = kEsc,
       .exit_code = 99,  // The message wraps at the frame's corner.
       .says = {"ERROR: n", "o paragraph with specified label"}},
      {.name = "GlimpaneHelpTextOnStandardInputWithoutATerminal",
       .program = kGlimpane,
       .input = "one\r\ntwo \x1b\r\n",  // its Esc is text, not a key
       .exit_code = 1,
       .says = {"one", "two "},
       .error = "end of input"},
      {.name = "GlimpaneClosedInputAtTheErrorWait",
       .program = kGlimpane,
       .args = {"NONE.HLP"},
       .close_stdin = true,
       .exit_code = 99,
       .says = {"can't find file NONE.HLP", "ERROR: File is missing from disk."},
       .not_under_wine = kWineTakesClosedDescriptors},
      // The help file never takes the place of standard input, to be read
      // as keys (its Esc would end the run with 0).
      {.name = "GlimpaneClosedInputWhilePaging",
       .program = kGlimpane,
       .args = {"HELP.HLP", "A"},
       .files = {{"HELP.HLP", "#A\r\ntext \x1b\r\n"}},
       .close_stdin = true,
       .exit_code = 1,
       .says = {"text"},
       .error = "end of input",
       .not_under_wine = kWineTakesClosedDescriptors},
      {.name = "GlimpaneEndOfInputAtTheErrorWait",
       .program = kGlimpane,
       .args = {"NONE.HLP"},
       .exit_code = 99,
       .says = {"can't find file NONE.HLP", "ERROR: File is missing from disk."}},
      // kbconsult.
      {.name = "EmptyMasterFileInKbconsult",
       .program = kKbconsult,
       .args = {"AGE"},
       .files = {{"AGE.KBM", ""}, {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .says = {"error processing factor AGE\n"},
       .error = kKbconsultFactorSpelling},
      {.name = "NamesAreaOf65535BytesInKbconsult",
       .program = kKbconsult,
       .args = {"AGE"},
       .files = {{"AGE.KBM", with_word(age_kbm(), kbread::kNamesSizeOffset, 65535)},
                 {"AGE.RUL", age_rul()}},
       .input = "old\n",
       .exit_code = 2,
       .says = {"ADVICE: sell\n"}},
      {.name = "ValueCounts255InKbconsult",
       .program = kKbconsult,
       .args = {"AGE"},
       .files = {{"AGE.KBM", all_counts_255(age_kbm())}, {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .says = {"error processing value "},
       .error = "kbconsult: Check .KBM and .RUL files for value spelling.\n"},
      {.name = "BinaryRuleFileInKbconsult",
       .program = kKbconsult,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", binary_line(5000)}},
       .exit_code = 99,
       .says = {"error processing factor \n"},
       .error = kKbconsultFactorSpelling},
      {.name = "RulesNested5000DeepInKbconsult",
       .program = kKbconsult,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", nested_rules(5000)}},
       .exit_code = 99,
       .error = "kbconsult: rule tree nested too deeply\n"},
      {.name = "AnswersFileNamingNoFactor",
       .program = kKbconsult,
       .args = {"--answers", "ANSWERS", "AGE"},
       .files = {{"AGE.KBM", age_kbm()},
                 {"AGE.RUL", age_rul()},
                 {"ANSWERS", "# x\r\nAGE=old\r\nSIZE=1\r\n"}},
       .exit_code = 99,
       .error = "kbconsult: ANSWERS line 3: no factor SIZE in the knowledge base\n"},
      {.name = "AnswersFileOfBinaryBytes",
       .program = kKbconsult,
       .args = {"--answers", "ANSWERS", "AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}, {"ANSWERS", binary_line(3000)}},
       .exit_code = 99,
       .error = "kbconsult: ANSWERS line 1: "},
      {.name = "KbconsultEndOfInputAtAQuestion",
       .program = kKbconsult,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .exit_code = 0,
       .says = {"choose 1 to 2: \nconsultation ended: no more answers\n"}},
      {.name = "KbconsultOutputToAFullDisk",
       .program = kKbconsult,
       .args = {"--answer", "AGE=young", "AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .stdout_full = true,
       .exit_code = 1,
       .error = "standard output: No space left on device"},
      {.name = "GlimpaneEndOfKeysWhilePaging",
       .program = kGlimpane,
       .args = {"HELP.HLP", "A"},
       .files = {{"HELP.HLP", "#A\r\ntext\r\n"}},
       .exit_code = 1,
       .says = {"text"},
       .error = "end of input"},
      {.name = "KbdumpMisspeltFactor",
       .program = kKbdump,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", "h\r\n\r\nh\r\nQUESTION: AGX ??\r\n"}},
       .exit_code = 99,
       .error =
           "error processing factor AGX\nkbdump: Check .KBM and .RUL files for factor spelling.\n",
       .error_lines = 2},
      {.name = "KbdumpMasterFileMissing",
       .program = kKbdump,
       .args = {"AGE"},
       .files = {{"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .error = "kbdump: AGE.KBM file not found\n"},
      {.name = "KbdumpMasterFileOfThreeBytes",
       .program = kKbdump,
       .args = {"--format", "json", "AGE"},
       .files = {{"AGE.KBM", "abc"}, {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .error = "kbdump: Check .KBM and .RUL files for factor spelling.\n",
       .error_lines = 2},
      {.name = "KbdumpNamesAreaBeyondTheImage",
       .program = kKbdump,
       .args = {"--format", "dot", "AGE"},
       .files = {{"AGE.KBM", with_word(age_kbm(), kbread::kNamesOffsetOffset, 60000)},
                 {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .error =
           "error processing factor AGE\nkbdump: Check .KBM and .RUL files for factor spelling.\n",
       .error_lines = 2},
      {.name = "KbdumpNamesAreaShorterThanItsFactors",
       .program = kKbdump,
       .args = {"AGE"},
       .files = {{"AGE.KBM", with_word(age_kbm(), kbread::kNamesSizeOffset, 12 * 5)},
                 {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .error = "kbdump: AGE cannot be described: AGE.KBM at offset 96: the names area holds 60 "
                "bytes, fewer than the 2 factors that the header counts fill (72)\n"},
      {.name = "KbdumpThresholdUnreadable",
       .program = kKbdump,
       .args = {"GARDEN"},
       .files = {{"GARDEN.KBM", example("kb/GARDEN.KBM")},
                 {"GARDEN.RUL", "h\r\n\r\nh\r\nQUESTION: rain ??\r\n  < x: a\r\n"}},
       .exit_code = 99,
       .error = "kbdump: error in files - can't read a number\n"},
      {.name = "KbdumpOutputOnAFullDisk",
       .program = kKbdump,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .stdout_full = true,
       .exit_code = 1,
       .error = "No space left on device"},
      {.name = "KbcheckMasterFileMissing",
       .program = kKbcheck,
       .args = {"AGE"},
       .files = {{"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .error = "kbcheck: AGE.KBM file not found\n"},
      {.name = "KbcheckMisspeltFactor",
       .program = kKbcheck,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", "h\r\n\r\nh\r\nQUESTION: AGX ??\r\n"}},
       .exit_code = 99,
       .error = "error processing factor AGX\nkbcheck: Check .KBM and .RUL files for factor "
                "spelling.\n",
       .error_lines = 2},
      {.name = "KbcheckValueCounts255",
       .program = kKbcheck,
       .args = {"AGE"},
       .files = {{"AGE.KBM", all_counts_255(age_kbm())}, {"AGE.RUL", age_rul()}},
       .exit_code = 99,
       .error = "error processing value ",
       .error_lines = 2},
      {.name = "KbcheckBinaryRuleFile",
       .program = kKbcheck,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", binary_line(5000)}},
       .exit_code = 99,
       .error = "kbcheck: Check .KBM and .RUL files for factor spelling.\n",
       .error_lines = 2},
      {.name = "KbcheckRulesNested5000Deep",
       .program = kKbcheck,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", nested_rules(5000)}},
       .exit_code = 99,
       .error = "kbcheck: rule tree nested too deeply\n"},
      {.name = "KbcheckReportOnAFullDisk",
       .program = kKbcheck,
       .args = {"AGE"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
       .stdout_full = true,
       .exit_code = 1,
       .error = "kbcheck: standard output: No space left on device\n"},
      {.name = "KbcheckUnknownFormat",
       .program = kKbcheck,
       .args = {"--format", "xml", "AGE"},
       .exit_code = 2,
       .error = "kbcheck: unknown format xml\nTry 'kbcheck --help' for more information.\n",
       .error_lines = 2},
      {.name = "KbdiffNewMasterFileMissing",
       .program = kKbdiff,
       .args = {"AGE", "NEW"},
       .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}, {"NEW.RUL", age_rul()}},
       .exit_code = 99,
       .error = "kbdiff: NEW.KBM file not found\n"},
      {.name = "KbdiffBinaryRuleFile",
       .program = kKbdiff,
       .args = {"AGE", "NEW"},
       .files = {{"AGE.KBM", age_kbm()},
                 {"AGE.RUL", age_rul()},
                 {"NEW.KBM", age_kbm()},
                 {"NEW.RUL", binary_line(5000)}},
       .exit_code = 99,
       .error = "kbdiff: Check .KBM and .RUL files for factor spelling.\n",
       .error_lines = 2},
      {.name = "KbdiffRulesNested5000Deep",
       .program = kKbdiff,
       .args = {"AGE", "NEW"},
       .files = {{"AGE.KBM", age_kbm()},
                 {"AGE.RUL", nested_rules(5000)},
                 {"NEW.KBM", age_kbm()},
                 {"NEW.RUL", age_rul()}},
       .exit_code = 99,
       .error = "kbdiff: rule tree nested too deeply\n"},
      {.name = "KbdiffOneName",
       .program = kKbdiff,
       .args = {"AGE"},
       .exit_code = 2,
       .error = "kbdiff: two knowledge bases are named: OLD and NEW\nTry 'kbdiff --help' for "
                "more information.\n",
       .error_lines = 2},
      {.name = "KbbuildFaultLeavesNoFiles",
       .program = kKbbuild,
       .args = {"K.kb"},
       .files = {{"K.kb", "factor A = x\nresult R = p\ntree\n? A < 1\n"}},
       .exit_code = 99,
       .error = "K.kb:4:5: A is a choice factor: its test has no threshold\n? A < 1\n    ^\n",
       .error_lines = 3,
       .left = {absent("K.KBM"), absent("K.RUL")}},
      {.name = "KbbuildBinaryDescription",
       .program = kKbbuild,
       .args = {"K.kb"},
       .files = {{"K.kb", std::string("\0\xFF\x1A\n", 4)}, {"K.RUL", "old"}},
       .exit_code = 99,
       .error = "K.kb:1:1: expected \"factor\"",
       .error_lines = 3,
       .left = {absent("K.KBM"), exact("K.RUL", "old")}},
      {.name = "KbbuildEmptyDescription",
       .program = kKbbuild,
       .args = {"K.kb"},
       .files = {{"K.kb", ""}},
       .exit_code = 99,
       .error = "K.kb:1:1: the description ends without a tree",
       .error_lines = 3,
       .left = {absent("K.KBM"), absent("K.RUL")}},
      // A rule file that cannot take its place (its name is a folder's):
      // the master file is not replaced either.
      {.name = "KbbuildRuleFileCannotBeReplaced",
       .program = kKbbuild,
       .args = {"K.kb"},
       .files = {{"K.kb", example("kb/AGE.kb")}, {"K.KBM", "old"}},
       .directories = {"K.RUL"},
       .exit_code = 1,
       .error = "kbbuild: ./K.RUL: ",
       .left = {exact("K.KBM", "old"), directory("K.RUL")}},
      {.name = "KbbuildRuleFileCannotBeReplacedWithoutAMasterFile",
       .program = kKbbuild,
       .args = {"K.kb"},
       .files = {{"K.kb", example("kb/AGE.kb")}},
       .directories = {"K.RUL"},
       .exit_code = 1,
       .error = "kbbuild: ./K.RUL: ",
       .left = {absent("K.KBM"), directory("K.RUL")}},
      {.name = "KbbuildNameWithACarriageReturn",
       .program = kKbbuild,
       .args = {"P\rQ.kb"},
       .files = {{"P\rQ.kb", example("kb/AGE.kb")}},
       .exit_code = 99,
       .error = "kbbuild: P\\x0DQ.kb: a knowledge base's name cannot hold a control byte\n",
       .left = {absent("P\rQ.KBM"), absent("P\rQ.RUL")},
       .not_under_wine = "Windows file names hold no control byte"},
      {.name = "KbbuildNameWithAnEscape",
       .program = kKbbuild,
       .args = {"\x1b]0;title\a.kb"},
       .files = {{"\x1b]0;title\a.kb", example("kb/AGE.kb")}},
       .exit_code = 99,
       .error = "kbbuild: \\x1B]0;title\\x07.kb: a knowledge base's name cannot hold",
       .not_under_wine = "Windows file names hold no control byte"},
      // Standard output and error on the files built: these are new files,
      // which take no console text.
      {.name = "KbbuildStandardStreamsOnItsFiles",
       .program = kKbbuild,
       .args = {"AGE.kb"},
       .files = {{"AGE.kb", example("kb/AGE.kb")}},
       .stdout_onto = "AGE.KBM",
       .stderr_onto = "AGE.RUL",
       .left = {exact("AGE.KBM", age_kbm()), exact("AGE.RUL", age_rul())}},
      {.name = "KbbuildDirectoryMissing",
       .program = kKbbuild,
       .args = {"K.kb", "none"},
       .files = {{"K.kb", example("kb/AGE.kb")}},
       .exit_code = 1,
       .error = "kbbuild: none/K.RUL: No such file or directory"},
      // A table kbinduce cannot learn from: the message names the row and
      // the column, and an old knowledge base of the name stays as it was.
      {.name = "KbinduceEmptyTable",
       .program = kKbinduce,
       .args = {"T.csv", "R"},
       .files = {{"T.csv", ""}},
       .exit_code = 99,
       .error = "kbinduce: T.csv: the table is empty",
       .left = {absent("T.KBM"), absent("T.RUL")}},
      {.name = "KbinduceQuoteLeftOpen",
       .program = kKbinduce,
       .args = {"T.csv", "R"},
       .files = {{"T.csv", "A,R\nx,p\n\"y,q\n"}, {"T.KBM", "old"}, {"T.RUL", "old"}},
       .exit_code = 99,
       .error = "kbinduce: T.csv: row 3, column 1: a quote is left open at the end of the line",
       .left = {exact("T.KBM", "old"), exact("T.RUL", "old")}},
      {.name = "KbinduceBinaryTable",
       .program = kKbinduce,
       .args = {"T.csv", "R"},
       .files = {{"T.csv", std::string("A,R\nx,p\n\0\xFF,q\n", 14)}},
       .exit_code = 99,
       .error = "kbinduce: T.csv: row 3, column 1: the byte \\x00 is not text",
       .left = {absent("T.KBM"), absent("T.RUL")}},
      {.name = "KbinduceShortRow",
       .program = kKbinduce,
       .args = {"T.csv", "R"},
       .files = {{"T.csv", "A,B,R\nx,1,p\ny,2\n"}},
       .exit_code = 99,
       .error = "kbinduce: T.csv: row 3: has 2 fields, the first line names 3",
       .left = {absent("T.KBM"), absent("T.RUL")}},
      {.name = "KbinduceResultNotAColumn",
       .program = kKbinduce,
       .args = {"T.csv", "S"},
       .files = {{"T.csv", "A,R\nx,p\n"}},
       .exit_code = 99,
       .error = "kbinduce: T.csv: \"S\" is not a column of the table",
       .left = {absent("T.KBM"), absent("T.RUL")}},
      {.name = "KbinduceMissingTable",
       .program = kKbinduce,
       .args = {"none.csv", "R"},
       .exit_code = 1,
       .error = "kbinduce: none.csv: No such file or directory",
       .left = {absent("none.KBM"), absent("none.RUL")}},
  };

  // The three translators on the example AGE, and what a whole run leaves.
  const struct {
    std::string program;
    // Answers on the command line what the program would otherwise ask: fendlo gets two yes-or-no
    // answers, fendmir one and fendwyn none. The text in `whole` belongs to exactly these answers.
    std::vector<std::string> args;
    // The name that the program makes from AGE and its own extension. The link and stream cases
    // aim at this file, so it has to match what the program really opens.
    std::string output;
    // Needed only where the run succeeds, in the cases with closed descriptors; the refused runs
    // compare the inputs instead.
    std::string whole;  // what a run leaves in it
  } translators[] = {{kFendlo, {"AGE", "y", "y"}, "AGE.C", age_c},
                     {kFendmir, {"AGE", "y"}, "AGE.PAS", age_pas},
                     {kFendwyn, {"AGE"}, "AGE.PRL", age_prl}};

  // An output that is an input under another name, a hard or a symbolic
  // link, is refused as an output that cannot be created; the input stays.
  const std::string disk_error = "ERROR:  disk error\npress any key...";
  // Three translators, two inputs and two kinds of link give twelve cases, with names like
  // fendloOutputHardLinkToKBM: the program without "bin/", the kind of link, and the input without
  // "AGE.".
  for (const auto& t : translators) {
    for (const std::string input : {"AGE.KBM", "AGE.RUL"}) {
      // A hard link is a second name of the same file, while a symbolic link only leads to it.
      // Resolving paths would catch the second and miss the first, so both kinds are tried.
      for (const bool hard : {true, false}) {
        // Both inputs are compared byte for byte after the run. Opening the output for writing
        // would already have emptied the input behind the link, so a refusal that comes too late
        // fails here as well.
        Fault f{.name = t.program.substr(4) + (hard ? "OutputHardLinkTo" : "OutputSymlinkTo") +
                        input.substr(4),
                .program = t.program,
                .args = t.args,
                .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
                .exit_code = 99,
                .says = {disk_error},
                .left = {exact("AGE.KBM", age_kbm()), exact("AGE.RUL", age_rul())}};
        (hard ? f.hard_links : f.links).push_back({t.output, input});
        // A copy goes into the table, taken after the link has been added; added later, the link
        // would be missing from the case.
        cases.push_back(f);
      }
    }
  }
  // Four cases for dbload, whose inputs are the data and the descriptor. The names use the part
  // before the dot, as in dbloadOutputSymlinkToFIELDS, because both inputs have the extension TXT
  // and would otherwise give the same name twice.
  for (const std::string input : {"DATA.TXT", "FIELDS.TXT"}) {
    for (const bool hard : {true, false}) {
      // dbload refuses in words of its own and at record 0, thus before the first record is
      // converted. The message gives the link's name, OUT.DBF, and not the input behind it.
      Fault f{.name = std::string("dbload") + (hard ? "OutputHardLinkTo" : "OutputSymlinkTo") +
                      input.substr(0, input.find('.')),
              .program = kDbload,
              .args = {"DATA.TXT", "FIELDS.TXT", "OUT.DBF"},
              .files = {{"DATA.TXT", "a\r\nb\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
              .exit_code = 99,
              .says = {"at record 0: can't create dBASE file: OUT.DBF\n"},
              .left = {exact("DATA.TXT", "a\r\nb\r\n"), exact("FIELDS.TXT", "B C 9\r\n")}};
      (hard ? f.hard_links : f.links).push_back({"OUT.DBF", input});
      cases.push_back(f);
    }
  }

  // Standard output or standard error on the output (through a link too)
  // is refused as an output that cannot be created: the console's text
  // never goes into the generated file.
  for (const auto& t : translators) {
    // The bare name, which starts the names of the three cases added for each translator: output,
    // output through a link, and error.
    const std::string program = t.program.substr(4);
    // The refusal itself is written to standard output, which here is the output file, so the text
    // is looked for inside that file and `says` stays empty. A program that opened its output all
    // the same would empty the file or mix its text with the console's.
    cases.push_back({.name = program + "StandardOutputOnItsOutput",
                     .program = t.program,
                     .args = t.args,
                     .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
                     .stdout_onto = t.output,
                     .exit_code = 99,
                     .left = {holds(t.output, disk_error), exact("AGE.RUL", age_rul())},
                     .not_under_wine = kWineStreamsWithoutIdentity});
    // console.txt leads to an output that does not exist yet. The shell follows the link when it
    // opens the stream and so creates the output; the program has to recognise the file although
    // the stream was opened under another name.
    cases.push_back({.name = program + "StandardOutputOnALinkToItsOutput",
                     .program = t.program,
                     .args = t.args,
                     .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
                     .links = {{"console.txt", t.output}},
                     .stdout_onto = "console.txt",
                     .exit_code = 99,
                     .left = {holds(t.output, disk_error)},
                     .not_under_wine = "Windows programs do not follow POSIX links"});
    // Standard output is still captured here, so `says` can check the refusal. `error` stays empty
    // because standard error goes into the file and not to the test; what the file then holds is
    // not checked.
    cases.push_back({.name = program + "StandardErrorOnItsOutput",
                     .program = t.program,
                     .args = t.args,
                     .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
                     .stderr_onto = t.output,
                     .exit_code = 99,
                     .says = {disk_error},
                     .left = {exact("AGE.KBM", age_kbm()), exact("AGE.RUL", age_rul())},
                     .not_under_wine = kWineStreamsWithoutIdentity});
  }
  // The second name comes without its extension: dbload has to complete it to OUT.DBF before it
  // compares the output with the stream, and its message shows the completed name in both cases.
  for (const std::string dbase_arg : {"OUT.DBF", "OUT"}) {
    // "OUT.DBF" gives a name that ends in NamedOUT. "OUT" has no dot: find() returns npos,
    // substr() then takes the whole word, and WithoutExtension is added to keep the two names
    // apart.
    cases.push_back({.name = "dbloadStandardOutputOnItsOutputNamed" +
                             dbase_arg.substr(0, dbase_arg.find('.')) +
                             (dbase_arg.find('.') == std::string::npos ? "WithoutExtension" : ""),
                     .program = kDbload,
                     .args = {"DATA.TXT", "FIELDS.TXT", dbase_arg},
                     .files = {{"DATA.TXT", "a\r\nb\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
                     .stdout_onto = "OUT.DBF",
                     .exit_code = 99,
                     .left = {holds("OUT.DBF", "at record 0: can't create dBASE file: OUT.DBF\n")},
                     .not_under_wine = kWineStreamsWithoutIdentity});
  }
  // The shell creates OUT.DBF empty, and empty it must stay: once the output is refused, neither a
  // header nor console text may reach it.
  cases.push_back({.name = "dbloadStandardErrorOnItsOutput",
                   .program = kDbload,
                   .args = {"DATA.TXT", "FIELDS.TXT", "OUT.DBF"},
                   .files = {{"DATA.TXT", "a\r\nb\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
                   .stderr_onto = "OUT.DBF",
                   .exit_code = 99,
                   .says = {"at record 0: can't create dBASE file: OUT.DBF\n"},
                   .left = {exact("OUT.DBF", "")},
                   .not_under_wine = kWineStreamsWithoutIdentity});

  // Long names are used whole, on the command line and at a prompt.
  const std::string long_data = std::string(126, 'd') + ".TXT";
  // What a finished run over the lines a and b leaves: a count of 2, two records of a blank mark
  // and nine characters, padded with blanks as the lines are shorter than the field, and the
  // closing 0x1A. That is 65 + 2 * 10 + 1 = 86 bytes.
  const std::string two_records =
      dbf_header_one_field('C', 9, 2) + " a        " + " b        " + "\x1a";
  // The name has 126 letters and ".TXT". Cut short anywhere, it would name a file that was not
  // laid down, and the run would stop instead of writing two records.
  cases.push_back({.name = "DataFileNameOf130Characters",
                   .program = kDbload,
                   .args = {long_data, "FIELDS.TXT", "OUT"},
                   .files = {{long_data, "a\r\nb\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
                   .says = {"2 records written to OUT.DBF\n"},
                   .left = {exact("OUT.DBF", two_records)}});
  // The same name typed: without arguments dbload asks for the ascii file, the descriptor file and
  // the dBASE file in this order, and each line of the input answers one prompt.
  cases.push_back({.name = "DataFileNameOf130CharactersTyped",
                   .program = kDbload,
                   .files = {{long_data, "a\r\nb\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
                   .input = long_data + "\nFIELDS.TXT\nOUT\n",
                   .says = {"2 records written to OUT.DBF\n"},
                   .left = {exact("OUT.DBF", two_records)}});
  // With its extension the file name has 214 characters, still below the 255 that common file
  // systems allow for a single name.
  const std::string long_kbname = std::string(210, 'k');
  // The output must carry the whole name. The absent() entry rules out the other outcome, an
  // output under a name cut to its first 200 characters.
  cases.push_back(
      {.name = "KbnameOf210Characters",
       .program = kFendwyn,
       .files = {{long_kbname + ".KBM", age_kbm()}, {long_kbname + ".RUL", age_rul()}},
       .input = long_kbname + "\n",
       .left = {non_empty(long_kbname + ".PRL"), absent(long_kbname.substr(0, 200) + ".PRL")}});

  // Started with descriptors 0, 1 and 2 closed, a program still writes its
  // files as it should: none of them takes the place of the console.
  for (const auto& t : translators) {
    // On POSIX systems open() gives the lowest free descriptor, so with 0, 1 and 2 closed the
    // first files a program opens could become its standard streams and receive console text.
    // Hence the output must equal the whole expected text. The rule file is compared too, since an
    // input could land on a stream's place just as well.
    cases.push_back({.name = t.program.substr(4) + "WithoutStandardDescriptors",
                     .program = t.program,
                     .args = t.args,
                     .files = {{"AGE.KBM", age_kbm()}, {"AGE.RUL", age_rul()}},
                     .close_all = true,
                     .left = {exact(t.output, t.whole), exact("AGE.RUL", age_rul())},
                     .not_under_wine = kWineTakesClosedDescriptors});
  }
  // Two inputs and one output are opened here, enough to fill the three free places. DATA.TXT must
  // stay as it was, and OUT.DBF hold the two records and no banner.
  cases.push_back({.name = "DbloadWithoutStandardDescriptors",
                   .program = kDbload,
                   .args = {"DATA.TXT", "FIELDS.TXT", "OUT"},
                   .files = {{"DATA.TXT", "a\r\nb\r\n"}, {"FIELDS.TXT", "B C 9\r\n"}},
                   .close_all = true,
                   .left = {exact("OUT.DBF", two_records), exact("DATA.TXT", "a\r\nb\r\n")},
                   .not_under_wine = kWineTakesClosedDescriptors});
  // Exit code 1 is the point of this case. The help text holds an Esc: if the help file landed on
  // descriptor 0, that byte would be read as a key and the run would end with 0. Without a
  // keyboard the viewer has to fail instead, and the help file must be unchanged.
  cases.push_back({.name = "GlimpaneWithoutStandardDescriptors",
                   .program = kGlimpane,
                   .args = {"HELP.HLP", "A"},
                   .files = {{"HELP.HLP", "#A\r\ntext \x1b\r\n"}},
                   .close_all = true,
                   .exit_code = 1,
                   .left = {exact("HELP.HLP", "#A\r\ntext \x1b\r\n")},
                   .not_under_wine = kWineTakesClosedDescriptors});
  return cases;
}

// Standard output with every CR LF read as LF, and the terminal's control
// sequences of the help viewer left as they are.
std::string lines_of(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a carriage return directly before a line feed is dropped: "a\r\nb\r" becomes "a\nb\r".
    // The length is tested first, so that a carriage return at the very end is kept and nothing is
    // read behind it.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Test names show the case's name, not its bytes.
void PrintTo(const Fault& c, std::ostream* os) {
  *os << c.name;
}

// The fixture adds nothing but the parameter type; the setup stands in the test's body, behind the
// decision to skip.
class Faults : public testing::TestWithParam<Fault> {};

// Runs one case in a fresh temporary directory: the files are laid down, the program is started
// once, and then signal, exit code, standard output, standard error and disk are checked. The
// checks use EXPECT and not ASSERT, so a single run reports whatever differs in any of them.
TEST_P(Faults, ReportedAsDocumented) {
  const Fault& f = GetParam();
  // Both conditions are needed: a case with a reason still runs in full on native programs, and
  // one without a reason runs under Wine too.
  if (testkit::windows_programs() && !f.not_under_wine.empty()) GTEST_SKIP() << f.not_under_wine;
  testkit::TempDir dir;
  // Files come before links because a hard link needs its target. The filesystem calls below throw
  // when they fail, which fails the test before the program is started on an incomplete setup.
  for (const auto& [name, bytes] : f.files) testkit::write_file(dir.path() / name, bytes);
  for (const auto& name : f.directories) fs::create_directory(dir.path() / name);
  // The target is stored as written. A bare name is looked up in the link's own folder, thus
  // inside the temporary directory, while /dev/full is absolute. The target need not exist.
  for (const auto& [name, target] : f.links) fs::create_symlink(target, dir.path() / name);
  // A hard link's target is resolved at once and against the test's own working directory, so it
  // needs the temporary directory in front, unlike a symbolic link's.
  for (const auto& [name, target] : f.hard_links)
    fs::create_hard_link(dir.path() / target, dir.path() / name);

  testkit::ProgramRun run;
  run.program = testkit::built_program(f.program);
  run.args = f.args;
  // A shell is used only when a stream has to be closed or redirected. With sh -c the first word
  // after the command becomes $0 and the rest "$@", so the list turns into -c, the command, the
  // program and its arguments. For KbbuildStandardStreamsOnItsFiles the command is exec "$0" "$@"
  // >'AGE.KBM' 2>'AGE.RUL'. Thanks to exec, the signal and exit code seen are the program's own
  // and not the shell's.
  if (f.close_stdin || f.stdout_full || f.close_all || !f.stdout_onto.empty() ||
      !f.stderr_onto.empty()) {
    // The shell sets the streams up and then becomes the program.
    run.args.insert(
        run.args.begin(),
        {"-c",
         std::string("exec \"$0\" \"$@\"") + (f.close_stdin ? " <&-" : "") +
             (f.stdout_full ? " >/dev/full" : "") + (f.close_all ? " <&- >&- 2>&-" : "") +
             (f.stdout_onto.empty() ? "" : " >'" + f.stdout_onto + "'") +
             (f.stderr_onto.empty() ? "" : " 2>'" + f.stderr_onto + "'"),
         run.program});
    // Set only now, because the list just built needs the program's own path from this member.
    run.program = "/bin/sh";
  }
  // Where close_stdin or close_all is set, the shell closes the stream again, and the program sees
  // nothing of what is passed here.
  run.input = f.input;
  // Arguments, redirections and expected names in the cases are relative, so the program must
  // start inside the directory just filled.
  run.directory = dir.path();
  // Sets a bound for a program that would wait for ever, for instance for a key that never comes.
  run.timeout_seconds = 60;
  const testkit::ProgramResult r = testkit::run_program(run);

  // A crash shows as the signal that ended the program. Zero means that it ended by itself, which
  // gives the exit code its meaning.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, f.exit_code) << r.out << r.err;
  const std::string out = lines_of(r.out);
  std::size_t at = 0;
  for (const std::string& text : f.says) {
    // Each search starts where the last text found ended, so the order counts and the same
    // characters cannot serve twice. Splitting a text allows for bytes in between: the viewer's
    // label error is given as "ERROR: n" and "o paragraph with specified label" because it wraps
    // there.
    const std::size_t found = out.find(text, at);
    EXPECT_NE(found, std::string::npos) << "missing \"" << text << "\" in:\n" << out.substr(at);
    // A missing text leaves the position where it was, so the texts after it are still looked for
    // and reported on their own.
    if (found != std::string::npos) at = found + text.size();
  }
  // The translators' warnings of names that do not compile (AGE has the
  // factor AGE; names read beyond the file) are no fault.
  std::string err;
  // Goes through standard error line by line. For an empty text the loop is not entered, so size()
  // - 1 cannot wrap round.
  for (std::size_t line = 0; line < r.err.size();) {
    // One past the line feed, or the end of the text when the last line has none: find() then
    // gives npos, and size() - 1 is the smaller of the two. For "ab\nc" the ends are 3 and 4.
    const std::size_t end = std::min(r.err.find('\n', line), r.err.size() - 1) + 1;
    const std::string text = r.err.substr(line, end - line);
    // Drops the whole line, so a warning counts neither against an empty `error` nor towards
    // `error_lines`. The colons and blanks belong to the mark: a message that merely contains the
    // word is kept.
    if (text.find(": warning: ") == std::string::npos) err += text;
    line = end;
  }
  if (f.error.empty()) {
    EXPECT_EQ(err, "");
  } else {
    // Wine gives a process started with standard input closed a handle that
    // fails for another reason; that it fails is what counts there.
    const std::string error = testkit::windows_programs() && f.close_stdin
                                  ? f.error.substr(0, f.error.find(':'))
                                  : f.error;
    // A part of the message is enough, so cases can leave out its end, such as the system's own
    // description of a failure. Under Wine with standard input closed only the words before the
    // first colon are asked for, or the whole text when it has no colon.
    EXPECT_NE(err.find(error), std::string::npos) << err;
    // Catches a message that is printed twice or followed by more text. KbbuildFaultLeavesNoFiles
    // expects three lines: the message, the faulty line of the description and the caret under its
    // column.
    EXPECT_EQ(static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n')), f.error_lines)
        << err;
    EXPECT_EQ(err.back(), '\n') << err;
  }
  // Only the names listed are examined; other files that the run leaves in the directory do not
  // fail the case.
  for (const Left& left : f.left) {
    const fs::path path = dir.path() / left.name;
    switch (left.kind) {
      case Left::kAbsent:
        // exists() follows links, so a link whose target is missing counts as absent too.
        EXPECT_FALSE(fs::exists(path)) << left.name;
        break;
      case Left::kDirectory:
        EXPECT_TRUE(fs::is_directory(path)) << left.name;
        break;
      case Left::kNonEmpty:
        // Turns down a directory or a device that stands under the file's name, which a look at
        // the content alone would not tell apart clearly.
        EXPECT_TRUE(fs::is_regular_file(path)) << left.name;
        EXPECT_FALSE(testkit::read_file(path).empty()) << left.name;
        break;
      case Left::kExact:
        EXPECT_TRUE(fs::is_regular_file(path)) << left.name;
        // Written as a condition and not with EXPECT_EQ, so that a failure prints only the file's
        // content, under its name. Line ends count here: unlike standard output, the bytes do not
        // pass through lines_of().
        EXPECT_TRUE(testkit::read_file(path) == left.bytes) << left.name << " holds:\n"
                                                            << testkit::read_file(path);
        break;
      case Left::kPrefix:
        // Utf8DataOfInvalidBytes relies on this: the header with count 0 and the first record are
        // fixed, and whatever follows them is left open.
        EXPECT_TRUE(testkit::read_file(path).starts_with(left.bytes)) << left.name;
        break;
      case Left::kHolds:
        // Console text in a file is read the way captured standard output is, so one expected
        // string such as disk_error serves in both places.
        EXPECT_NE(lines_of(testkit::read_file(path)).find(left.bytes), std::string::npos)
            << left.name << " holds:\n"
            << testkit::read_file(path);
        break;
    }
  }
}

// The case's name completes the test's, as in
// BadInput/Faults.ReportedAsDocumented/EmptyMasterFile, and can be given to --gtest_filter to run
// that case alone. googletest refuses a name that occurs twice, so a new case needs one of its
// own.
INSTANTIATE_TEST_SUITE_P(BadInput, Faults, testing::ValuesIn(faults()),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

}  // namespace

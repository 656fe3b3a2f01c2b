/*
 * Checks the reader against dbload's example file, first as it stands and then with single bytes
 * changed or the end cut off. Two tables hold the damage: one for faults met among the records,
 * where the records before them must still be read, and one for faults that from_bytes must
 * already refuse in the header. Each case works on its own copy of the bytes.
 */
#include "dbconvert/dbf_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace dbconvert {
namespace {

// dbload's example: 6 fields, 5 records of 55 bytes after a header of 225.
std::string stock() {
  return testkit::read_file(testkit::source_file("examples/dbload/STOCK_COMMA.DBF"));
}

// Collects what is left in the reader. next_record refills the same vector, so a copy is kept for
// each record.
std::vector<std::vector<std::string>> records_of(DbfReader& reader) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> values;
  while (reader.next_record(values)) records.push_back(values);
  return records;
}

TEST(DbfReader, ReadsTheFileDbloadWrote) {
  const auto reader = DbfReader::open(testkit::source_file("examples/dbload/STOCK_COMMA.DBF"));
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->fields().size(), 6u);
  EXPECT_EQ(reader->fields()[0].name, "PART_NO");
  EXPECT_EQ(reader->fields()[2].type, 'N');
  EXPECT_EQ(reader->fields()[2].width, 8u);
  EXPECT_EQ(reader->fields()[2].decimals, 2u);
  EXPECT_EQ(reader->record_count(), 5u);
  const auto records = records_of(*reader);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0], (std::vector<std::string>{"A-1001", "Hex bolt, M8 x 40", "0.35", "1200",
                                                  "19870302", "T"}));
  // No record of the example is deleted, so the number of the last one equals the count.
  EXPECT_EQ(reader->record_number(), 5u);
  EXPECT_FALSE(DbfReader::open("no such file.DBF"));
}

struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
  std::size_t records;  // read before the end or the fault
  bool fault;
};

// Record n, counted from 0, has its deletion flag at 225 + 55 * n. An end mark at 225 + 2 * 55 =
// 335 therefore leaves two records, and byte 4 is the low byte of the header's count. Cutting at
// 225 + 3 * 55 = 390 ends cleanly after three records, while ten bytes more leave a piece of the
// fourth, which is a fault.
const Damage kDamages[] = {
    {"None", [](std::string&) {}, 5, false},
    {"DeletedRecordPassedOver", [](std::string& b) { b[225] = '*'; }, 4, false},
    {"EndMarkEarly", [](std::string& b) { b[225 + 2 * 55] = 0x1A; }, 2, false},
    {"CountBelowTheRecords", [](std::string& b) { b[4] = 3; }, 3, false},
    {"FileEndsBeforeTheCount", [](std::string& b) { b.resize(225 + 3 * 55); }, 3, false},
    {"RecordCutOff", [](std::string& b) { b.resize(225 + 3 * 55 + 10); }, 3, true},
};

class Damaged : public testing::TestWithParam<Damage> {};

TEST_P(Damaged, ReadsWhatStands) {
  std::string bytes = stock();
  GetParam().apply(bytes);
  // Stands outside the try block because these changes all leave a header that is accepted; an
  // exception here would fail the test.
  const auto reader = DbfReader::from_bytes(bytes);
  std::vector<std::string> values;
  std::size_t read = 0;
  bool fault = false;
  try {
    while (reader->next_record(values)) ++read;
  } catch (const DbfFormatError&) {
    fault = true;
  }
  // The count is compared after a fault too: the records before a cut must have been delivered.
  EXPECT_EQ(read, GetParam().records);
  EXPECT_EQ(fault, GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Table, Damaged, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadHeader {
  const char* name;
  std::function<void(std::string&)> apply;
  std::string message;
};

// The cut at 100 falls 4 bytes into the third descriptor, which starts at 32 + 2 * 32 = 96. With a
// header length of 64 the first descriptor just fits and the second, ending at 96, runs past it.
// Byte 10 lowers the record length from 55 to 54, and a terminator at byte 32 ends the list before
// its first field.
const BadHeader kBadHeaders[] = {
    {"Short", [](std::string& b) { b.resize(20); }, "the file is shorter than a dBASE header"},
    {"NotVersion3", [](std::string& b) { b[0] = 4; },
     "the file is not a dBASE III file (its first byte is not 3 or 0x83)"},
    {"NoTerminator", [](std::string& b) { b.resize(100); },
     "the header ends inside a field descriptor"},
    {"RecordLength", [](std::string& b) { b[10] = 54; },
     "the record length 54 is not the fields' widths and the deletion flag, 55"},
    {"HeaderLength", [](std::string& b) { b[8] = 64; },
     "the field descriptors run past the header length 64"},
    {"NoField", [](std::string& b) { b[32] = 0x0D; }, "the header describes no field"},
};

class BadHeaders : public testing::TestWithParam<BadHeader> {};

TEST_P(BadHeaders, AreFormatErrors) {
  std::string bytes = stock();
  GetParam().apply(bytes);
  try {
    // The header is read during this call, so the fault has to come without any record being asked
    // for.
    DbfReader::from_bytes(bytes);
    FAIL() << "no fault";
  } catch (const DbfFormatError& e) {
    // The expected message is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadHeaders, testing::ValuesIn(kBadHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dbconvert

/*
 * Checks the header layout byte by byte in memory, then the writer through the files it leaves on
 * disk. Small helpers build field tables and binary strings, and a shared three-field table gives
 * the sizes that the expected offsets rest on: a header of 129 bytes and records of 20. The writer
 * tests follow the order that a conversion uses: header, records, end mark, count, close. The last
 * two cover a device that refuses writes and a path that cannot be created.
 */
#include "dbconvert/dbf_writer.h"

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace dbconvert {
namespace {

// Widths are added to the length that an empty table starts with: 10 + 8 + 1 = 19, and the
// expected 20 includes the blank that leads each record.
FieldTable table_of(std::initializer_list<FieldDefinition> fields) {
  FieldTable table;
  for (const FieldDefinition& field : fields) {
    table.fields[static_cast<std::size_t>(table.field_count++)] = field;
    table.record_length += field.width;
  }
  return table;
}

// Copies the name without a terminating NUL and without a length check, so the name must fit the
// area and the bytes after it must already be zero.
FieldDefinition field(std::string_view name, char type, int width, int decimals = 0) {
  FieldDefinition f;
  name.copy(f.name.data(), name.size());
  f.type = type;
  f.width = static_cast<std::uint8_t>(width);
  f.decimals = static_cast<std::uint8_t>(decimals);
  return f;
}

// Appends value by value, so zero bytes stay in the string instead of ending it.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s += static_cast<char>(v);
  return s;
}

const FieldTable kThreeFields =
    table_of({field("NAME", 'C', 10), field("PRICE", 'N', 8, 2), field("OK", 'L', 1)});

TEST(DbfHeader, LaysOutTheFileHeaderDescriptorsAndTerminator) {
  HeaderImage image;
  // Starts from a non-zero pattern, so a byte that the layout failed to clear would show.
  image.fill(0xEE);
  fill_header_image(image, kThreeFields, 0x01020304);
  EXPECT_EQ(header_length(kThreeFields), 129u);
  const std::string head(reinterpret_cast<const char*>(image.data()), 129);
  EXPECT_EQ(head.substr(0, 32),
            bytes({3, 80, 1, 1, 4, 3, 2, 1, 129, 0, 20, 0}) + std::string(20, '\0'));
  // A descriptor is 11 bytes of name, the type, 4 zeros, width, decimals and 14 zeros: 32 in all.
  EXPECT_EQ(head.substr(32, 32), "NAME" + std::string(7, '\0') + "C" + std::string(4, '\0') +
                                     bytes({10, 0}) + std::string(14, '\0'));
  EXPECT_EQ(head.substr(64, 32), "PRICE" + std::string(6, '\0') + "N" + std::string(4, '\0') +
                                     bytes({8, 2}) + std::string(14, '\0'));
  EXPECT_EQ(head.substr(96, 32), "OK" + std::string(9, '\0') + "L" + std::string(4, '\0') +
                                     bytes({1, 0}) + std::string(14, '\0'));
  EXPECT_EQ(head[128], '\x0d');
  for (std::size_t i = 129; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << i;
}

TEST(DbfHeader, TheCodePageByteIsTheOnlyOneThatTheMarkChanges) {
  HeaderImage plain;
  HeaderImage marked;
  fill_header_image(plain, kThreeFields, 2);
  fill_header_image(marked, kThreeFields, 2, kCodePage437);
  EXPECT_EQ(plain[29], 0);
  EXPECT_EQ(marked[29], 1);
  // With the one differing byte put back, comparing the whole images proves that the others agree.
  marked[29] = 0;
  EXPECT_EQ(plain, marked);
}

TEST(DbfHeader, ATenCharacterNameKeepsItsNul) {
  FieldDefinition f = field("ABCDEFGHIJ", 'C', 1);
  f.name[10] = 'X';  // not a valid definition; the header must still end the name
  HeaderImage image;
  fill_header_image(image, table_of({f}), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[32]), 11), "ABCDEFGHIJ" + bytes({0}));
}

// The largest table fills the image exactly: 32 * 129 + 1 = 4129, with the terminator at index
// 4128. The record length of 32641 still fits its two bytes.
TEST(DbfHeader, HoldsAll128Fields) {
  FieldTable table;
  for (int i = 0; i < 128; ++i) table.fields[static_cast<std::size_t>(i)] = field("F", 'C', 255);
  table.field_count = 128;
  table.record_length = 1 + 128 * 255;
  HeaderImage image;
  fill_header_image(image, table, 0);
  EXPECT_EQ(header_length(table), kHeaderImageSize);
  EXPECT_EQ(image[8] | image[9] << 8, 4129);
  EXPECT_EQ(image[10] | image[11] << 8, 32641);
  EXPECT_EQ(image[4128], 0x0d);
}

TEST(DbfWriter, WritesHeaderRecordsEndMarkAndCount) {
  testkit::TempDir dir;
  auto writer = DbfWriter::create(dir.file("OUT.DBF"));
  ASSERT_NE(writer, nullptr);
  writer->write_header(kThreeFields);
  // A leading blank, then each value padded to its field's width: 1 + 10 + 8 + 1 = 20.
  const std::string first = " Apple     1.25    T";
  const std::string second = " Pear      0.5     F";
  writer->write_record(first);
  writer->write_record(second);
  writer->write_end_mark();
  writer->patch_record_count(2);
  writer->close();
  EXPECT_FALSE(writer->failed());
  EXPECT_EQ(writer->header_record_count(), 2u);
  const std::string file = testkit::read_file(dir.file("OUT.DBF"));
  // 129 bytes of header, two records of 20 and the end mark, which is therefore at index 169.
  ASSERT_EQ(file.size(), 170u);
  EXPECT_EQ(file.substr(4, 4), bytes({2, 0, 0, 0}));
  EXPECT_EQ(file.substr(129, 20), first);
  EXPECT_EQ(file.substr(149, 20), second);
  EXPECT_EQ(file[169], '\x1a');
}

TEST(DbfWriter, ManyRecordsGoOutInBlocks) {
  testkit::TempDir dir;
  auto writer = DbfWriter::create(dir.file("OUT.DBF"));
  const FieldTable table = table_of({field("N", 'N', 6)});
  writer->write_header(table);
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    std::string record = " " + std::to_string(i);
    // One blank and a field of width 6; the longest number, 99999, still leaves a blank at the
    // end.
    record.resize(7, ' ');
    writer->write_record(record);
    expected += record;
  }
  writer->write_end_mark();
  writer->patch_record_count(100000);
  writer->close();
  const std::string file = testkit::read_file(dir.file("OUT.DBF"));
  EXPECT_EQ(file.substr(4, 4), bytes({0xa0, 0x86, 0x01, 0}));
  // One field makes a header of 65 bytes. Comparing all that follows would show a byte lost or
  // repeated where one block ends and the next begins.
  EXPECT_EQ(file.substr(65), expected + "\x1a");
}

TEST(DbfWriter, AFullDiskIsAFailure) {
  // This Linux device opens normally but refuses every write for lack of space. The failure shows
  // at once because the header does not wait in the buffer.
  auto writer = DbfWriter::create("/dev/full");
  ASSERT_NE(writer, nullptr);
  EXPECT_FALSE(writer->failed());
  writer->write_header(kThreeFields);
  EXPECT_TRUE(writer->failed());
}

TEST(DbfWriter, CannotCreateInAMissingDirectory) {
  testkit::TempDir dir;
  EXPECT_EQ(DbfWriter::create(dir.file("none/OUT.DBF")), nullptr);
}

}  // namespace
}  // namespace dbconvert

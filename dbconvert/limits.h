// Sizes and limits of the converter, in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dbconvert {

// Counted strings: a descriptor line, a token and a file name keep at most
// this many characters; a value of the ASCII file at most kMaxValueLength.
inline constexpr std::size_t kMaxLineLength = 120;
inline constexpr std::size_t kMaxValueLength = 255;
// Each of the two texts of an error report is cut here.
inline constexpr std::size_t kMaxReportText = 120;

// The field table holds this many field definitions; a field name keeps at
// most kMaxNameLength characters in an area of kNameAreaSize bytes whose
// last byte is always NUL.
inline constexpr int kMaxFields = 128;
inline constexpr std::size_t kMaxNameLength = 10;
inline constexpr std::size_t kNameAreaSize = 11;
// Widths and decimal counts are stored in one byte each.
inline constexpr std::uint32_t kMaxWidth = 255;
inline constexpr std::uint32_t kMaxDecimals = 255;
// A width or decimal token that converts to more than this is no number.
inline constexpr std::uint64_t kMaxTokenNumber = 2147483647;

// The record image: byte 0 is the deletion flag, the fields follow. The
// largest record (128 fields of 255 bytes, plus the flag, plus the two
// line-end bytes of the fixed-width form) fits with room to spare.
inline constexpr std::size_t kRecordImageSize = 32768;
// Values are copied in steps of this many bytes, which may run past a
// field's end (into the next field, written after it, or past the record).
inline constexpr std::size_t kCopyStep = 16;
static_assert(1 + kMaxFields * kMaxWidth + 2 + kCopyStep <= kRecordImageSize);

// dBASE header: a 32-byte file header, one 32-byte descriptor per field
// and the terminator byte.
inline constexpr std::size_t kFileHeaderSize = 32;
inline constexpr std::size_t kFieldDescriptorSize = 32;
inline constexpr std::size_t kHeaderImageSize =
    kFileHeaderSize + kMaxFields * kFieldDescriptorSize + 1;
static_assert(kHeaderImageSize == 4129);
// Offsets in the file header and in a field descriptor, which every reader
// and writer of a dBASE file uses: the record count (4 bytes), the header's
// length and a record's length (2 bytes each), the code-page mark; a
// field's type, width and decimals.
inline constexpr std::size_t kRecordCountAt = 4;
inline constexpr std::size_t kHeaderLengthAt = 8;
inline constexpr std::size_t kRecordLengthAt = 10;
inline constexpr std::size_t kCodePageAt = 29;
inline constexpr std::size_t kTypeAt = 11;
inline constexpr std::size_t kWidthAt = 16;
inline constexpr std::size_t kDecimalsAt = 17;
// The byte after the last field descriptor, the byte after the last record,
// and a deleted record's flag.
inline constexpr unsigned char kHeaderTerminator = 0x0D;
inline constexpr unsigned char kDbfEndMark = 0x1A;
inline constexpr char kDeletedFlag = '*';

// The record count of a dBASE file is a 32-bit number.
inline constexpr std::uint64_t kMaxRecords = 0xFFFFFFFFu;

// Bytes read from the ASCII file, and written to the dBASE file, per system call.
inline constexpr std::size_t kReadBlock = 1 << 18;
inline constexpr std::size_t kWriteBlock = 1 << 18;

// The byte order mark that may open a UTF-8 file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Special bytes of the ASCII file.
inline constexpr unsigned char kEndOfFile = 26;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kQuote = '"';
inline constexpr unsigned char kComma = ',';
inline constexpr unsigned char kBlank = ' ';

}  // namespace dbconvert

// Layout of the knowledge-base files and the limits of the reader, in one
// place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kbread {

// Master file (.KBM): no byte beyond this many is read.
inline constexpr std::size_t kMasterImageSize = 60001;

// Header fields: byte offsets of 16-bit little-endian words, and of the
// table of value counts (one byte per factor 0 to 31).
inline constexpr std::size_t kResultFactorOffset = 24;
inline constexpr std::size_t kValueCountsOffset = 60;
inline constexpr int kValueCountEntries = 32;
inline constexpr std::size_t kNamesSizeOffset = 96;
inline constexpr std::size_t kTextSizeOffset = 102;
inline constexpr std::size_t kNamesOffsetOffset = 104;
inline constexpr std::size_t kTextOffsetOffset = 110;
// What a writer puts into the first bytes, which no reader looks at.
inline constexpr std::string_view kMasterSignature = "KB MASTER   ";
// A writer's names area starts right after the header, its text area
// right after the names area.
inline constexpr std::size_t kHeaderSize = 128;

// Stores a 16-bit little-endian word, as the header's fields are held.
inline void put_word(std::string& bytes, std::size_t offset, std::size_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// At most one factor a value count (the result factor included), and at
// most as many values as a count's byte holds.
inline constexpr std::size_t kMaxFactors = kValueCountEntries;
inline constexpr std::size_t kMaxValues = 255;

// Every name of the names area fills a field of this many bytes.
inline constexpr std::size_t kNameLength = 12;
// A factor's entry in the names area: its own name's field, then one
// field for each of its values (value v's at the entry's offset plus
// kNameLength * v); the next factor's entry follows at once.
constexpr std::size_t entry_size(std::size_t value_count) {
  return kNameLength * (value_count + 1);
}
constexpr long value_field(long entry_offset, int value) {
  return entry_offset + static_cast<long>(kNameLength) * value;
}
// Marks of the text area.
inline constexpr int kTextLineEnd = 13;
inline constexpr int kTextBlockEnd = 255;
inline constexpr int kEmbeddedCodeStart = 96;  // backquote

// Rule file (.RUL): lines, console answers and messages are cut here.
inline constexpr std::size_t kMaxLineLength = 200;
inline constexpr std::size_t kMaxMessageLength = 200;
// Rule lines 1 to 3 are the heading; line 4 is the root question.
inline constexpr int kHeadingLines = 3;
// Start positions of parse_question (positions count from 1).
inline constexpr int kRootQuestionStart = 1;
inline constexpr int kQuestionStart = 6;
// The byte that, followed by a colon, marks a single-branch node (the
// code page 437 corner), besides a blank followed by a colon.
inline constexpr unsigned char kCornerMark = 192;

// Questions nested deeper than this stop the run: the walks recurse once a
// level, and the stack must never run out.
inline constexpr int kMaxNesting = 1000;

// Where a threshold is looked for on a numeric test line: its first
// character at positions 6 to search_last, its characters up to
// collect_last included. Each translator has its own limits.
struct ThresholdLimits {
  int search_first;
  int search_last;
  int collect_last;
};
inline constexpr ThresholdLimits kCThresholdLimits{6, 149, 150};
inline constexpr ThresholdLimits kPascalThresholdLimits{6, 149, 120};
inline constexpr ThresholdLimits kRuleThresholdLimits{6, 119, 120};

}  // namespace kbread

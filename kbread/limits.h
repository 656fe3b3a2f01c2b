// Layout of the knowledge-base files and the limits of the reader, in one
// place.
#pragma once

#include <cstddef>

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

// Every name of the names area fills a field of this many bytes.
inline constexpr std::size_t kNameLength = 12;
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

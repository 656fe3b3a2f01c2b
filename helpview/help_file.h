// The help file: lines of text, some of them label lines that name the
// paragraph that follows them.
//
//   help file  = { line } ;
//   label line = "#" label [ "#" comment ] ;   (the label: blanks around it
//                                               dropped, a to z in upper case)
//   paragraph  = the lines after a label line, up to the next label line or
//                the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"

namespace helpview {

// Of a longer line (and of a label given on the command line) only this
// many characters count.
inline constexpr std::size_t kMaxLineLength = 200;

inline constexpr char kLabelMarker = '#';
// The marker while the whole-file label is in force: lines beginning with
// it end the paragraph, and "#" lines are plain text.
inline constexpr char kWholeFileMarker = static_cast<char>(250);
// The label that stands for the whole file.
inline constexpr std::string_view kWholeFileLabel = "0";

// Removes trailing blanks, then leading blanks, then turns a to z into A to
// Z; every other character stays as it is.
std::string trim_upper(std::string_view text);

// A line whose first character is the marker. An empty line never is.
bool is_label_line(std::string_view line, char marker);

// The label of a label line (one that begins with "#"): the text after the
// marker, cut before a "#" at its second position or later, through
// trim_upper. "##X" carries "#X".
std::string label_of(std::string_view label_line);

// Where a help file's lines come from: a file read as it goes, or a pipe
// (see piped_text.h). Lines are cut to `max_length` characters, empty past
// the end; a place that position() gives (before a line) can be sought
// again.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual std::string read_line(std::size_t max_length) = 0;
  // True when no line is left.
  virtual bool at_end() = 0;
  virtual std::uint64_t position() const = 0;
  virtual void seek(std::uint64_t place) = 0;
  // For a source that can make its reader wait: called while it does
  // (see PipedText::set_waiting).
  virtual void set_waiting(std::function<void()> /*waiting*/) {}
};

// The lines of a text file reader (a regular file, or text in memory).
std::unique_ptr<LineSource> lines_of(std::unique_ptr<console::TextFileReader> reader);

// A help file read line by line, which remembers where lines start, so
// that going back to a line costs about as much as reading a page. Past a
// bound, fewer starts are kept, further apart, so that memory stays small
// for any file; going back then reads up to that many lines apart.
class HelpFile {
 public:
  // At most this many line starts are kept (8 bytes each).
  static constexpr std::size_t kMaxStarts = std::size_t{1} << 19;

  // `max_starts` is kMaxStarts but for tests.
  explicit HelpFile(std::unique_ptr<LineSource> source, std::size_t max_starts = kMaxStarts);
  explicit HelpFile(std::unique_ptr<console::TextFileReader> reader)
      : HelpFile(lines_of(std::move(reader))) {}

  // Back to the first line.
  void rewind();
  // The next line, cut to kMaxLineLength characters; empty past the end.
  std::string read_line();
  // True when no line is left.
  bool at_end() { return source_->at_end(); }

  // Reads lines 1 to `number` as rewinding and reading them one after the
  // other would, stopping early at the end of the file; `line` is the last
  // line read (untouched when none is). Returns how many lines that reads:
  // `number`, or fewer when the file has fewer.
  std::uint64_t read_through(std::uint64_t number, std::string& line);

  // See LineSource::set_waiting.
  void set_waiting(std::function<void()> waiting) { source_->set_waiting(std::move(waiting)); }

 private:
  // Keeps every other start, twice as far apart.
  void thin_starts();

  std::unique_ptr<LineSource> source_;
  std::size_t max_starts_;
  std::uint64_t lines_read_ = 0;  // since the start of the file
  // One remembered start for every this many lines.
  std::uint64_t stride_ = 32;
  // starts_[k]: the offset of line k * stride_ + 1, for the lines reached.
  std::vector<std::uint64_t> starts_;
};

// Searches the help file from its start for the first label line that
// carries `label`, and gives the number of the line after it (the
// paragraph's first line); nullopt when no label line carries it.
std::optional<std::uint64_t> find_paragraph(HelpFile& file, std::string_view label);

}  // namespace helpview

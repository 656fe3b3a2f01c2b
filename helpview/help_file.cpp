#include "helpview/help_file.h"

#include <algorithm>

namespace helpview {

std::string trim_upper(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  text = text.substr(0, end + 1);
  text.remove_prefix(text.find_first_not_of(' '));
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool is_label_line(std::string_view line, char marker) {
  return !line.empty() && line.front() == marker;
}

std::string label_of(std::string_view label_line) {
  std::string_view rest = label_line.substr(1);
  const std::size_t comment = rest.find(kLabelMarker, 1);
  if (comment != std::string_view::npos) rest = rest.substr(0, comment);
  return trim_upper(rest);
}

namespace {

class ReaderLines final : public LineSource {
 public:
  explicit ReaderLines(std::unique_ptr<console::TextFileReader> reader)
      : reader_(std::move(reader)) {}

  std::string read_line(std::size_t max_length) override { return reader_->read_line(max_length); }
  bool at_end() override { return reader_->at_end(); }
  std::uint64_t position() const override { return reader_->position(); }
  void seek(std::uint64_t place) override { reader_->seek(place); }

 private:
  std::unique_ptr<console::TextFileReader> reader_;
};

}  // namespace

std::unique_ptr<LineSource> lines_of(std::unique_ptr<console::TextFileReader> reader) {
  if (!reader) return nullptr;
  return std::make_unique<ReaderLines>(std::move(reader));
}

HelpFile::HelpFile(std::unique_ptr<LineSource> source, std::size_t max_starts)
    : source_(std::move(source)), max_starts_(std::max<std::size_t>(max_starts, 2)), starts_{0} {}

void HelpFile::rewind() {
  source_->seek(0);
  lines_read_ = 0;
}

void HelpFile::thin_starts() {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < starts_.size(); k += 2) starts_[kept++] = starts_[k];
  starts_.resize(kept);
  stride_ *= 2;
}

std::string HelpFile::read_line() {
  if (!source_->at_end()) {
    if (lines_read_ % stride_ == 0 && lines_read_ / stride_ == starts_.size()) {
      if (starts_.size() == max_starts_) thin_starts();
      // Thinned, the table may already reach this far.
      if (lines_read_ % stride_ == 0 && lines_read_ / stride_ == starts_.size()) {
        starts_.push_back(source_->position());
      }
    }
    ++lines_read_;
  }
  return source_->read_line(kMaxLineLength);
}

std::uint64_t HelpFile::read_through(std::uint64_t number, std::string& line) {
  if (number == 0) {
    rewind();
    return 0;
  }
  // Start from the last remembered line start at or before the line wanted.
  // Every remembered start is that of a line that exists, so reading from
  // there gives what reading from the top would.
  const std::uint64_t start = std::min<std::uint64_t>((number - 1) / stride_, starts_.size() - 1);
  source_->seek(starts_[start]);
  lines_read_ = start * stride_;
  while (lines_read_ < number && !source_->at_end()) line = read_line();
  return lines_read_;
}

std::optional<std::uint64_t> find_paragraph(HelpFile& file, std::string_view label) {
  file.rewind();
  std::uint64_t line_counter = 1;
  // Where the file ends before a label line, the candidate is empty: an
  // empty label then finds the empty paragraph past the file's last line.
  std::string candidate;
  do {
    candidate.clear();
    while (!file.at_end()) {
      const std::string line = file.read_line();
      ++line_counter;
      if (is_label_line(line, kLabelMarker)) {
        candidate = label_of(line);
        break;
      }
    }
  } while (!file.at_end() && candidate != label);
  if (candidate != label) return std::nullopt;
  return line_counter;
}

}  // namespace helpview

/*
 * Turns bytes into rows of fields in two layers: a source fills the reader's 64 KiB buffer, and
 * next_row() takes the bytes from it one at a time, looking at most one ahead. The end of the
 * source and the end-of-file mark both set ended_, after which peek_byte() gives nothing but kEnd.
 * Faults leave as a TableError with the current row, which next_row() counts before it parses. The
 * reader only refers to its source, so the source must outlive it.
 */
#include "kbinduce/csv_reader.h"

#include <cerrno>
#include <cstring>

#include "console/program_exit.h"
#include "kbinduce/messages.h"

namespace kbinduce {
namespace {

// Outside 0 to 255, the range peek_byte() gives for real bytes, so no byte can be taken for the
// end.
constexpr int kEnd = -1;
constexpr int kEndOfFileMark = 26;

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    // Once all is read this is 0, which the reader takes as the end.
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

class FileSource : public ByteSource {
 public:
  FileSource(std::FILE* file, std::string name, bool owned)
      : file_(file), name_(std::move(name)), owned_(owned) {}
  ~FileSource() override {
    // Standard input is not owned and stays open.
    if (owned_) std::fclose(file_);
  }
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::fread(buffer, 1, size, file_);
    // fread() returns 0 both at the end and on failure; only ferror() tells them apart.
    if (n == 0 && std::ferror(file_)) console::throw_io_failure(name_, errno);
    return n;
  }

 private:
  std::FILE* file_;
  std::string name_;
  bool owned_;
};

bool is_blank(int c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::unique_ptr<ByteSource> memory_source(std::string bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

std::unique_ptr<ByteSource> file_source(const std::string& path) {
  // A file really named "-" can still be reached as "./-".
  if (path == "-") return std::make_unique<FileSource>(stdin, "standard input", false);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  return std::make_unique<FileSource>(file, path, true);
}

int CsvReader::peek_byte() {
  if (at_ == size_) {
    if (ended_) return kEnd;
    size_ = source_.read(buffer_.data(), buffer_.size());
    at_ = 0;
    if (size_ == 0) {
      ended_ = true;
      return kEnd;
    }
  }
  // Without the cast, byte 0xFF would be -1 where char is signed, and so read as kEnd.
  const int c = static_cast<unsigned char>(buffer_[at_]);
  if (c == kEndOfFileMark) {
    ended_ = true;
    // Drops what is left in the buffer, so that every later call finds it empty and stops at
    // ended_.
    at_ = size_ = 0;
    return kEnd;
  }
  return c;
}

int CsvReader::next_byte() {
  const int c = peek_byte();
  if (c != kEnd) ++at_;
  return c;
}

void CsvReader::fail(std::size_t column, const std::string& message) const {
  throw TableError(row_, column, message);
}

bool CsvReader::next_row(std::vector<std::string>& fields) {
  fields.clear();
  // Checked before the row is counted: "a\n" is one row, not a second empty one.
  if (peek_byte() == kEnd) return false;
  ++row_;
  std::string field;
  bool quoted = false;  // the field began with a quote
  bool closed = false;  // and its closing quote has been read
  for (;;) {
    int c = next_byte();
    const bool line_end = c == kEnd || c == '\n' || c == '\r';
    if (quoted && !closed && line_end) fail(fields.size() + 1, std::string(kQuoteLeftOpen));
    if (line_end || (c == ',' && (!quoted || closed))) {
      fields.push_back(quoted ? field : std::string(trimmed(field)));
      if (fields.size() > kMaxFields) fail(fields.size(), std::string(kTooManyFieldsInRow));
      field.clear();
      quoted = closed = false;
      if (line_end) {
        // Takes CR LF as one line end; left alone, the LF would come back as an empty row.
        if (c == '\r' && peek_byte() == '\n') next_byte();
        return true;
      }
      continue;
    }
    // Must come after the line-end test, as CR, LF and kEnd are below 32 too.
    if (c < 32 && c != '\t') fail(fields.size() + 1, not_text_message(c));
    // A quote opens a field only when nothing but blanks came before it; in a"b it is an ordinary
    // character.
    if (!quoted && c == '"' && trimmed(field).empty()) {
      quoted = true;
      field.clear();
      continue;
    }
    if (quoted && !closed && c == '"') {
      // Of a doubled quote the second is skipped here and the first falls through to be stored.
      if (peek_byte() == '"') {
        next_byte();
      } else {
        closed = true;
        continue;
      }
    } else if (closed) {
      if (is_blank(c)) continue;
      fail(fields.size() + 1, std::string(kTextAfterQuote));
    }
    // Counts blanks around an unquoted field as well, since they are trimmed only when the field
    // ends.
    if (field.size() == kMaxFieldLength) fail(fields.size() + 1, std::string(kFieldTooLong));
    field.push_back(static_cast<char>(c));
  }
}

}  // namespace kbinduce

#include "kbread/master_file.h"

#include <cstdio>
#include <string>

#include "kbread/error_stop.h"
#include "kbread/messages.h"

namespace kbread {
namespace {

// A 16-bit little-endian word of the image; bytes outside it count as 0.
long word_at(const MasterFile& master, long offset) {
  const int low = master.byte_at(offset);
  const int high = master.byte_at(offset + 1);
  return (low < 0 ? 0 : low) | ((high < 0 ? 0 : high) << 8);
}

}  // namespace

MasterFile MasterFile::from_bytes(std::string bytes) {
  MasterFile master;
  if (bytes.size() > kMasterImageSize) bytes.resize(kMasterImageSize);
  master.image_ = std::move(bytes);
  const long result = word_at(master, kResultFactorOffset);
  master.result_factor = static_cast<int>(result >= 0x8000 ? result - 0x10000 : result);
  for (int i = 0; i < kValueCountEntries; ++i) {
    const int count = master.byte_at(static_cast<long>(kValueCountsOffset) + i);
    master.value_counts[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(count < 0 ? 0 : count);
  }
  master.names_size = word_at(master, kNamesSizeOffset);
  master.text_size = word_at(master, kTextSizeOffset);
  master.names_offset = word_at(master, kNamesOffsetOffset);
  master.text_offset = word_at(master, kTextOffsetOffset);
  return master;
}

MasterFile MasterFile::load(console::Console& console, const std::string& path,
                            std::string_view not_found_suffix) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) error_stop(console, path + std::string(not_found_suffix));
  std::string bytes(kMasterImageSize, '\0');
  const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);  // a failure to close changes nothing that was read
  if (failed) error_stop(console, std::string(kReading) + path);
  bytes.resize(n);
  return from_bytes(std::move(bytes));
}

std::string MasterFile::name_at(long offset, char outside) const {
  std::string name(kNameLength, outside);
  for (std::size_t i = 0; i < kNameLength; ++i) {
    const int c = byte_at(offset + static_cast<long>(i));
    if (c >= 0) name[i] = static_cast<char>(c);
  }
  return name;
}

std::string_view trim_name(std::string_view name) {
  name = name.substr(0, kNameLength);
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

int find_factor(const MasterFile& master, console::Console& console, std::string_view name,
                long& entry_offset) {
  const std::string_view sought = trim_name(name);
  const long bound = master.names_offset + master.names_size;
  entry_offset = master.names_offset;
  int factor = 0;
  for (;;) {
    if (trim_name(master.name_at(entry_offset)) == sought) return factor;
    entry_offset += static_cast<long>(kNameLength) * (master.value_count(factor) + 1);
    ++factor;
    if (entry_offset > bound) break;
  }
  if (sought == "MEMO") return factor;
  console.write_line(std::string(kFactorNotFound) + console.shown_in_message(sought));
  error_stop(console, kFactorSpelling);
}

int find_value(const MasterFile& master, console::Console& console, int factor,
               std::string_view name, long& entry_offset) {
  const std::string_view sought = trim_name(name);
  entry_offset += static_cast<long>(kNameLength);
  int value = 1;
  while (value <= master.value_count(factor)) {
    if (trim_name(master.name_at(entry_offset)) == sought) return value;
    entry_offset += static_cast<long>(kNameLength);
    ++value;
  }
  if (sought == "no_data") return value;
  console.write_line(std::string(kValueNotFound) + console.shown_in_message(sought));
  error_stop(console, kValueSpelling);
}

}  // namespace kbread

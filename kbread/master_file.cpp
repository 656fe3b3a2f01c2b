/*
 * Decodes a master file's bytes into an image with header fields, then finds factors and values in
 * it by name. Both load and read go through from_bytes, which cuts the image before it takes any
 * field. find_factor leaves the offset of the entry it found in entry_offset, and find_value
 * starts from that offset, so the factor has to be looked up first.
 */
#include "kbread/master_file.h"

#include <string>

#include "kbread/error_stop.h"
#include "kbread/messages.h"

namespace kbread {
namespace {

// A 16-bit little-endian word of the image; bytes outside it count as 0.
long word_at(const MasterFile& master, long offset) {
  const int low = master.byte_at(offset);
  const int high = master.byte_at(offset + 1);
  // The -1 for a missing byte must become 0 before the two are combined, or its set bits would
  // fill the whole word.
  return (low < 0 ? 0 : low) | ((high < 0 ? 0 : high) << 8);
}

}  // namespace

MasterFile MasterFile::from_bytes(std::string bytes) {
  MasterFile master;
  if (bytes.size() > kMasterImageSize) bytes.resize(kMasterImageSize);
  master.image_ = std::move(bytes);
  const long result = word_at(master, kResultFactorOffset);
  // Words from 0x8000 up are negative: 0xFFFE is 65534, less 65536 gives -2.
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
  MasterFile master;
  bool read_whole = false;
  {
    const auto file = console::PairReading::open(path);
    // error_stop does not return, so the dereference below is reached with an open file only.
    if (!file) error_stop(console, path + std::string(not_found_suffix));
    read_whole = read(*file, master);
  }
  // The file is let go of before the error stop waits for its key.
  if (!read_whole) error_stop(console, std::string(kReading) + path);
  return master;
}

bool MasterFile::read(console::PairReading& file, MasterFile& master) {
  std::string bytes;
  if (!file.read(kMasterImageSize, bytes)) return false;
  master = from_bytes(std::move(bytes));
  return true;
}

std::string MasterFile::name_at(long offset, char outside) const {
  std::string name(kNameLength, outside);
  for (std::size_t i = 0; i < kNameLength; ++i) {
    const int c = byte_at(offset + static_cast<long>(i));
    if (c >= 0) name[i] = static_cast<char>(c);
  }
  return name;
}

long MasterFile::entry_offset(int factor) const {
  Entry entry = first_entry();
  while (entry.factor < factor) entry = next_entry(entry);
  return entry.offset;
}

std::string_view trim_name(std::string_view name) {
  name = name.substr(0, kNameLength);
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
}

int find_factor(const MasterFile& master, console::Console& console, std::string_view name,
                long& entry_offset) {
  const std::string_view sought = trim_name(name);
  MasterFile::Entry entry = master.first_entry();
  for (;;) {
    entry_offset = entry.offset;
    if (trim_name(master.name_at(entry.offset)) == sought) return entry.factor;
    entry = master.next_entry(entry);
    // Checked after the step, so the first entry is compared whatever the names size is. Each
    // entry takes at least 12 bytes, so the walk must pass the bound in the end.
    if (entry.offset > master.names_bound()) break;
  }
  entry_offset = entry.offset;
  if (sought == "MEMO") return entry.factor;
  console.write_line(std::string(kFactorNotFound) + console.shown_in_message(sought));
  error_stop(console, kFactorSpelling);
}

int find_value(const MasterFile& master, console::Console& console, int factor,
               std::string_view name, long& entry_offset) {
  const std::string_view sought = trim_name(name);
  // Kept apart because entry_offset is overwritten on each round, while every value's field is
  // counted from the entry's start.
  const long entry = entry_offset;
  int value = 1;
  for (; value <= master.value_count(factor); ++value) {
    entry_offset = value_field(entry, value);
    if (trim_name(master.name_at(entry_offset)) == sought) return value;
  }
  // The loop ended with value at the count plus 1, so this is the offset just past the factor's
  // last value.
  entry_offset = value_field(entry, value);
  if (sought == "no_data") return value;
  console.write_line(std::string(kValueNotFound) + console.shown_in_message(sought));
  error_stop(console, kValueSpelling);
}

}  // namespace kbread

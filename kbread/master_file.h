// The knowledge-base master file (.KBM): factors, their values and texts.
// The file's first 60001 bytes are loaded once into the master image; every
// read of the image goes through a bounds-checked accessor, so a header that
// points outside the image reads nothing there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/file_pair.h"
#include "kbread/limits.h"
#include "kbread/messages.h"

namespace kbread {

class MasterFile {
 public:
  // Loads `path`. A file that cannot be opened stops the run through the
  // error stop with path + not_found_suffix; a failed read with
  // "reading " + path.
  static MasterFile load(console::Console& console, const std::string& path,
                         std::string_view not_found_suffix = kFileNotFound);
  // Loads the master file opened as the first of its pair (see
  // open_knowledge_base) into `master`; false when a read failed.
  static bool read(console::PairReading& file, MasterFile& master);
  // A master image from bytes in memory (cut to the image's size).
  static MasterFile from_bytes(std::string bytes);

  // The byte at an offset, or -1 outside the loaded bytes.
  int byte_at(long offset) const {
    return offset >= 0 && static_cast<std::size_t>(offset) < image_.size()
               ? static_cast<unsigned char>(image_[static_cast<std::size_t>(offset)])
               : -1;
  }
  // The 12-byte name field at an offset, as stored; bytes that lie outside
  // the loaded bytes read as `outside`. The lookups keep the zero byte, so
  // that no name (an empty one included) matches bytes the file does not
  // hold; fendwyn's listing writes them as the blanks of a field.
  std::string name_at(long offset, char outside = '\0') const;
  // The factor's value count from the header; 0 for factors beyond its 32.
  int value_count(long factor) const {
    return factor >= 0 && factor < kValueCountEntries
               ? value_counts[static_cast<std::size_t>(factor)]
               : 0;
  }
  // A factor's entry in the names area (see entry_size()): the factor's
  // number and the offset of its name's field.
  struct Entry {
    int factor;
    long offset;
  };
  // Factor 0's entry, at the names area's start.
  Entry first_entry() const { return {0, names_offset}; }
  // The entry that follows `entry`, whose size its factor's value count
  // gives.
  Entry next_entry(Entry entry) const {
    return {entry.factor + 1,
            entry.offset +
                static_cast<long>(entry_size(static_cast<std::size_t>(value_count(entry.factor))))};
  }
  // The offset of factor's entry, reached from the first entry.
  long entry_offset(int factor) const;
  // The last offset at which a lookup compares a name: the names area's
  // end, itself included.
  long names_bound() const { return names_offset + names_size; }
  // One more than the largest factor number that a lookup can give.
  int factor_number_bound() const { return static_cast<int>(names_size / kNameLength) + 2; }

  // Header fields.
  int result_factor = 0;  // 16-bit signed
  std::array<std::uint8_t, kValueCountEntries> value_counts{};
  long names_size = 0;
  long text_size = 0;
  long names_offset = 0;
  long text_offset = 0;

 private:
  std::string image_;
};

// The name cut to 12 characters, without its trailing blanks.
std::string_view trim_name(std::string_view name);

// Looks up a factor by name; returns its number and sets entry_offset to its
// entry. "MEMO" not found returns the number of entries passed; any other
// unknown name writes "error processing factor <name>" and stops the run.
int find_factor(const MasterFile& master, console::Console& console, std::string_view name,
                long& entry_offset);

// Looks up a value of `factor` (whose entry is at entry_offset) by name;
// returns its number from 1 and leaves entry_offset at the value's name.
// "no_data" not found returns the value count plus 1; any other unknown name
// writes "error processing value <name>" and stops the run.
int find_value(const MasterFile& master, console::Console& console, int factor,
               std::string_view name, long& entry_offset);

}  // namespace kbread

/*
 * Copies a fixed-width name out of the master file byte by byte.
 */
#include "toprl/translation.h"

#include "kbread/limits.h"

namespace toprl {

std::string name_field(const kbread::MasterFile& master, long offset) {
  std::string name(kbread::kNameLength, ' ');
  for (std::size_t i = 0; i < kbread::kNameLength; ++i) {
    const int c = master.byte_at(offset + static_cast<long>(i));
    // A negative result leaves the blank, so the length stays kNameLength.
    if (c >= 0) name[i] = static_cast<char>(c);
  }
  return name;
}

}  // namespace toprl

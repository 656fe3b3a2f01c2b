#include "kbread/names.h"

namespace kbread {

std::string_view without_hash(std::string_view name) {
  if (!name.empty() && name[0] == '#') name.remove_prefix(1);
  return name;
}

}  // namespace kbread

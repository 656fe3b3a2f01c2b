/*
 * Drops one leading "#" by narrowing the view; the result still points into the caller's text.
 */
#include "kbread/names.h"

namespace kbread {

std::string_view without_hash(std::string_view name) {
  if (name.starts_with('#')) name.remove_prefix(1);
  return name;
}

}  // namespace kbread

/*
 * Drains the console's waiting keys into the queue that read_key empties first, keeping a zero
 * code and the code after it together, until a leaving key turns up.
 */
#include "helpview/keys_aside.h"

namespace helpview {

bool KeysAside::put_aside_waiting_keys() {
  while (keys_.key_waiting()) {
    const std::optional<int> code = keys_.read_key();
    if (!code) return false;
    std::optional<int> second;
    if (*code == 0) {
      second = keys_.read_key();
      if (!second) return false;
    }
    if (second ? *second == console::kKeyEnd || *second == console::kKeyCtrlPageDown
               : *code == kEscapeKey) {
      return true;
    }
    aside_.push_back(*code);
    if (second) aside_.push_back(*second);
  }
  return false;
}

}  // namespace helpview

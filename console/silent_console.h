// A console that shows nothing and has nothing to read: a wait for a key or
// a line on it ends at once, as at the end of the input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

class SilentConsole final : public Console {
 public:
  void write(std::string_view) override {}
  void end_line() override {}
  std::optional<std::string> read_line(std::size_t) override { return std::nullopt; }
  bool key_waiting() override { return false; }
  std::optional<int> read_key() override { return std::nullopt; }
  void discard_keys() override {}
};

}  // namespace console

/*
 * Serves lines and keys from one script through a shared position, so a key read takes the next
 * byte of a line not yet read; keys typed ahead go only to read_key.
 */
#include "testkit/scripted_console.h"

namespace testkit {

std::optional<std::string> ScriptedConsole::read_line(std::size_t max_length) {
  if (pos_ >= script_.size()) return std::nullopt;
  std::size_t end = script_.find('\n', pos_);
  std::string line;
  if (end == std::string::npos) {
    line = script_.substr(pos_);
    pos_ = script_.size();
  } else {
    line = script_.substr(pos_, end - pos_);
    pos_ = end + 1;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The position is already past the whole line, so the cut-off rest is lost, not read next.
  if (line.size() > max_length) line.resize(max_length);
  return line;
}

std::optional<int> ScriptedConsole::read_key() {
  int key;
  if (!waiting_.empty()) {
    key = static_cast<unsigned char>(waiting_.front());
    waiting_.pop_front();
  } else if (pos_ < script_.size()) {
    key = static_cast<unsigned char>(script_[pos_++]);
  } else {
    return std::nullopt;
  }
  ++keys_read_;
  return key;
}

}  // namespace testkit

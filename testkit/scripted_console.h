// A console for tests: its input is a script of bytes (lines and keys), its
// output is kept as text with "\n" for every line end.
#pragma once

#include <deque>
#include <string>

#include "console/console.h"

namespace testkit {

class ScriptedConsole : public console::Console {
 public:
  // `script` serves both lines (up to "\n") and keys (one byte each; an
  // extended key is "\0" and its code).
  explicit ScriptedConsole(std::string script = {}) : script_(std::move(script)) {}

  // Keys that are already waiting when the program starts: discard_keys()
  // drops them, read_key() takes them before the script.
  void type_ahead(std::string keys) { waiting_.insert(waiting_.end(), keys.begin(), keys.end()); }

  void write(std::string_view text) override { output_.append(text); }
  void end_line() override { output_ += '\n'; }
  std::optional<std::string> read_line(std::size_t max_length) override;
  bool key_waiting() override { return !waiting_.empty() || pos_ < script_.size(); }
  std::optional<int> read_key() override;
  void discard_keys() override { waiting_.clear(); }
  // As a file or pipe unless a test makes it a terminal.
  console::Display display() const override { return display_; }
  void set_display(console::Display display) { display_ = display; }

  const std::string& output() const { return output_; }
  // How many keys the program has read.
  int keys_read() const { return keys_read_; }
  // What is left of the script.
  std::string unread() const { return script_.substr(pos_); }

 private:
  std::string script_;
  std::size_t pos_ = 0;
  std::deque<char> waiting_;
  std::string output_;
  int keys_read_ = 0;
  console::Display display_ = console::Display::kBytes;
};

}  // namespace testkit

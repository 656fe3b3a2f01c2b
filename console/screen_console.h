// Consoles for a program that draws on a Screen and writes code page 437.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace console {

// A console whose text goes into a Screen's output region, at its cursor,
// and whose keys and lines come from another console. Before a wait for
// input, when the screen may have changed since the last one, `show`
// brings the real terminal up to date with it.
class ScreenConsole final : public Console {
 public:
  ScreenConsole(Screen& screen, Console& input, std::function<void()> show)
      : screen_(screen), input_(input), show_(std::move(show)) {}

  void write(std::string_view text) override { screen_.write(text); }
  void end_line() override { screen_.end_line(); }
  std::optional<std::string> read_line(std::size_t max_length) override;
  bool key_waiting() override;
  std::optional<int> read_key() override;
  void discard_keys() override { input_.discard_keys(); }
  void set_redraw(Redraw redraw) override { input_.set_redraw(std::move(redraw)); }

 private:
  void show() {
    if (!show_ || screen_.changes() == shown_changes_) return;
    shown_changes_ = screen_.changes();
    show_();
  }

  Screen& screen_;
  Console& input_;
  std::function<void()> show_;
  std::uint64_t shown_changes_ = ~std::uint64_t{0};
};

// A console whose text goes to a real terminal at its own cursor, mapped
// from code page 437 (see Terminal::write_text), and whose keys and lines
// come from another console.
class TerminalConsole final : public Console {
 public:
  TerminalConsole(Terminal& terminal, Console& input) : terminal_(terminal), input_(input) {}

  void write(std::string_view text) override { terminal_.write_text(text); }
  void end_line() override { terminal_.end_line(); }
  std::optional<std::string> read_line(std::size_t max_length) override {
    return input_.read_line(max_length);
  }
  bool key_waiting() override { return input_.key_waiting(); }
  std::optional<int> read_key() override { return input_.read_key(); }
  void discard_keys() override { input_.discard_keys(); }
  void set_redraw(Redraw redraw) override { input_.set_redraw(std::move(redraw)); }

 private:
  Terminal& terminal_;
  Console& input_;
};

}  // namespace console

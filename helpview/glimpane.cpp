#include "helpview/glimpane.h"

#include <cstdint>
#include <deque>
#include <string>

#include "console/screen_console.h"
#include "helpview/command_line.h"
#include "helpview/commands.h"
#include "helpview/help_file.h"
#include "helpview/help_window.h"
#include "helpview/messages.h"

namespace helpview {
namespace {

// The keys as the window reads them: first those put aside while the help
// text was awaited, then the console's own.
class KeysAside final : public console::Console {
 public:
  explicit KeysAside(console::Console& keys) : keys_(keys) {}

  void write(std::string_view text) override { keys_.write(text); }
  void end_line() override { keys_.end_line(); }
  std::optional<std::string> read_line(std::size_t max_length) override {
    return keys_.read_line(max_length);
  }
  bool key_waiting() override { return !aside_.empty() || keys_.key_waiting(); }
  std::optional<int> read_key() override {
    if (aside_.empty()) return keys_.read_key();
    const int code = aside_.front();
    aside_.pop_front();
    return code;
  }
  void discard_keys() override {
    aside_.clear();
    keys_.discard_keys();
  }

  // Puts the waiting keys aside; true when one of them leaves the viewer:
  // Esc, End or Ctrl+PgDn.
  bool put_aside_waiting_keys() {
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

 private:
  static constexpr int kEscapeKey = 27;

  console::Console& keys_;
  std::deque<int> aside_;
};

// The user left while the help text was awaited.
struct LeftWhileWaiting {};

}  // namespace

int run_glimpane(const std::vector<std::string>& args, ViewerIo& io) {
  const ViewerArguments arguments = take_arguments(args);

  OpenedHelp opened = io.open_help(arguments.help_file);
  if (!opened.lines) {
    io.console.write_line(std::string(kCantFindFile) + arguments.help_file);
    error_wait(io.console, kFileMissing);
  }
  HelpFile file(std::move(opened.lines));

  if (!window_is_usable(arguments.corners, io.terminal_size)) error_wait(io.console, kBadWindow);

  KeysAside keys(io.console);
  std::uint64_t shown_changes = ~std::uint64_t{0};
  file.set_waiting([&] {
    if (io.show && io.screen.changes() != shown_changes) {
      shown_changes = io.screen.changes();
      io.show();
    }
    if (keys.put_aside_waiting_keys()) throw LeftWhileWaiting{};
  });
  console::ScreenConsole window_console(io.screen, keys, io.show);
  HelpWindow window(io.screen, window_console, io.printer, file, arguments.corners);
  window.key_prompt = arguments.key_prompt;
  if (arguments.whole_file) window.marker = kWholeFileMarker;
  open_window(window);

  try {
    if (arguments.whole_file) {
      window.first_line = 1;
    } else {
      const std::optional<std::uint64_t> first_line = find_paragraph(file, arguments.label);
      if (!first_line) error_wait(window_console, kNoParagraph);
      window.first_line = *first_line;
    }
    return page_through(window);
  } catch (const LeftWhileWaiting&) {
    return 0;
  }
}

}  // namespace helpview

/*
 * Turns raw key codes into viewer commands and builds the error stop on the same wait. Plain and
 * extended keys go through separate tables, because the same number means different things in
 * each. A key found in neither table just starts the next read.
 */
#include "helpview/commands.h"

#include <string>

#include "console/program_exit.h"
#include "console/text.h"
#include "helpview/messages.h"

namespace helpview {
namespace {

constexpr int kEnterKey = 13;
constexpr int kEscKey = 27;

std::optional<Command> plain_command(int code) {
  switch (code) {
    case kEnterKey:
      return Command::kEnter;
    case kEscKey:
      return Command::kEscape;
    case 'P':
    case 'p':
      return Command::kPrint;
    default:
      return std::nullopt;
  }
}

std::optional<Command> extended_command(int code) {
  switch (code) {
    case console::kKeyPageUp:
      return Command::kPageUp;
    case console::kKeyPageDown:
      return Command::kPageDown;
    case console::kKeyHome:
    case console::kKeyCtrlPageUp:
      return Command::kHome;
    case console::kKeyEnd:
    case console::kKeyCtrlPageDown:
      return Command::kEnd;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Command> read_command(console::Console& keys) {
  for (;;) {
    const std::optional<int> code = keys.read_key();
    if (!code) return std::nullopt;
    std::optional<Command> command;
    if (*code == 0) {
      // The second code must be read even if it names no command. Left behind, it would pass for a
      // plain key: a second code of 80 equals 'P' and would print.
      const std::optional<int> second = keys.read_key();
      if (!second) return std::nullopt;
      command = extended_command(*second);
    } else {
      command = plain_command(*code);
    }
    if (command) return command;
  }
}

void error_wait(console::Console& console, std::string_view message, bool ascii) {
  console.write_line(std::string(kErrorPrefix) + console::cut(message, kMaxMessageLength));
  console.write(std::string(kPressPrefix) + std::string(enter_key_picture(ascii)) +
                std::string(kPressSuffix));
  read_command(console);  // any command key goes on, and so does the end of the keys
  // run_glimpane catches only LeftWhileWaiting, so this exception passes through it to the caller,
  // and local objects are destroyed on the way.
  throw console::ProgramExit{99};
}

}  // namespace helpview

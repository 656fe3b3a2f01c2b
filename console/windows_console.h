// What the Windows parts of the console layer share: the text conversion
// for the console's wide-character calls, and the one lock that keeps the
// Ctrl+C handler from restoring the console while a draw is half done.
// Windows runs a console control handler on a thread of its own, so unlike a
// POSIX signal handler it may take a lock and wait for the main thread.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace console::windows {

// Code-page-437 text as UTF-16 for WriteConsoleW, every character shown as
// its picture (for screen cells).
std::wstring cells_to_wide(std::string_view text);
// The same for console text: carriage return, line feed, backspace, tab and
// bell stay controls that the console acts on.
std::wstring text_to_wide(std::string_view text);
// The code-page-437 character for a typed character; '?' when it has none.
unsigned char wide_to_cp437(wchar_t c);

// Writes UTF-16 text to a console with WriteConsoleW; false when it fails.
bool write_console(HANDLE console, std::wstring_view text);

// Held around every console output and around the handler's restoring.
class OutputLock {
 public:
  OutputLock();
  ~OutputLock();
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
};

// The screen's part of leaving the console in order when a run is ended by
// Ctrl+C, Ctrl+Break or the console's closing: called by the handler with
// the output lock held, after the input mode is restored. Null: nothing to
// do. The control handler is installed on the first call.
using LeaveAction = void (*)(void* context);
void set_leave_action(LeaveAction action, void* context);

// Installs the control handler (once); it restores the input mode that was
// saved by save_input_mode, runs the leave action and ends the process with
// the exit code of an interrupted program.
void install_control_handler();

}  // namespace console::windows

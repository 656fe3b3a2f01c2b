// The Windows console: keys and lines from the console's input buffer, text
// through WriteConsoleW; standard input or output that is no console (a
// file, a pipe, NUL) carries plain bytes, exactly as on POSIX.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/line_kept.h"
#include "console/program_exit.h"
#include "console/std_console.h"
#include "console/terminal.h"
#include "console/windows_console.h"

namespace console {
namespace windows {
namespace {

// Files are bytes, as on POSIX: every file that a program opens is opened
// in binary mode by default, so that the C runtime neither turns LF into
// CR LF on writing (the dBASE files hold bytes 10) nor CR LF into LF and a
// byte 26 into the end on reading. Standard input and output carry bytes
// unchanged too; the console's line end is written as CR LF by the console
// itself. Standard error stays in text mode, so that its lines end in
// CR LF. Every program makes its console here, so this object is always
// linked and its setting made before main runs.
const bool g_binary_files = [] {
  _fmode = _O_BINARY;
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_TEXT);
  return true;
}();

// What the control handler must put in order. The handler runs on a thread
// of its own; `lock` keeps it from interleaving with console output.
struct SavedConsole {
  CRITICAL_SECTION lock;
  HANDLE input = INVALID_HANDLE_VALUE;  // the console whose mode was changed
  DWORD input_mode = 0;                 // its mode before the change
  bool input_changed = false;
  LeaveAction leave = nullptr;
  void* leave_context = nullptr;
  int leave_fd = -1;  // bytes for a terminal that is a file or pipe
  std::string leave_bytes;
  bool handler_installed = false;

  SavedConsole() { InitializeCriticalSection(&lock); }
};

SavedConsole& saved() {
  static SavedConsole state;
  return state;
}

// The exit code of a program ended by Ctrl+C, as Windows gives it.
constexpr UINT kInterruptedExitCode = 0xC000013A;

BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;
  }
  SavedConsole& s = saved();
  EnterCriticalSection(&s.lock);
  if (s.input_changed) {
    SetConsoleMode(s.input, s.input_mode);
    s.input_changed = false;
  }
  if (s.leave != nullptr) s.leave(s.leave_context);
  if (s.leave_fd >= 0 && !s.leave_bytes.empty()) {
    if (_write(s.leave_fd, s.leave_bytes.data(), static_cast<unsigned>(s.leave_bytes.size())) < 0) {
      // The screen cannot be tidied; the console's mode is already back.
    }
  }
  // The lock stays held: the main thread draws nothing more before the end.
  ExitProcess(kInterruptedExitCode);
}

// Code page 437 from Unicode, for typed characters: the inverse of the
// pictures of cp437_to_unicode.
struct ReverseCp437 {
  wchar_t unicode[256];
  ReverseCp437() {
    for (int code = 0; code < 256; ++code) {
      unicode[code] = static_cast<wchar_t>(cp437_to_unicode(static_cast<unsigned char>(code)));
    }
  }
};

}  // namespace

std::wstring cells_to_wide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const char c : text) {
    out += static_cast<wchar_t>(cp437_to_unicode(static_cast<unsigned char>(c)));
  }
  return out;
}

std::wstring text_to_wide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\a':
      case '\b':
      case '\t':
      case '\n':
      case '\r':
        out += static_cast<wchar_t>(c);
        break;
      default:
        out += static_cast<wchar_t>(cp437_to_unicode(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

unsigned char wide_to_cp437(wchar_t c) {
  if (c >= 32 && c < 127) return static_cast<unsigned char>(c);
  if (c < 32) return static_cast<unsigned char>(c);  // controls typed with Ctrl
  static const ReverseCp437 reverse;
  for (int code = 128; code < 256; ++code) {
    if (reverse.unicode[code] == c) return static_cast<unsigned char>(code);
  }
  for (int code = 1; code < 32; ++code) {
    if (reverse.unicode[code] == c) return static_cast<unsigned char>(code);
  }
  return '?';
}

bool write_console(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
    if (!WriteConsoleW(console, text.data(), count, &written, nullptr) || written == 0)
      return false;
    text.remove_prefix(written);
  }
  return true;
}

OutputLock::OutputLock() {
  EnterCriticalSection(&saved().lock);
}
OutputLock::~OutputLock() {
  LeaveCriticalSection(&saved().lock);
}

void install_control_handler() {
  SavedConsole& s = saved();
  if (s.handler_installed) return;
  s.handler_installed = true;
  SetConsoleCtrlHandler(on_control, TRUE);
}

void set_leave_action(LeaveAction action, void* context) {
  install_control_handler();
  OutputLock lock;
  saved().leave = action;
  saved().leave_context = context;
}

namespace {

[[noreturn]] void throw_windows_failure(const std::string& name) {
  const DWORD error = GetLastError();
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
    reason.pop_back();
  }
  if (reason.empty()) reason = "system error " + std::to_string(error);
  throw IoFailure(name + ": " + reason);
}

// The key codes of the programs for the keys that have no character of
// their own, decided by the virtual-key code (a key's character may be 0,
// as Esc's is on some consoles). 0: not such a key.
int extended_code(WORD key, bool ctrl) {
  switch (key) {
    case VK_PRIOR:
      return ctrl ? kKeyCtrlPageUp : kKeyPageUp;
    case VK_NEXT:
      return ctrl ? kKeyCtrlPageDown : kKeyPageDown;
    case VK_HOME:
      return ctrl ? 119 : kKeyHome;
    case VK_END:
      return ctrl ? 117 : kKeyEnd;
    case VK_UP:
      return 72;
    case VK_DOWN:
      return 80;
    case VK_LEFT:
      return 75;
    case VK_RIGHT:
      return 77;
    case VK_INSERT:
      return 82;
    case VK_DELETE:
      return 83;
    default:
      if (key >= VK_F1 && key <= VK_F10) return 59 + (key - VK_F1);
      return 0;
  }
}

// Keys that are only modifiers or locks: they are no key press of their own.
bool is_modifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_PAUSE:
      return true;
    default:
      return false;
  }
}

struct KeyPress {
  int first;
  int second;  // after a first code of 0
};

// The key press an input record stands for; false for every record that is
// no key press (key releases, modifiers alone, mouse and focus events).
bool key_press_of(const INPUT_RECORD& record, KeyPress& press) {
  if (record.EventType != KEY_EVENT) return false;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  if (!key.bKeyDown || is_modifier(key.wVirtualKeyCode)) return false;
  const bool ctrl = (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  switch (key.wVirtualKeyCode) {
    case VK_ESCAPE:
      press = {27, 0};
      return true;
    case VK_RETURN:
      press = {13, 0};
      return true;
    case VK_BACK:
      press = {8, 0};
      return true;
    case VK_TAB:
      press = {9, 0};
      return true;
    default:
      break;
  }
  if (const int code = extended_code(key.wVirtualKeyCode, ctrl); code != 0) {
    press = {0, code};
    return true;
  }
  if (key.uChar.UnicodeChar != 0) {
    press = {wide_to_cp437(key.uChar.UnicodeChar), 0};
    return true;
  }
  press = {0, kKeyUnknown};
  return true;
}

class WindowsConsole final : public Console {
 public:
  // `input`: the console or file that keys and lines come from; `owns`:
  // the handle is closed with the console.
  WindowsConsole(HANDLE input, bool owns) : input_(input), owns_(owns) {
    DWORD mode = 0;
    in_console_ = GetConsoleMode(input_, &mode) != 0;
    // A process started without standard input has no handle for it, or
    // one that names no open file.
    SetLastError(NO_ERROR);
    closed_ =
        !in_console_ && (input_ == nullptr || input_ == INVALID_HANDLE_VALUE ||
                         (GetFileType(input_) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR));
    if (in_console_) {
      SavedConsole& s = saved();
      OutputLock lock;
      s.input = input_;
      s.input_mode = mode;
      install_control_handler();
    }
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD out_mode = 0;
    if (out != INVALID_HANDLE_VALUE && out != nullptr && GetConsoleMode(out, &out_mode)) {
      out_console_ = out;
    }
  }

  ~WindowsConsole() override {
    leave_raw_mode();
    if (owns_) CloseHandle(input_);
  }

  void write(std::string_view text) override {
    if (text.empty()) return;
    if (out_console_ != nullptr) {
      OutputLock lock;
      if (!write_console(out_console_, text_to_wide(text)))
        throw_windows_failure("standard output");
      return;
    }
    while (!text.empty()) {
      const unsigned count = static_cast<unsigned>(std::min<std::size_t>(text.size(), 1 << 20));
      const int n = _write(1, text.data(), count);
      if (n < 0) throw_io_failure("standard output", errno);
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // The console's line end on Windows.
  void end_line() override { write("\r\n"); }

  // The console draws each byte as its character (text_to_wide); a file or
  // pipe takes the bytes.
  Display display() const override {
    return out_console_ != nullptr ? Display::kCp437Console : Display::kBytes;
  }

  std::optional<std::string> read_line(std::size_t max_length) override {
    pending_.clear();
    if (in_console_) return read_console_line(max_length);
    LineKept line(max_length);
    bool any = false;
    for (;;) {
      if (pos_ == buffer_.size() && !fill()) break;
      any = true;
      const std::string_view waiting(buffer_.data() + pos_, buffer_.size() - pos_);
      const std::size_t end = waiting.find('\n');
      line.add(waiting.substr(0, end));
      pos_ += end == std::string_view::npos ? waiting.size() : end + 1;
      if (end != std::string_view::npos) break;
    }
    if (!any) return std::nullopt;
    return line.take();
  }

  bool key_waiting() override {
    if (!pending_.empty() || pos_ < buffer_.size()) return true;
    if (in_console_) {
      enter_raw_mode();
      return next_console_key(false);
    }
    if (ended_) return false;
    if (GetFileType(input_) == FILE_TYPE_PIPE) {
      DWORD available = 0;
      if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) return fill();
      if (available == 0) return false;
    }
    return fill();
  }

  std::optional<int> read_key() override {
    if (!pending_.empty()) {
      const int code = pending_.front();
      pending_.pop_front();
      return code;
    }
    if (!in_console_) {
      if (pos_ == buffer_.size() && !fill()) return std::nullopt;
      return static_cast<unsigned char>(buffer_[pos_++]);
    }
    enter_raw_mode();
    if (!next_console_key(true)) return std::nullopt;
    const int code = pending_.front();
    pending_.pop_front();
    return code;
  }

  void discard_keys() override {
    pending_.clear();
    if (!in_console_) return;  // keys from a file or pipe are a script, not typed ahead
    FlushConsoleInputBuffer(input_);
  }

 private:
  // Takes input records until one is a key press, whose codes then wait in
  // `pending_`. With `wait` unset it only looks at what is already there.
  // False when no key press came (or the console's input has failed).
  bool next_console_key(bool wait) {
    for (;;) {
      INPUT_RECORD record;
      DWORD count = 0;
      if (!wait) {
        if (!PeekConsoleInputW(input_, &record, 1, &count)) throw_windows_failure("standard input");
        if (count == 0) return false;
      }
      if (!ReadConsoleInputW(input_, &record, 1, &count)) throw_windows_failure("standard input");
      if (count == 0) continue;
      KeyPress press;
      if (!key_press_of(record, press)) continue;
      const WORD repeats = std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1);
      for (WORD i = 0; i < repeats; ++i) {
        pending_.push_back(press.first);
        if (press.first == 0) pending_.push_back(press.second);
      }
      return true;
    }
  }

  // A line typed on the console, edited and echoed by the console itself.
  std::optional<std::string> read_console_line(std::size_t max_length) {
    enter_line_mode();
    // The maximum, and CR LF after it.
    const std::size_t room = std::min(max_length, kMaxTypedPath) + 2;
    std::wstring typed;
    for (;;) {
      wchar_t chunk[512];
      DWORD count = 0;
      SetLastError(ERROR_SUCCESS);
      const BOOL read = ReadConsoleW(input_, chunk, 512, &count, nullptr);
      if ((!read || count == 0) && GetLastError() == ERROR_OPERATION_ABORTED) {
        // Ctrl+C ended the read: the control handler is ending the run on a
        // thread of its own. This is no end of input; should the run go on,
        // the line is read on.
        Sleep(10);
        continue;
      }
      if (!read) throw_windows_failure("standard input");
      if (count == 0) {
        if (typed.empty()) return std::nullopt;
        break;
      }
      // Only the first characters are kept (and the line end, to see it):
      // the rest of a long line is read and dropped.
      const bool line_ends = chunk[count - 1] == L'\n';
      typed.append(chunk, std::min<std::size_t>(count, room - std::min(typed.size(), room)));
      if (line_ends) break;
    }
    // Ctrl+Z at the start of a line is the console's end of input.
    if (!typed.empty() && typed.front() == 26) return std::nullopt;
    while (!typed.empty() && (typed.back() == L'\n' || typed.back() == L'\r')) typed.pop_back();
    std::string line;
    for (const wchar_t c : typed) line += static_cast<char>(wide_to_cp437(c));
    if (line.size() > max_length) line.resize(max_length);
    return line;
  }

  // Reads what input there is into the buffer; false at the end of input.
  bool fill() {
    if (ended_) return false;
    if (pos_ == buffer_.size()) {
      buffer_.clear();
      pos_ = 0;
    }
    char chunk[4096];
    if (closed_) throw_io_failure("standard input", EBADF);
    // Only standard input is ever read as bytes (a console opened by name
    // is always a console).
    const int n = _read(0, chunk, sizeof chunk);
    if (n < 0) {
      // A pipe whose writer has gone reads as the end of input.
      if (errno == EPIPE || GetLastError() == ERROR_BROKEN_PIPE) {
        ended_ = true;
        return false;
      }
      throw_io_failure("standard input", errno);
    }
    if (n == 0) {
      ended_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  void enter_raw_mode() {
    SavedConsole& s = saved();
    OutputLock lock;
    if (s.input_changed && !line_mode_changed_) return;
    line_mode_changed_ = false;
    // Processed input stays on: Ctrl+C still ends the run, and the control
    // handler restores this mode. Line input and echo are off, so that a
    // key press is read at once and shows nothing.
    DWORD mode = s.input_mode;
    mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                ENABLE_WINDOW_INPUT);
    mode |= ENABLE_PROCESSED_INPUT;
    if (SetConsoleMode(input_, mode)) s.input_changed = true;
  }

  // Line input with echo, whatever mode the console was left in: the
  // console then edits and shows the typed answer, and Enter ends it.
  void enter_line_mode() {
    SavedConsole& s = saved();
    OutputLock lock;
    const DWORD mode =
        s.input_mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
    if (mode == s.input_mode) {
      if (s.input_changed) SetConsoleMode(input_, s.input_mode);
      s.input_changed = false;
      line_mode_changed_ = false;
      return;
    }
    if (line_mode_changed_) return;
    if (SetConsoleMode(input_, mode)) {
      s.input_changed = true;
      line_mode_changed_ = true;
    }
  }

  void leave_raw_mode() {
    if (!in_console_) return;
    SavedConsole& s = saved();
    OutputLock lock;
    if (!s.input_changed) return;
    SetConsoleMode(input_, s.input_mode);
    s.input_changed = false;
    line_mode_changed_ = false;
  }

  HANDLE input_;
  // The console is in line mode set by enter_line_mode (input_changed tells
  // that its mode differs from the saved one).
  bool line_mode_changed_ = false;
  bool owns_;
  bool in_console_ = false;
  bool closed_ = false;  // standard input is not open at all
  HANDLE out_console_ = nullptr;
  bool ended_ = false;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::deque<int> pending_;
};

}  // namespace
}  // namespace windows

void set_leave_on_signal(int fd, std::string_view bytes) {
  windows::SavedConsole& s = windows::saved();
  if (!bytes.empty()) windows::install_control_handler();
  windows::OutputLock lock;
  s.leave_fd = fd;
  s.leave_bytes.assign(bytes);
}

std::unique_ptr<Console> make_std_console() {
  return std::make_unique<windows::WindowsConsole>(GetStdHandle(STD_INPUT_HANDLE), false);
}

std::unique_ptr<Console> make_tty_console() {
  HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return nullptr;
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) {
    CloseHandle(input);
    return nullptr;
  }
  return std::make_unique<windows::WindowsConsole>(input, true);
}

}  // namespace console

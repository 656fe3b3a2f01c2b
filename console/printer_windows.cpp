// The printer on Windows: the device LPT1, opened only when it exists.
#include <string>

#include "console/printer.h"
#include "console/windows_console.h"

namespace console {
namespace {

// How long one line may take to reach the printer before it counts as not
// ready: a printer that is off line or out of paper fails the write.
constexpr DWORD kWriteTimeoutMs = 10000;

class DevicePrinter final : public Printer {
 public:
  explicit DevicePrinter(HANDLE device) : device_(device) {}
  ~DevicePrinter() override {
    if (device_ != INVALID_HANDLE_VALUE) CloseHandle(device_);
  }

  bool print_line(std::string_view text) override {
    if (device_ == INVALID_HANDLE_VALUE) return false;
    std::string line(text);
    line += "\r\n";
    std::string_view rest = line;
    while (!rest.empty()) {
      DWORD written = 0;
      if (!WriteFile(device_, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ||
          written == 0) {
        return false;
      }
      rest.remove_prefix(written);
    }
    return true;
  }

 private:
  HANDLE device_;
};

// Opens the device without creating anything (OPEN_EXISTING), and only when
// it is a character device; INVALID_HANDLE_VALUE otherwise.
HANDLE open_device(const std::string& device) {
  HANDLE handle = CreateFileA(device.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (GetFileType(handle) != FILE_TYPE_CHAR) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  // A port that takes time-outs fails a stuck write instead of waiting for
  // ever; other devices refuse the request, which does no harm.
  COMMTIMEOUTS timeouts{};
  timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
  SetCommTimeouts(handle, &timeouts);
  return handle;
}

}  // namespace

std::unique_ptr<Printer> open_printer(const std::string& device) {
  return std::make_unique<DevicePrinter>(open_device(device));
}

}  // namespace console

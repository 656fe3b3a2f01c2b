// The printer: text lines out, and a plain "not ready" when it cannot take
// them. A printer never asks the user anything.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace console {

// The first parallel printer device.
#ifdef _WIN32
inline constexpr const char* kPrinterDevice = "LPT1";
#else
inline constexpr const char* kPrinterDevice = "/dev/lp0";
#endif

class Printer {
 public:
  virtual ~Printer() = default;
  // Prints one line of text and its line end (CR LF); false when the
  // printer is not ready.
  virtual bool print_line(std::string_view text) = 0;

  // Called, about every kPrinterWaitMs, while a line waits for a printer
  // that takes no more for now, in the program's own thread: it may bring
  // the screen up to date, look at the keys, or throw to give the printing
  // up. A printer that never keeps a line waiting never calls it.
  virtual void set_waiting(std::function<void()> waiting) { static_cast<void>(waiting); }
};

inline constexpr int kPrinterWaitMs = 50;

// Opens the printer device for text output. The device is never created:
// a path that does not exist, that is no character device, or that cannot
// be opened gives a printer that is never ready. A write that fails, also
// part-way, makes that line not ready.
std::unique_ptr<Printer> open_printer(const std::string& device = kPrinterDevice);

}  // namespace console

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/printer.h"

namespace console {
namespace {

class DevicePrinter final : public Printer {
 public:
  explicit DevicePrinter(int fd) : fd_(fd) {}
  ~DevicePrinter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool print_line(std::string_view text) override {
    if (fd_ < 0) return false;
    std::string line(text);
    line += "\r\n";
    std::string_view rest = line;
    while (!rest.empty()) {
      const ssize_t n = ::write(fd_, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        // The printer takes no more for now (it is busy, or slow): the
        // keys are looked at while it is awaited.
        wait_until_writable();
        continue;
      }
      if (n <= 0) return false;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  void set_waiting(std::function<void()> waiting) override { waiting_ = std::move(waiting); }

 private:
  void wait_until_writable() {
    for (;;) {
      if (waiting_) waiting_();
      struct pollfd p = {fd_, POLLOUT, 0};
      const int r = poll(&p, 1, kPrinterWaitMs);
      if (r != 0 && !(r < 0 && errno == EINTR)) return;  // writable, or the write will say why not
    }
  }

  int fd_;
  std::function<void()> waiting_;
};

// Opens the device without creating anything, and only when it is a
// character device; -1 otherwise.
int open_device(const std::string& device) {
  // Without blocking, so that a device that waits for a carrier or a
  // reader cannot hold the program up, and a printer that takes a line
  // slowly leaves the keys looked at (see print_line).
  const int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  // A parallel port whose printer is off line or out of paper fails the
  // write instead of retrying it for ever. Other devices refuse the request,
  // which does no harm.
  ioctl(fd, LPABORT, 1);
  return fd;
}

}  // namespace

std::unique_ptr<Printer> open_printer(const std::string& device) {
  return std::make_unique<DevicePrinter>(open_device(device));
}

}  // namespace console

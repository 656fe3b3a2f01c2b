#include "console/run_main.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <new>

#include "console/control_bytes.h"
#include "console/program_exit.h"

namespace console {

bool open_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
#ifdef _WIN32
    // The runtime marks a standard descriptor without a handle by -2.
    const intptr_t handle = _get_osfhandle(fd);
    const bool closed = handle == -1 || handle == -2;
    const char* null_device = "NUL";
#else
    const bool closed = ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    const char* null_device = "/dev/null";
#endif
    if (!closed) continue;
    // The lowest free descriptor is this one, as those below are open,
    // unless the runtime keeps it as a standard descriptor without handle.
    const int opened = ::open(null_device, O_RDWR);
    if (opened < 0) return false;
    if (opened != fd) {
      const bool moved = ::dup2(opened, fd) != -1;
      ::close(opened);
      if (!moved) return false;
    }
  }
  return true;
}

int run_main(const char* program, const std::function<int()>& run) {
  if (!open_closed_standard_descriptors()) return 1;
#ifdef _WIN32
  // Standard input and output carry bytes, also in a program that makes no
  // console of its own (see console_windows.cpp); standard error is text.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
  try {
    return run();
  } catch (const ProgramExit& stop) {
    return stop.code;
  } catch (const IoFailure& failure) {
    // The reason names a file, whose name may hold any byte.
    const std::string reason = shown_in_message(failure.what(), display_of(2));
    std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
  }
  return 1;
}

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

}  // namespace console

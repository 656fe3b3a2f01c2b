#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <memory>

#include "console/console.h"
#include "console/help_version.h"
#include "console/output_file.h"
#include "console/program_exit.h"
#include "console/run_main.h"
#include "kbdump/kbdump.h"
#include "kbdump/messages.h"
#include "kbread/error_stop.h"

namespace {

#ifdef _WIN32

// Standard output as the shell set it up, written in binary (the lines
// end in CR LF already) where it stands: at the end of a file being added
// to.
std::unique_ptr<console::LineWriter> standard_output() {
  const int fd = _dup(1);
  if (fd >= 0) _setmode(fd, _O_BINARY);
  return console::LineWriter::adopt(fd, "standard output");
}
bool standard_output_goes_on() {
  return false;
}

#else

std::unique_ptr<console::LineWriter> standard_output() {
  return console::LineWriter::create("/dev/stdout");
}
// Standard output is a file being added to (">>"), or one whose writing
// has begun: what is there must stay, so the text goes after it in one
// write at the end rather than through a writer of its own.
bool standard_output_goes_on() {
  struct stat st;
  if (::fstat(1, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int flags = ::fcntl(1, F_GETFL);
  return (flags >= 0 && (flags & O_APPEND) != 0) || ::lseek(1, 0, SEEK_CUR) != 0;
}

#endif

// The input file that standard output is (by its device and inode, links
// followed), so that writing would change it; empty when it is none.
std::string input_on_standard_output(const std::vector<std::string>& inputs) {
  const auto out = console::identity_of("/dev/stdout");
  if (!out) return {};
  for (const std::string& input : inputs) {
    if (console::identity_of(input) == out) return input;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main("kbdump", [&] {
    if (console::answer_help_or_version(args, kbdump::kHelp)) return 0;
    const auto errors = kbread::make_fault_console("kbdump");
    const std::vector<std::string> inputs = kbdump::input_files(args);
    if (const std::string input = input_on_standard_output(inputs); !input.empty()) {
      errors->write_line("kbdump: standard output is " + input +
                         std::string(kbdump::kOutputIsInput));
      return 99;
    }
    if (standard_output_goes_on()) {
      const auto out = console::LineWriter::in_memory();
      out->set_line_end(console::kConsoleLineEnd);
      const int code = kbdump::run_kbdump(args, *out, *errors);
      const std::string_view text = out->contents();
      errno = 0;
      if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
          std::fflush(stdout) != 0) {
        console::throw_io_failure("standard output", errno != 0 ? errno : EIO);
      }
      return code;
    }
    auto out = standard_output();
    if (!out) console::throw_io_failure("standard output", errno);
    // A filter's text: lines end as the platform's tools expect.
    out->set_line_end(console::kConsoleLineEnd);
    const int code = kbdump::run_kbdump(args, *out, *errors);
    out->close();
    return code;
  });
}

#include "console/help_version.h"
#include "console/program_exit.h"
#include "console/run_main.h"
#include "kbdump/kbdump.h"
#include "kbdump/messages.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main("kbdump", [&] {
    if (console::answer_help_or_version(args, "kbdump", kbdump::kUsage)) return 0;
    const auto errors = kbdump::make_error_console();
    auto out = console::LineWriter::create("/dev/stdout");
    if (!out) console::throw_io_failure("standard output", errno);
    const int code = kbdump::run_kbdump(args, *out, *errors);
    out->close();
    return code;
  });
}

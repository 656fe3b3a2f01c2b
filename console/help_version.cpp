#include "console/help_version.h"

#include <cerrno>
#include <cstdio>

#include "console/console.h"
#include "console/program_exit.h"
#include "kbtools_version.h"

namespace console {

std::string_view tools_version() {
  return kbtools::kVersion;
}

bool answer_help_or_version(const std::vector<std::string>& args, std::string_view program,
                            std::span<const std::string_view> usage) {
  if (args.size() != 1 || (args[0] != "--help" && args[0] != "--version")) return false;
  std::string text;
  if (args[0] == "--help") {
    for (const std::string_view line : usage) (text += line) += kConsoleLineEnd;
  } else {
    ((text += program) += ' ') += tools_version();
    text += kConsoleLineEnd;
  }
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw_io_failure("standard output", errno != 0 ? errno : EIO);
  }
  return true;
}

}  // namespace console

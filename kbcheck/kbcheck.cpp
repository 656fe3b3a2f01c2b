#include "kbcheck/kbcheck.h"

#include <cerrno>

#include "console/program_exit.h"
#include "kbcheck/messages.h"
#include "kbread/error_stop.h"
#include "kbread/name_clash.h"

namespace kbcheck {

void write_report(const std::vector<Finding>& findings, bool json,
                  const std::function<void(const std::string&)>& line) {
  if (!json) {
    for (const Finding& f : findings) {
      line(kbread::printable(f.file + (f.line > 0 ? ":" + std::to_string(f.line) : "") + ": " +
                             std::string(f.kind) + ": " + f.message));
    }
    return;
  }
  line("[");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    line("  {\"file\": " + json_string(f.file) + ", \"line\": " +
         (f.line > 0 ? std::to_string(f.line) : "null") + ", \"kind\": " + json_string(f.kind) +
         ", \"message\": " + json_string(f.message) + "}" + (i + 1 < findings.size() ? "," : ""));
  }
  line("]");
}

std::vector<std::string> report_lines(const std::vector<Finding>& findings, bool json) {
  std::vector<std::string> lines;
  write_report(findings, json, [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

int run_kbcheck(const std::vector<std::string>& args, std::FILE* out, console::Console& errors) {
  std::string error;
  const auto request = read_request(args, error);
  if (!request || request->names.empty()) {
    errors.write_line(std::string(kProgram) + ": " + (request ? std::string(kNoKbname) : error));
    errors.write_line(kTryHelp);
    return 2;
  }
  std::vector<Finding> findings;
  try {
    for (const std::string& name : request->names) {
      for (Finding& f : check_kb(errors, kb_base_name(name))) findings.push_back(std::move(f));
    }
  } catch (const kbread::ErrorStopped& stop) {
    return stop.code;
  }
  write_report(findings, request->json, [&](const std::string& line) {
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() ||
        std::fputc('\n', out) == EOF) {
      console::throw_io_failure("standard output", errno != 0 ? errno : EIO);
    }
  });
  errno = 0;
  if (std::fflush(out) != 0) console::throw_io_failure("standard output", errno != 0 ? errno : EIO);
  return findings.empty() ? 0 : 1;
}

}  // namespace kbcheck

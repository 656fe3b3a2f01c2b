#include "kbcheck/kbcheck.h"

#include "kbcheck/messages.h"
#include "kbread/error_stop.h"
#include "kbread/name_clash.h"

namespace kbcheck {

std::vector<std::string> report_lines(const std::vector<Finding>& findings, bool json) {
  std::vector<std::string> lines;
  if (!json) {
    for (const Finding& f : findings) {
      lines.push_back(kbread::printable(f.file + (f.line > 0 ? ":" + std::to_string(f.line) : "") +
                                        ": " + f.kind + ": " + f.message));
    }
    return lines;
  }
  lines.emplace_back("[");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    lines.push_back("  {\"file\": " + json_string(f.file) +
                    ", \"line\": " + (f.line > 0 ? std::to_string(f.line) : "null") +
                    ", \"kind\": " + json_string(f.kind) + ", \"message\": " +
                    json_string(f.message) + "}" + (i + 1 < findings.size() ? "," : ""));
  }
  lines.emplace_back("]");
  return lines;
}

int run_kbcheck(const std::vector<std::string>& args, std::string& out, console::Console& errors) {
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
      const LoadedKb kb = load_kb(errors, kb_base_name(name));
      for (Finding& f : check_kb(kb)) findings.push_back(std::move(f));
    }
  } catch (const kbread::ErrorStopped& stop) {
    return stop.code;
  }
  for (const std::string& line : report_lines(findings, request->json)) out += line + "\n";
  return findings.empty() ? 0 : 1;
}

}  // namespace kbcheck

#include "kbcheck/kbcheck.h"

#include <cerrno>

#include "console/program_exit.h"
#include "kbcheck/messages.h"
#include "kbread/error_stop.h"
#include "kbread/name_clash.h"

namespace kbcheck {

void append_printable(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  // Runs of plain bytes are appended whole.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7f) continue;
    out.append(text.data() + start, i - start);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

void write_report(const std::vector<Finding>& findings, bool json,
                  const std::function<void(const std::string&)>& line) {
  if (!json) {
    // One buffer for every line, shown as kbread::printable shows it.
    std::string text;
    for (const Finding& f : findings) {
      text.clear();
      append_printable(text, f.file);
      if (f.line > 0) {
        text += ':';
        text += std::to_string(f.line);
      }
      text += ": ";
      append_printable(text, f.kind);
      text += ": ";
      append_printable(text, f.message);
      line(text);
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
      std::vector<Finding> found = check_kb(errors, kb_base_name(name));
      if (findings.empty()) {
        findings = std::move(found);
        continue;
      }
      for (Finding& f : found) findings.push_back(std::move(f));
    }
  } catch (const kbread::ErrorStopped& stop) {
    return stop.code;
  }
  // The lines go out in blocks of about 64 KB.
  std::string block;
  const auto put = [&] {
    errno = 0;
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      console::throw_io_failure("standard output", errno != 0 ? errno : EIO);
    }
    block.clear();
  };
  write_report(findings, request->json, [&](const std::string& line) {
    block += line;
    block += '\n';
    if (block.size() >= 1 << 16) put();
  });
  put();
  errno = 0;
  if (std::fflush(out) != 0) console::throw_io_failure("standard output", errno != 0 ? errno : EIO);
  return findings.empty() ? 0 : 1;
}

}  // namespace kbcheck

/*
 * Parses the command line, checks the named knowledge bases in turn and writes one report for them
 * together. Nothing goes to the output until the last check has returned, so an error stop midway
 * leaves no partial report. The functions before run_kbcheck build the report a line at a time;
 * write_findings shares append_printable and finding_line with them, so a change to either shows
 * in both forms.
 */
#include "kbcheck/kbcheck.h"

#include <algorithm>
#include <cerrno>

#include "console/program_exit.h"
#include "kbcheck/messages.h"
#include "kbcheck/report_writer.h"
#include "kbread/error_stop.h"
#include "kbread/name_clash.h"

namespace kbcheck {

void append_printable(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  // Runs of plain bytes are appended whole.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The plain range is 0x20 to 0x7e, so a byte 0x81 becomes \x81. A backslash in the text stays
    // as it is.
    if (byte >= 0x20 && byte < 0x7f) continue;
    out.append(text.data() + start, i - start);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

std::string finding_line(const Finding& f, bool json) {
  if (json) {
    return "  {\"file\": " + json_string(f.file) +
           ", \"line\": " + (f.line > 0 ? std::to_string(f.line) : "null") +
           ", \"kind\": " + json_string(f.kind) + ", \"message\": " + json_string(f.message) + "}";
  }
  std::string text;
  append_printable(text, f.file);
  if (f.line > 0) {
    text += ':';
    text += std::to_string(f.line);
  }
  text += ": ";
  append_printable(text, f.kind);
  text += ": ";
  append_printable(text, f.message);
  return text;
}

void write_report(const std::vector<Finding>& findings, bool json,
                  const std::function<void(const std::string&)>& line) {
  if (!json) {
    for (const Finding& f : findings) line(finding_line(f, false));
    return;
  }
  line("[");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    line(finding_line(findings[i], true) + (i + 1 < findings.size() ? "," : ""));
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
  // A failed parse has filled error; one that succeeds without names leaves it empty, so that case
  // takes its own text.
  if (!request || request->names.empty()) {
    errors.write_line(std::string(kProgram) + ": " + (request ? std::string(kNoKbname) : error));
    errors.write_line(kTryHelp);
    return 2;
  }
  std::vector<Findings> all;
  try {
    for (const std::string& name : request->names)
      all.push_back(find_defects(errors, kb_base_name(name)));
  } catch (const kbread::ErrorStopped& stop) {
    return stop.code;
  }
  write_findings(all, request->json, [&](std::string_view block) {
    // A short write need not set errno, so it is cleared first and EIO stands in when it stays 0.
    errno = 0;
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      console::throw_io_failure("standard output", errno != 0 ? errno : EIO);
    }
  });
  errno = 0;
  // Bytes still in the stream's buffer can fail here, so the flush comes before the exit code is
  // chosen.
  if (std::fflush(out) != 0) console::throw_io_failure("standard output", errno != 0 ? errno : EIO);
  const bool none =
      std::all_of(all.begin(), all.end(), [](const Findings& f) { return f.empty(); });
  return none ? 0 : 1;
}

}  // namespace kbcheck

/*
 * Runs both translation passes on a knowledge base held in memory, gathers what they leave, and
 * prepares the text for comparison. One description yields both the master bytes and the rule
 * bytes, so the two inputs belong together. Output text goes through lf_lines before
 * lines_between, which splits at LF alone: a CR left at a line's end would keep it from equalling
 * a marker.
 */
#include "topascal/test_support.h"

#include "console/program_exit.h"
#include "console/text_file.h"
#include "kbread/master_file.h"
#include "kbread/translator_shell.h"
#include "testkit/scripted_console.h"
#include "topascal/translation.h"

namespace topascal::test {

const std::string kBanner = " Translate utility -- .RUL to Pascal\n\n" +
                            std::string(kbread::kMakerNotice[0]) + "\n" +
                            std::string(kbread::kMakerNotice[1]) + "\n" +
                            " version 1.32 \n"
                            "\n";

PascalRun translate_kb(const testkit::KbDescription& kb, bool include_text,
                       const std::string& kbname) {
  testkit::ScriptedConsole console;
  const auto master = kbread::MasterFile::from_bytes(testkit::master_bytes(kb));
  const auto rules = console::TextFileReader::from_memory(testkit::rule_bytes(kb), kbname + ".RUL");
  const auto out = console::LineWriter::in_memory();
  PascalRun run;
  // An error stop arrives as an exception; catching it here lets the partial output still be
  // collected below.
  try {
    Translation translation(console, master, *rules, *out, kbname, include_text);
    translate(translation);
  } catch (const console::ProgramExit& stop) {
    run.exit_code = stop.code;
  }
  run.pas = out->contents();
  run.console = console.output();
  return run;
}

PascalRun translate_kb(std::string_view description, bool include_text, const std::string& kbname) {
  return translate_kb(testkit::parse_kb_description(description, kbname), include_text, kbname);
}

std::string lf_lines(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR pairs only with an LF right after it, so a CR at the very end shows as "<CR>".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += '\n';
      ++i;
    } else if (text[i] == '\r') {
      out += "<CR>";
    } else if (text[i] == '\n') {
      out += "<LF>";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string lines_between(std::string_view text, std::string_view first, std::string_view last) {
  std::string out;
  bool inside = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Testing `first` before `last` makes equal markers yield that one line; if `last` never
    // comes, the rest is returned.
    if (!inside && line == first) inside = true;
    if (!inside) continue;
    out.append(line);
    out += '\n';
    if (line == last) break;
  }
  return out;
}

}  // namespace topascal::test

// The state of one run of the C translator, shared by the shell and the two
// emitters: the base name and options, the reader with its node table, the
// output file and the writer of texts as comments.
#pragma once

#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/kbread.h"
#include "kbread/translation.h"

namespace toc {

struct Translation : kbread::Translation {
  // The rule file must be at its first line.
  Translation(console::Console& console, const kbread::MasterFile& master,
              console::TextFileReader& rule_file, console::LineWriter& out, std::string kbname,
              bool include_text, bool include_calls)
      : kbread::Translation(console, master, rule_file, out, std::move(kbname)),
        text(master, console, out, kbread::kCComments, include_text),
        include_text(include_text),
        include_calls(include_calls) {}

  kbread::TextWriter text;  // knowledge-base texts as /* */ comments
  bool include_text;
  bool include_calls;

  // Off while a pass runs only to fill the node table: the emitters then
  // build no lines of code.
  bool writing = true;

  // "_", the result factor's name without its "#" and "(": the start of
  // every result call, made once per pass.
  std::string result_call;

  // "extern float findnum();" has been written.
  bool findnum_declared = false;
};

// Both passes over the rule file, which must be at its first line: the
// first fills the node table and its output is thrown away; then the
// declarations, the main function's head and the second pass.
void translate(Translation& t);

}  // namespace toc

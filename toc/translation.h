// The state of one run of the C translator, shared by the shell and the two
// emitters: the base name and options, the reader with its node table, the
// output file and the writer of texts as comments.
#pragma once

#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/kbread.h"

namespace toc {

struct Translation {
  Translation(std::string kbname, bool include_text, bool include_calls,
              const kbread::MasterFile& master, kbread::RuleReader& reader,
              console::LineWriter& out, console::Console& console)
      : kbname(std::move(kbname)),
        include_text(include_text),
        include_calls(include_calls),
        master(master),
        reader(reader),
        out(out),
        console(console),
        text(master, console, out, kbread::kCComments, include_text) {}

  std::string kbname;  // normalised
  bool include_text;
  bool include_calls;
  const kbread::MasterFile& master;
  kbread::RuleReader& reader;
  console::LineWriter& out;
  console::Console& console;
  kbread::TextWriter text;

  // Empty during the first pass; set by write_declarations.
  std::string result_factor_name;
  // "extern float findnum();" has been written.
  bool findnum_declared = false;
};

// Both passes over the rule file, which must be at its first line: the
// first fills the node table and its output is thrown away; then the
// declarations, the main function's head and the second pass.
void translate(Translation& t);

}  // namespace toc

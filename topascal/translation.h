// The state of one Pascal translation: the knowledge base being read, the
// output file and the options. The emitters take it by reference.
#pragma once

#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/master_file.h"
#include "kbread/rule_file.h"
#include "kbread/text_comment.h"
#include "kbread/translation.h"

namespace topascal {

struct Translation : kbread::Translation {
  // The rule file must be at its first line.
  Translation(console::Console& console, const kbread::MasterFile& master,
              console::TextFileReader& rule_file, console::LineWriter& out, std::string kbname,
              bool include_text)
      : kbread::Translation(console, master, rule_file, out, std::move(kbname)),
        text(master, console, out, kbread::kPascalComments, include_text),
        include_text(include_text) {}

  kbread::TextWriter text;  // knowledge-base texts as { } comments
  bool include_text;
  // The result factor's name and "(": the start of every procedure call
  // of a result, made once per pass.
  std::string result_call;
  // Off while a pass only fills the node table: the emitters then make no
  // output at all.
  bool writing = true;
};

// The two passes over the rule file: the first fills the node table and its
// output is thrown away; then the heading and the declarations; then the
// second pass writes the statement part. A stop in either pass leaves the
// output file as far as that pass had written it.
void translate(Translation& translation);

}  // namespace topascal

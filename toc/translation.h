// The state of one run of the C translator, shared by the shell and the two
// emitters: the base name and options, the reader with its node table, the
// output file and the writer of texts as comments.
#pragma once

#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/choice_conditions.h"
#include "kbread/kbread.h"

namespace toc {

struct Translation {
  // The rule file must be at its first line.
  Translation(console::Console& console, const kbread::MasterFile& master,
              console::TextFileReader& rule_file, console::LineWriter& out, std::string kbname,
              bool include_text, bool include_calls)
      : console(console),
        master(master),
        rule_file(rule_file),
        reader(master, console, rule_file),
        out(out),
        text(master, console, out, kbread::kCComments, include_text),
        kbname(std::move(kbname)),
        include_text(include_text),
        include_calls(include_calls) {}

  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  console::Console& console;
  const kbread::MasterFile& master;
  console::TextFileReader& rule_file;
  kbread::RuleReader reader;  // rule line, current question, node table
  console::LineWriter& out;   // the .C file
  kbread::TextWriter text;    // knowledge-base texts as /* */ comments
  std::string kbname;         // normalised; names the main function
  bool include_text;
  bool include_calls;

  // Off while a pass runs only to fill the node table: the emitters then
  // build no lines of code.
  bool writing = true;

  // Empty during the first pass; set by write_declarations.
  std::string result_factor_name;
  // "extern float findnum();" has been written.
  bool findnum_declared = false;

  // The tests of the choice factors' branches.
  kbread::ChoiceConditions choice_conditions;
};

// Both passes over the rule file, which must be at its first line: the
// first fills the node table and its output is thrown away; then the
// declarations, the main function's head and the second pass.
void translate(Translation& t);

}  // namespace toc

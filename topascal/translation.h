// The state of one Pascal translation: the knowledge base being read, the
// output file and the options. The emitters take it by reference.
#pragma once

#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/choice_conditions.h"
#include "kbread/master_file.h"
#include "kbread/rule_file.h"
#include "kbread/text_comment.h"

namespace topascal {

struct Translation {
  Translation(console::Console& console, const kbread::MasterFile& master,
              console::TextFileReader& rule_file, console::LineWriter& out, std::string kbname,
              bool include_text)
      : console(console),
        master(master),
        rule_file(rule_file),
        reader(master, console, rule_file),
        out(out),
        text(master, console, out, kbread::kPascalComments, include_text),
        kbname(std::move(kbname)),
        include_text(include_text) {}

  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  console::Console& console;
  const kbread::MasterFile& master;
  console::TextFileReader& rule_file;
  kbread::RuleReader reader;  // rule line, current question, node table
  console::LineWriter& out;   // the .PAS file
  kbread::TextWriter text;    // knowledge-base texts as { } comments
  std::string kbname;         // normalised; names the generated function
  bool include_text;
  // Empty during the first pass; write_declarations sets it to the result
  // factor's name (without trailing blanks, a leading "#" kept).
  std::string result_factor_name;
  // Off while a pass only fills the node table: the emitters then make no
  // output at all.
  bool writing = true;
  // The conditions of the choice factors' branches.
  kbread::ChoiceConditions choice_conditions;
};

// The two passes over the rule file: the first fills the node table and its
// output is thrown away; then the heading and the declarations; then the
// second pass writes the statement part. A stop in either pass leaves the
// output file as far as that pass had written it.
void translate(Translation& translation);

}  // namespace topascal

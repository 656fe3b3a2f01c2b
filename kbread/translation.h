// What the run of every translator holds: the console, the loaded master
// file, the rule file with its reader, the output file and the base name.
// Each translator's own Translation adds its options and what its emitters
// keep between nodes.
#pragma once

#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/choice_conditions.h"
#include "kbread/master_file.h"
#include "kbread/rule_file.h"

namespace kbread {

struct Translation {
  // The rule file must be at its first line.
  Translation(console::Console& console, const MasterFile& master,
              console::TextFileReader& rule_file, console::LineWriter& out, std::string kbname)
      : console(console),
        master(master),
        rule_file(rule_file),
        reader(master, console, rule_file),
        out(out),
        kbname(std::move(kbname)) {}

  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  console::Console& console;
  const MasterFile& master;
  console::TextFileReader& rule_file;
  RuleReader reader;         // rule line, current question, node table
  console::LineWriter& out;  // the generated file
  std::string kbname;        // normalised
  // The result factor's name without trailing blanks (a leading "#"
  // stays); empty during a first pass.
  std::string result_factor_name;
  // The conditions of the choice factors' branches, as the emitter writes
  // them.
  ChoiceConditions choice_conditions;
};

}  // namespace kbread

/*
 * Fills the node table in a first pass, then recreates the output and writes heading, declarations
 * and statement part in that order.
 */
#include "topascal/translation.h"

#include "kbread/first_pass.h"
#include "topascal/pascal_declarations.h"
#include "topascal/pascal_rule_tree.h"

namespace topascal {

void translate(Translation& t) {
  t.result_factor_name.clear();
  // The first pass fills the node table; it writes nothing.
  kbread::walk_first_pass(
      t.writing, [&] { write_rules(t); },
      [&](console::Console& silent) {
        // A state of its own, though it shares the rule file and output with t.
        Translation again(silent, t.master, t.rule_file, t.out, t.kbname, t.include_text);
        write_rules(again);
      });
  t.out.recreate();
  write_function_heading(t);
  write_declarations(t);
  t.text.set_result_factor(t.result_factor_name);
  write_rules(t);
}

}  // namespace topascal

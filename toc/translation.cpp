#include "toc/translation.h"

#include "kbread/first_pass.h"
#include "toc/c_declarations.h"
#include "toc/c_rule_tree.h"

namespace toc {

void translate(Translation& t) {
  // The first pass fills the node table; its code lines are not built.
  kbread::walk_first_pass(
      t.writing, [&] { write_rule_tree(t); },
      [&](console::Console& silent) {
        Translation again(silent, t.master, t.rule_file, t.out, t.kbname, t.include_text,
                          t.include_calls);
        t.out.recreate();
        again.reader.restart();
        write_rule_tree(again);
      });
  t.out.recreate();
  // The declarations come from the first pass's node table, before the
  // second pass rebuilds it.
  write_declarations(t);
  t.text.set_result_factor(t.result_factor_name);
  write_main_head(t);
  t.reader.restart();
  write_rule_tree(t);
}

}  // namespace toc

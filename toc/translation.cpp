#include "toc/translation.h"

#include "toc/c_declarations.h"
#include "toc/c_rule_tree.h"

namespace toc {

void translate(Translation& t) {
  write_rule_tree(t);
  // The first pass only filled the node table: its output goes, and the
  // declarations are written from the table before the second pass
  // rebuilds it.
  t.out.recreate();
  write_declarations(t);
  write_main_head(t);
  t.reader.restart();
  write_rule_tree(t);
}

}  // namespace toc

#include "topascal/translation.h"

#include "topascal/pascal_declarations.h"
#include "topascal/pascal_rule_tree.h"

namespace topascal {

void translate(Translation& t) {
  t.result_factor_name.clear();
  write_rules(t);
  t.out.recreate();
  write_function_heading(t);
  write_declarations(t);
  write_rules(t);
}

}  // namespace topascal

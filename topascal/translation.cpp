#include "topascal/translation.h"

#include "console/program_exit.h"
#include "console/silent_console.h"
#include "topascal/pascal_declarations.h"
#include "topascal/pascal_rule_tree.h"

namespace topascal {
namespace {

// The first pass is there for the node table; what it writes is thrown
// away, so it is walked without making any output, which halves the work on
// a large rule file. Only when it stops on a fault (already reported) does
// its output stay: the pass is then walked again, writing, up to the same
// fault, so that the output file holds what the pass had written.
void first_pass(Translation& t) {
  t.writing = false;
  try {
    write_rules(t);
  } catch (const console::ProgramExit&) {
    console::SilentConsole silent;
    Translation again(silent, t.master, t.rule_file, t.out, t.kbname, t.include_text);
    try {
      write_rules(again);
    } catch (const console::ProgramExit&) {
      // The same fault, already reported.
    }
    throw;
  }
  t.writing = true;
}

}  // namespace

void translate(Translation& t) {
  t.result_factor_name.clear();
  first_pass(t);
  t.out.recreate();
  write_function_heading(t);
  write_declarations(t);
  write_rules(t);
}

}  // namespace topascal

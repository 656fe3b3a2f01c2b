#include "toc/translation.h"

#include "console/program_exit.h"
#include "console/silent_console.h"
#include "toc/c_declarations.h"
#include "toc/c_rule_tree.h"

namespace toc {
namespace {

// The first pass fills the node table; what it writes is thrown away, so
// it builds no code lines. A fault stops the run there, and the output file
// must then hold what the pass had written up to the fault: the pass is
// repeated, writing, up to the same fault, with its report already shown.
void write_first_pass(Translation& t) {
  t.writing = false;
  try {
    write_rule_tree(t);
  } catch (const console::ProgramExit&) {
    console::SilentConsole silent;
    Translation again(t.kbname, t.include_text, t.include_calls, t.master, t.rule_file, t.out,
                      silent);
    t.out.recreate();
    again.reader.restart();
    try {
      write_rule_tree(again);
    } catch (const console::ProgramExit&) {
      // The same fault, already reported.
    }
    throw;
  }
  t.writing = true;
}

}  // namespace

void translate(Translation& t) {
  write_first_pass(t);
  t.out.recreate();
  // The declarations come from the first pass's node table, before the
  // second pass rebuilds it.
  write_declarations(t);
  write_main_head(t);
  t.reader.restart();
  write_rule_tree(t);
}

}  // namespace toc

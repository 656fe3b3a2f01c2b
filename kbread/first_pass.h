// The translators' first pass, which is there for the node table only.
#pragma once

#include "console/console.h"
#include "console/program_exit.h"
#include "console/silent_console.h"

namespace kbread {

// Runs `walk` with the output off (`writing` false), so that the pass
// builds no output at all. Should it stop on a fault (already reported),
// the output file must hold what the pass had written up to there:
// `walk_again` then repeats the pass, writing, on a console that shows
// nothing, up to the same fault, and the stop goes on.
template <typename Walk, typename WalkAgain>
void walk_first_pass(bool& writing, Walk walk, WalkAgain walk_again) {
  writing = false;
  try {
    walk();
  } catch (const console::ProgramExit&) {
    console::SilentConsole silent;
    try {
      walk_again(silent);
    } catch (const console::ProgramExit&) {
      // The same fault, already reported.
    }
    throw;
  }
  writing = true;
}

}  // namespace kbread

// fendwyn: translates the rule tree of a knowledge base (kbname.KBM and
// kbname.RUL) into numbered production rules and a factor listing
// (kbname.PRL).
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "toprl/translation.h"

namespace toprl {

// One run: banner, base name (the first argument, or asked for), the
// translation. Returns 0 after a completed run; a reported fault throws
// console::ProgramExit{99}, an unexpected read or write failure
// console::IoFailure. File names are relative to the current directory.
int run_fendwyn(const std::vector<std::string>& args, console::Console& console);

// The translation proper, on a loaded master file and a rule reader at the
// rule file's first line: the heading, the walk of the tree writing one rule
// per leaf, and the factor listing. The output is not closed.
void translate(Translation& t);

}  // namespace toprl

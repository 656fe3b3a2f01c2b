// fendwyn: translates the rule tree of a knowledge base (kbname.KBM and
// kbname.RUL) into numbered production rules and a factor listing
// (kbname.PRL).
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace toprl {

// One run: banner, base name (the first argument, or asked for), the
// translation. Returns 0 after a completed run; a reported fault throws
// console::ProgramExit{99}, an unexpected read or write failure
// console::IoFailure. File names are relative to the current directory.
int run_fendwyn(const std::vector<std::string>& args, console::Console& console);

}  // namespace toprl

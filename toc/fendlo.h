// fendlo: translates a knowledge base (NAME.KBM and NAME.RUL in the current
// directory, or wherever NAME points) into the C source file NAME.C.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace toc {

// One run of the program with its arguments (after the program's name):
// [kbname [y|n [y|n]]]. Returns 0 after a completed translation; a fault it
// reports ends the run with ProgramExit{99}, an unexpected read or write
// failure with console::IoFailure.
int run_fendlo(const std::vector<std::string>& args, console::Console& console);

}  // namespace toc

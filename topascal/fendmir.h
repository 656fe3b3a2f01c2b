// fendmir: translates a knowledge base (kbname.KBM and kbname.RUL) into one
// Pascal function in kbname.PAS.
//
//   fendmir [kbname [y|n]]
//
// What the command line leaves out is asked on the console.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace topascal {

// One run of the program in the current directory; returns the exit code
// (0). A fault it reports ends the run with ProgramExit{99}; an unexpected
// read or write failure with console::IoFailure.
int run_fendmir(const std::vector<std::string>& args, console::Console& console);

}  // namespace topascal

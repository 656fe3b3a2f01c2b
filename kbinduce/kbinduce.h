// The kbinduce program: a knowledge base induced from a table of examples.
#pragma once

#include <string>
#include <vector>

namespace kbinduce {

// Runs kbinduce with the arguments after the program's name; reports go
// to standard error, a check's findings to standard output. Returns the
// exit code (0; 1 for a check with findings; 2 for a wrong command line;
// 99 for a fault in the table); a failed read or write of a file throws
// console::IoFailure.
int run_kbinduce(const std::vector<std::string>& args);

}  // namespace kbinduce

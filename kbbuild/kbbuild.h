// The kbbuild program: a knowledge base's two files from its description.
#pragma once

#include <string>
#include <vector>

namespace kbbuild {

// Runs kbbuild with the arguments after the program's name; reports go to
// standard error. Returns the exit code (0, 2 for a wrong command line, 99
// for a fault in the description); a failed read or write of a file throws
// IoFailure.
int run_kbbuild(const std::vector<std::string>& args);

}  // namespace kbbuild

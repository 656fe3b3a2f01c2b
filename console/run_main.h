// The one place where a program's run becomes its exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace console {

// Runs `run` and returns its exit code: ProgramExit gives its code; an
// IoFailure (or running out of memory) is written as one line
// "<program>: <reason>" on standard error and gives 1.
int run_main(const char* program, const std::function<int()>& run);

// The program's arguments after its name.
std::vector<std::string> arguments(int argc, char** argv);

}  // namespace console

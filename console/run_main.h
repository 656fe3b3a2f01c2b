// The one place where a program's run becomes its exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace console {

// Opens the null device on each of the standard descriptors 0, 1 and 2
// that is closed, so that no file the program opens takes its place (and
// is read as keys or written over with console text). False when that
// cannot be done. run_main calls it first; a program whose main does not
// go through run_main calls it before it opens any file.
bool open_closed_standard_descriptors();

// Runs `run` and returns its exit code, after
// open_closed_standard_descriptors (exit code 1 when that fails): ProgramExit gives its code; an
// IoFailure (or running out of memory) is written as one line
// "<program>: <reason>" on standard error and gives 1.
int run_main(const char* program, const std::function<int()>& run);

// The program's arguments after its name.
std::vector<std::string> arguments(int argc, char** argv);

}  // namespace console

// The two ways a program's run ends early. Both unwind to main, which turns
// them into the exit code; nothing deep inside the programs calls exit().
#pragma once

#include <stdexcept>
#include <string>

namespace console {

// A fault the program reported itself (its own message is already on the
// console); the run ends with `code`, normally 99.
struct ProgramExit {
  int code;
};

// A read or write that failed unexpectedly: the console, an input file after
// its opening, an output file. `what()` names the file and the reason; main
// writes it as one line on standard error and exits with code 1.
class IoFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws IoFailure with "<name>: <strerror(error_number)>".
[[noreturn]] void throw_io_failure(const std::string& name, int error_number);

}  // namespace console

#include "console/console.h"

#include <cstring>

#include "console/program_exit.h"

namespace console {

void throw_io_failure(const std::string& name, int error_number) {
  throw IoFailure(name + ": " + std::strerror(error_number));
}

std::string read_answer(Console& console, std::size_t max_length) {
  std::optional<std::string> line = console.read_line(max_length);
  if (!line) {
    // The one line on standard error then stands on a line of its own.
    console.end_line();
    throw IoFailure("standard input: end of input while waiting for an answer");
  }
  return *line;
}

}  // namespace console

// Runs a real program of the build, as a whole-program test does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

struct ProgramResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  int signal = 0;      // the signal that ended it, if any
  std::string out;     // standard output
  std::string err;     // standard error
};

struct ProgramRun {
  std::string program;             // path of the executable
  std::vector<std::string> args;   // arguments after the program's name
  std::optional<std::string> input;  // standard input; nullopt: /dev/null
  std::filesystem::path directory;   // working directory (empty: unchanged)
  int timeout_seconds = 30;          // the program is killed after that
};

ProgramResult run_program(const ProgramRun& run);

// Path of a program built by this build tree (for example "toc/fendlo").
std::string built_program(const std::string& relative_path);
// Path of a file in the source tree (for example "examples/kb/LOAN.kb").
std::string source_file(const std::string& relative_path);

}  // namespace testkit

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
  std::string program;               // path of the executable
  std::vector<std::string> args;     // arguments after the program's name
  std::optional<std::string> input;  // standard input; nullopt: /dev/null
  std::filesystem::path directory;   // working directory (empty: unchanged)
  int timeout_seconds = 30;          // the program is killed after that
};

// Runs the program and waits for it. When the run starts one of the Windows
// programs (see windows_programs), its standard output and standard error
// come back with each CR LF folded to LF, so that tests compare the same
// texts on both systems; a line feed without its carriage return is kept
// and marked "[LF without CR]", since the console's line end there is CR LF.
ProgramResult run_program(const ProgramRun& run);
// The same folding for console text that a test took by other means (a
// shell redirection); the text as it stands for this build's own programs.
std::string console_text(const std::string& text);

// Path of a program built by this build tree (for example "bin/fendlo"), or
// of the script that starts its Windows .exe through Wine.
std::string built_program(const std::string& relative_path);
// True when built_program names the Windows programs run through Wine (the
// build was configured with KBTOOLS_WINDOWS_PROGRAMS).
bool windows_programs();
// Path of a file in the source tree (for example "examples/kb/LOAN.kb").
std::string source_file(const std::string& relative_path);
// Path of a program found on PATH (for example "fpc"), or "" when none is.
std::string find_on_path(const std::string& name);

}  // namespace testkit

/*
 * Runs a program in a child process and collects how it ended and what it wrote. Its standard
 * streams are files in a TempDir (or /dev/null for absent input), so large output cannot block it
 * on a full pipe. The directory must live until both outputs are read back. One build-time macro
 * decides both which programs built_program names and whether line ends are folded.
 */
#include "testkit/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testkit/temp_dir.h"

namespace testkit {
namespace {

#ifdef KBTOOLS_WINDOWS_PROGRAMS
constexpr const char* kWindowsPrograms = KBTOOLS_WINDOWS_PROGRAMS;
#else
constexpr const char* kWindowsPrograms = nullptr;
#endif

// Whether the run starts a Windows program: as the program itself, or as an
// argument of a shell line.
bool starts_windows_program(const ProgramRun& run) {
  if (kWindowsPrograms == nullptr) return false;
  const std::string prefix = std::string(kWindowsPrograms) + "/";
  if (run.program.starts_with(prefix)) return true;
  for (const std::string& arg : run.args) {
    if (arg.find(prefix) != std::string::npos) return true;
  }
  return false;
}

std::string fold_crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The test for a bare LF below looks at `text`, not `out`, so a CR dropped here still counts.
    // A CR without a LF after it is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += "[LF without CR]";
    out += text[i];
  }
  return out;
}

}  // namespace

bool windows_programs() {
  return kWindowsPrograms != nullptr;
}

std::string console_text(const std::string& text) {
  return windows_programs() ? fold_crlf(text) : text;
}

ProgramResult run_program(const ProgramRun& run) {
  TempDir io;
  const std::string in_path = io.file("stdin");
  const std::string out_path = io.file("stdout");
  const std::string err_path = io.file("stderr");
  if (run.input) write_file(in_path, *run.input);

  std::vector<std::string> argv_strings{run.program};
  argv_strings.insert(argv_strings.end(), run.args.begin(), run.args.end());
  // These pointers lead into argv_strings, which must stay unchanged until execv. The null at the
  // end is what marks the end of the list for it.
  std::vector<char*> argv;
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();  // no controlling terminal: the program sees only its pipes and files
    // The streams are opened before chdir and the program is started after it, so a relative
    // program path is looked up from run.directory.
    const int in = open(run.input ? in_path.c_str() : "/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips the exit handlers and stdio buffers copied from the parent. The caller sees 126
    // (set-up failed) or 127 (execv returned) as if the program had exited with it.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    execv(run.program.c_str(), argv.data());
    _exit(127);
  }

  ProgramResult result;
  int status = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_seconds);
  for (;;) {
    // WNOHANG makes waitpid return 0 while the child still runs, which lets the loop watch the
    // deadline.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Waiting again reaps the killed child and fills status, so a timeout normally shows as
      // signal SIGKILL with exit_code left at -1.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  if (starts_windows_program(run)) {
    result.out = fold_crlf(result.out);
    result.err = fold_crlf(result.err);
  }
  return result;
}

std::string built_program(const std::string& relative_path) {
  if (kWindowsPrograms != nullptr) return std::string(kWindowsPrograms) + "/" + relative_path;
  return std::string(KBTOOLS_BINARY_DIR) + "/" + relative_path;
}

std::string source_file(const std::string& relative_path) {
  return std::string(KBTOOLS_SOURCE_DIR) + "/" + relative_path;
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  // An empty entry between two colons gives the bare name, which is looked up in the current
  // directory.
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (std::filesystem::exists(candidate)) return candidate.string();
  }
  return "";
}

}  // namespace testkit

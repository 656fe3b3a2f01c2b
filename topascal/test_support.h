// Helpers of the fendmir tests: in-memory translations of a described
// knowledge base, and a test directory to run whole programs in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "testkit/kb_builder.h"
#include "testkit/temp_dir.h"

namespace topascal::test {

// The banner as the console shows it (line ends as LF).
extern const std::string kBanner;

// What an in-memory translation left: the .PAS text with its CR LF line
// ends, the console's output and the exit code (99 after an error stop).
struct PascalRun {
  std::string pas;
  std::string console;
  int exit_code = 0;
};

// Translates the knowledge base (both passes) without touching the disk.
PascalRun translate_kb(const testkit::KbDescription& kb, bool include_text,
                       const std::string& kbname);
PascalRun translate_kb(std::string_view description, bool include_text,
                       const std::string& kbname = "K");

// The text with every CR LF turned into "\n"; a line end of any other kind
// shows as "<CR>" or "<LF>", so that a comparison with "\n"-text catches it.
std::string lf_lines(std::string_view crlf_text);

// The lines of a text from `first` (the first line that equals it) to
// `last` included.
std::string lines_between(std::string_view text, std::string_view first, std::string_view last);

// Changes into a fresh directory for the test's lifetime, and back.
class InTempDir {
 public:
  InTempDir() : in_(dir_.path()) {}
  InTempDir(const InTempDir&) = delete;
  InTempDir& operator=(const InTempDir&) = delete;
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  testkit::TempDir dir_;
  testkit::InDirectory in_;
};

}  // namespace topascal::test

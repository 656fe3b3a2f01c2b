// Helpers of the fendwyn tests: runs in a directory, expected file texts.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/kb_builder.h"
#include "testkit/run_program.h"

namespace toprl {

// What a run left: its exit code, the screen, the standard-error line an
// unexpected read or write failure would have given ("" if none).
struct RunResult {
  int code = -1;
  std::string screen;
  std::string failure;
};

// Runs fendwyn in-process with `directory` as the current directory and
// `script` as the console's input.
RunResult run_in(const std::filesystem::path& directory, const std::vector<std::string>& args,
                 const std::string& script = {});

// Runs the built fendwyn binary in `directory`; `input` is its standard
// input (nullopt: /dev/null).
testkit::ProgramResult run_binary(const std::filesystem::path& directory,
                                  const std::vector<std::string>& args,
                                  std::optional<std::string> input = std::nullopt);

// A knowledge base K translated in a fresh directory: the run and K.PRL.
struct Translated {
  RunResult run;
  std::string prl;
};
Translated translate(const testkit::KbDescription& kb);
Translated translate(std::string_view description);

// The rule part of a .PRL text: everything before the factor listing.
std::string rule_part(std::string_view prl);

// Lines of an output text file: each one followed by CR LF.
std::string crlf_lines(std::initializer_list<std::string_view> lines);

}  // namespace toprl

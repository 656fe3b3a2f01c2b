// Helpers of the C translator's tests: in-memory translations of described
// knowledge bases, runs inside a temporary directory, and comparisons that
// name the first differing line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/kb_builder.h"
#include "testkit/temp_dir.h"

namespace toc::test {

// What a translation left: the output file, the console, the exit code.
struct Outcome {
  std::string output;   // the generated file, CR LF line ends
  std::string console;  // the console, "\n" line ends
  int exit_code = 0;
};

// Translates a knowledge base held in memory, both passes, as the shell
// does after opening the files; "KB" is the base name.
Outcome translate_kb(const testkit::KbDescription& kb, bool include_text, bool include_calls,
                     std::string keys = "k");
Outcome translate_description(std::string_view description, bool include_text, bool include_calls);

// Lines joined with CR LF after each, as the generated file holds them.
std::string crlf_lines(const std::vector<std::string>& lines);
// Text with "\n" line ends turned into CR LF.
std::string crlf(std::string_view text);

// Runs fendlo in-process with the current directory set to `directory`.
Outcome run_in(const std::filesystem::path& directory, const std::vector<std::string>& args,
               std::string script, const std::string& output_name);

// Copies NAME.KBM and NAME.RUL of an example into the directory.
void copy_example(const std::string& name, const std::filesystem::path& directory);

}  // namespace toc::test

// "--help" and "--version", the two options that every program answers
// before anything else: before its banner, before it looks at the console.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The version of the tool set, "<major>.<minor>", as the build defines it.
std::string_view tools_version();

// When `args` (the arguments after the program's name) is exactly
// "--help" or exactly "--version", writes the usage text (each line with a
// line end) or the line "<program> <version>" on standard output and
// returns true; the caller then ends with exit code 0. Returns false for any
// other arguments, "--help x" among them. A failed write throws IoFailure.
bool answer_help_or_version(const std::vector<std::string>& args, std::string_view program,
                            std::span<const std::string_view> usage);

}  // namespace console

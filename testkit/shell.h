// Shell lines for tests that drive a terminal (tmux) or other tools.
#pragma once

#include <string>

namespace testkit {

// Runs a shell command and returns what it writes on standard output.
std::string shell(const std::string& command);

// `text` as one word for the shell, in single quotes.
std::string shell_quoted(const std::string& text);

}  // namespace testkit

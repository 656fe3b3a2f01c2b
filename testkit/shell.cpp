/*
 * Runs shell lines through popen and quotes words for them; a failed popen gives the same empty
 * text as a silent command.
 */
#include "testkit/shell.h"

#include <array>
#include <cstdio>

namespace testkit {

std::string shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> block;
  std::size_t n;
  while ((n = fread(block.data(), 1, block.size(), pipe)) > 0) out.append(block.data(), n);
  pclose(pipe);
  return out;
}

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  // Single quotes cannot hold an apostrophe, so it's becomes 'it'\''s'.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace testkit

// The consultation runtime for generated C and kbconsult read the same
// bytes as the same answer: a disagreement is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/runtime_answer_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string difference =
      fuzz::runtime_disagreement(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!difference.empty()) {
    std::fprintf(stderr, "the runtime and kbconsult differ: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}

#include "console/run_main.h"

#include <cstdio>
#include <new>

#include "console/program_exit.h"

namespace console {

int run_main(const char* program, const std::function<int()>& run) {
  try {
    return run();
  } catch (const ProgramExit& stop) {
    return stop.code;
  } catch (const IoFailure& failure) {
    std::fprintf(stderr, "%s: %s\n", program, failure.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
  }
  return 1;
}

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

}  // namespace console

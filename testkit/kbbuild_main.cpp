// kbbuild DESCRIPTION DIRECTORY: writes the knowledge base that a
// description file describes (NAME.KBM and NAME.RUL, NAME being the
// description's file name without its extension).
#include <cstdio>
#include <exception>
#include <filesystem>

#include "testkit/kb_builder.h"
#include "testkit/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kbbuild DESCRIPTION DIRECTORY\n");
    return 2;
  }
  try {
    const std::filesystem::path description(argv[1]);
    testkit::write_kb(argv[2], testkit::read_file(description), description.stem().string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kbbuild: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}

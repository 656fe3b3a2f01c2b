// Runs of dbload as a table: the in-process tests (dbload_test.cpp) and
// the tests of the built program (dbload_program_test.cpp) make each run
// of it, in a directory that prepare_runs() fills, and check it alike.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace dbconvert::test {

// Bytes expected at an offset of a dBASE file.
struct DbfPiece {
  std::size_t at;
  std::string bytes;
};

struct DbloadRun {
  const char* name = "";
  std::vector<std::string> args{};
  std::string typed{};  // the answers at the prompts
  int exit_code = 0;
  std::string shown{};     // the console after the banner
  std::string dbf{};       // the dBASE file that the run leaves, looked at when not ""
  std::string not_made{};  // a file that the run must not make, when not ""
  std::string golden{};    // the example file that the dBASE file equals, if any
  std::size_t dbf_size = 0;
  std::vector<DbfPiece> pieces{};
};

// Test listings show a run by its name.
inline void PrintTo(const DbloadRun& run, std::ostream* os) {
  *os << run.name;
}

// The directory in which each run is made: the STOCK examples, the three
// fields of widths 10, 8 and 1 (FIELDS.TXT) with their data in each form
// (DATA.TXT, DATA.CSV, DATA.FIX), and a few damaged or empty inputs.
void prepare_runs(const std::filesystem::path& directory);

const std::vector<DbloadRun>& dbload_runs();

// The console of a conversion of records 0 to `last`.
std::string progress(int last);

// Compares a written dBASE file with its golden file in examples/dbload
// byte for byte; on a difference the actual file is kept in the build tree
// for a look.
void expect_golden(const std::string& actual, const std::string& golden_name);

// Checks what a run left: its exit code, the console (without the banner,
// which `out` starts with) and its dBASE file in `directory`.
void expect_run(const DbloadRun& run, const std::filesystem::path& directory, int exit_code,
                const std::string& out);

}  // namespace dbconvert::test

// The consultation runtimes for generated C and Pascal read answer lines as
// kbconsult does: lines that once went another way, and many made at random
// from the pieces of numbers and line ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/runtime_answer_check.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(RuntimeAnswers, LinesThatOnceWentAnotherWay) {
  const std::string zeros59(59, '0');
  // The first three exponents undo the zeros and leave numbers just under a threshold: 29.999999,
  // 19999.999 and 0.69999999. The s suffix keeps the bytes from a zero byte on, where a plain
  // literal would end. "0.7" with 197 zeros is 200 bytes long, so its carriage returns lie past
  // the cut; with 196 zeros the first of them is byte 200.
  const std::string cases[] = {
      "0." + zeros59 + "29999999e61\n",
      "0." + zeros59 + "19999999e64\n",
      "0." + std::string(61, '0') + "69999999e61\n",
      "0e4001\n",
      "0.0e99999\n",
      "-0e99999\n",
      "1\0\n2\n"s,
      "0.7\0\n"s,
      "2\r\r\n",
      "0.70\r\r\n",
      "1\r40\r",
      "0.69\r",
      "\r0.69\n",
      "0.7" + std::string(197, '0') + "\r\r\n",
      "0.7" + std::string(196, '0') + "\r\r\n",
      "0.7" + std::string(197, '0') + "\0\n"s,
      " 0.70\t \n",
      "\n",
      "",
      "1e99999",
      "-1e400\n",
      ".25\n",
      "2e4\n",
  };
  for (const std::string& line : cases) {
    EXPECT_EQ(runtime_disagreement(line), "") << "the line \"" << line << "\"";
  }
}

TEST(RuntimeAnswers, RandomLinesAreReadAlike) {
  // A fixed seed, so that a failing line comes up again on the next run.
  std::mt19937 random(20270105u);
  for (int i = 0; i < 200000; ++i) {
    // Each line is read alone from its own bytes, so it may lack the line feed.
    const std::string line = random_answer_line(random, true);
    const std::string difference = runtime_disagreement(line);
    ASSERT_EQ(difference, "") << "the line \"" << line << "\"";
  }
}

// The Pascal unit's enter_number, run on many lines at once by a program
// that writes the bits of each number it returns.
TEST(RuntimeAnswers, RandomLinesAreReadAlikeByThePascalUnit) {
  const std::string fpc = testkit::find_on_path("fpc");
  ASSERT_FALSE(fpc.empty()) << "Free Pascal (fpc) is not installed";
  testkit::TempDir dir;
  // bits lies over x in memory, so the number comes out bit for bit, with no rounding to decimal
  // text. The loop has no end of its own: the program stops only when its input has run out.
  testkit::write_file(dir.path() / "numbers.pas",
                      "program numbers;\nuses kbanswer;\nvar\n  x: real;\n  bits: int64 absolute "
                      "x;\nbegin\n  repeat\n    x := enter_number('n');\n    writeln('=', bits);\n"
                      "  until false;\nend.\n");
  // -FE. puts what the compiler makes into the temporary folder, and -Fu lets it find the unit in
  // the source tree.
  const auto built = testkit::run_program(
      {fpc,
       {"-v0", "-FE.", "-Fu" + testkit::source_file("examples/pascal"), "numbers.pas"},
       {},
       dir.path(),
       120});
  ASSERT_EQ(built.exit_code, 0) << built.out << built.err;

  std::mt19937 random(20270106u);
  std::vector<std::string> lines;
  std::string input;
  for (int i = 0; i < 20000; ++i) {
    // Every line must end with a line feed here, or it would run into the next one and the prompts
    // would no longer match the lines one to one.
    lines.push_back(random_answer_line(random, false));
    input += lines.back();
  }
  const auto run =
      testkit::run_program({(dir.path() / "numbers").string(), {}, input, dir.path(), 120});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string prompt = "n? enter a number: ";
  std::size_t at = 0;
  // Each line accounts for one prompt, followed by "=", the bits and a line feed if it was taken.
  // A refused line leaves nothing before the next prompt, so a bare "\n" and then "1\n" give two
  // prompts in a row and "=4607182418800017408", the bits of 1.0.
  for (const std::string& line : lines) {
    ASSERT_EQ(run.out.compare(at, prompt.size(), prompt), 0) << "no prompt for \"" << line << "\"";
    at += prompt.size();
    Taken taken = Taken::kRefused;
    double number = 0;
    if (at < run.out.size() && run.out[at] == '=') {
      const std::size_t end = run.out.find('\n', at);
      const long long bits = std::stoll(run.out.substr(at + 1, end - at - 1));
      std::memcpy(&number, &bits, sizeof number);
      taken = Taken::kNumber;
      at = end + 1;
    }
    // Doubles near 1e12 are about 0.0001 apart, still far finer than a hundredth, so near
    // thresholds can be tried up to a much larger size than for the C runtime's floats.
    ASSERT_EQ(disagreement(line, taken, number, ThresholdType::kExtended, 1e12L), "")
        << "the line \"" << line << "\"";
  }
}

}  // namespace
}  // namespace fuzz

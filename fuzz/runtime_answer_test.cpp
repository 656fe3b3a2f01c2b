// The consultation runtime for generated C reads answer lines as kbconsult
// does: lines that once went another way, and many made at random from the
// pieces of numbers and line ends.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fuzz/runtime_answer_check.h"

namespace fuzz {
namespace {

using namespace std::string_literals;

TEST(RuntimeAnswers, LinesThatOnceWentAnotherWay) {
  const std::string zeros59(59, '0');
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

// Lines made of the pieces where two readers of a number can part ways:
// runs of zeros, points, exponents large and small, signs, blanks, carriage
// returns, zero bytes, and lengths around the answer's cut at 200.
std::string random_line(std::mt19937& random) {
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto digits = [&](int count, bool zeros) {
    std::string text;
    for (int i = 0; i < count; ++i) text += zeros && below(3) != 0 ? '0' : char('0' + below(10));
    return text;
  };
  std::string line;
  if (below(8) == 0) line += below(2) == 0 ? " " : "\t";
  if (below(3) == 0) line += below(2) == 0 ? "-" : "+";
  line += digits(below(4) == 0 ? below(80) : below(6), below(2) == 0);
  if (below(4) != 0) line += '.';
  line += std::string(static_cast<std::size_t>(below(4) == 0 ? below(90) : below(3)), '0');
  line += digits(below(12), below(3) == 0);
  if (below(2) == 0) {
    line += below(2) == 0 ? 'e' : 'E';
    if (below(2) == 0) line += below(2) == 0 ? "-" : "+";
    static const char* const kExponents[] = {"0",  "1",  "2",   "59",   "60",    "61",       "62",
                                             "64", "99", "308", "4001", "99999", "123456789"};
    line += below(3) == 0 ? digits(1 + below(4), false) : kExponents[below(13)];
  }
  if (below(10) == 0)
    line.insert(static_cast<std::size_t>(below(static_cast<int>(line.size()) + 1)), 1, '\0');
  if (below(10) == 0) line += " ";
  if (below(6) == 0) line.append(static_cast<std::size_t>(1 + below(3)), '\r');
  if (below(12) == 0)
    line.insert(static_cast<std::size_t>(below(static_cast<int>(line.size()) + 1)), 1, '\r');
  if (below(10) == 0 && line.size() < 200) line.insert(0, 200 - line.size() - below(3), ' ');
  if (below(6) != 0) line += '\n';
  return line;
}

TEST(RuntimeAnswers, RandomLinesAreReadAlike) {
  std::mt19937 random(20270105u);
  for (int i = 0; i < 200000; ++i) {
    const std::string line = random_line(random);
    const std::string difference = runtime_disagreement(line);
    ASSERT_EQ(difference, "") << "the line \"" << line << "\"";
  }
}

}  // namespace
}  // namespace fuzz

#include "fuzz/runtime_answer_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "fuzz/runtime_answer_shim.h"
#include "kbconsult/answers.h"
#include "kbread/limits.h"
#include "kbread/master_file.h"
#include "testkit/scripted_console.h"

namespace fuzz {
namespace {

// The runtime puts a number on the right side of every two-decimal
// threshold up to this size, where floats are closer together than 0.01.
constexpr double kResolved = 131072.0;

// "-3.05" for -305 hundredths.
std::string threshold_text(long long hundredths) {
  const long long magnitude = std::llabs(hundredths);
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", magnitude / 100,
                magnitude % 100);
  return text;
}

// The thresholds to hold the number against: fixed ones, and those just
// around the number where the runtime can tell them apart.
std::vector<std::string> thresholds_near(float number) {
  std::vector<std::string> texts = {"0.00",      "0.70",       "-0.70",   "0.01", "-0.01",
                                    "131072.00", "-131072.00", "5000.25", "-3.33"};
  if (std::isfinite(number) && std::fabs(number) <= kResolved) {
    const auto base = static_cast<long long>(std::floor(static_cast<double>(number) * 100.0));
    for (long long k = base - 2; k <= base + 2; ++k) texts.push_back(threshold_text(k));
  }
  return texts;
}

}  // namespace

std::string runtime_disagreement(std::string_view bytes) {
  float number = 0;
  const int runtime = runtime_read_number(bytes.data(), bytes.size(), &number);

  testkit::ScriptedConsole console{std::string(bytes)};
  const std::optional<std::string> line = console.read_line(kbread::kMaxLineLength);
  std::optional<kbconsult::Answer> answer;
  if (line) {
    kbread::MasterFile master;
    const kbconsult::Factor factor{0, 0, "n", 0};
    std::string reason;
    answer = kbconsult::read_answer(master, factor, *line, reason);
  }
  const int reference = !line ? RUNTIME_NO_LINE : (answer ? RUNTIME_NUMBER : RUNTIME_REFUSED);
  static const char* const kTaken[] = {"no line", "refused", "a number"};
  if (runtime != reference) {
    return std::string("kbconsult: ") + kTaken[reference] + ", the runtime: " + kTaken[runtime];
  }
  if (runtime != RUNTIME_NUMBER) return "";
  for (const std::string& text : thresholds_near(number)) {
    const auto threshold = kbconsult::parse_decimal(text);
    const bool tree_below = kbconsult::compare(answer->number, *threshold) < 0;
    const bool runtime_below = static_cast<double>(number) < std::strtod(text.c_str(), nullptr);
    if (tree_below != runtime_below) {
      char shown[64];
      std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(number));
      return std::string("at the threshold ") + text + ": kbconsult " +
             (tree_below ? "below" : "not below") + ", the runtime's number " + shown;
    }
  }
  return "";
}

}  // namespace fuzz

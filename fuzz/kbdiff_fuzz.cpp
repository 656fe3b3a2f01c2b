// kbdiff's comparison of two knowledge bases in memory.
//   input = format counted-old-master counted-old-rules counted-new-master new-rules
// The format byte's lowest bit chooses text or JSON. Its second bit reads
// the lines the rule files have in common once, as kbdiff does with two
// files whose master files are the same bytes; its third claims a count of
// bytes in common that may be wrong (a file changed between the comparison
// and the read), taken from the two bytes after the format byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "fuzz/fuzz_input.h"
#include "kbdiff/diff.h"
#include "kbread/limits.h"
#include "testkit/scripted_console.h"

namespace {

// The bytes of the heading lines, as the reader reads them.
std::uint64_t heading_bytes(const std::string& rules) {
  const auto file = console::TextFileReader::from_memory(rules, "RUL");
  for (int i = 0; i < kbread::kHeadingLines; ++i) file->next_line(kbread::kMaxLineLength);
  return file->position();
}

kbdiff::CommonLines common_lines(const std::string& old_rules, const std::string& new_rules) {
  const std::uint64_t old_heading = heading_bytes(old_rules);
  const std::uint64_t new_heading = heading_bytes(new_rules);
  const std::string_view a = std::string_view(old_rules).substr(old_heading);
  const std::string_view b = std::string_view(new_rules).substr(new_heading);
  const std::size_t n = std::min(a.size(), b.size());
  const std::size_t same = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
  const std::uint64_t bytes = same == n && a.size() == b.size() ? kbdiff::kAllBytes : same;
  return {kbread::kHeadingLines, old_heading, new_heading, bytes};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t format = input.byte();
  const bool json = (format & 1) != 0;
  const bool share = (format & 2) != 0;
  const bool wrong_count = (format & 4) != 0;
  std::uint64_t claimed = 0;
  if (wrong_count) claimed = input.byte() | std::uint64_t{input.byte()} << 8;
  const std::string old_master_bytes = input.counted();
  const std::string old_rule_bytes = input.counted();
  const std::string new_master_bytes = input.counted();
  const std::string new_rule_bytes = input.rest();
  const kbread::MasterFile old_master = kbread::MasterFile::from_bytes(old_master_bytes);
  const auto old_rules = console::TextFileReader::from_memory(old_rule_bytes, "OLD.RUL");
  const kbread::MasterFile new_master = kbread::MasterFile::from_bytes(new_master_bytes);
  const auto new_rules = console::TextFileReader::from_memory(new_rule_bytes, "NEW.RUL");
  kbdiff::Method method;
  if (share && old_master_bytes == new_master_bytes) {
    method.common = common_lines(old_rule_bytes, new_rule_bytes);
    if (wrong_count) method.common.bytes = claimed;
  }
  testkit::ScriptedConsole console;
  try {
    kbdiff::report_lines(
        kbdiff::diff_rules(console, old_master, *old_rules, new_master, *new_rules, method), json);
  } catch (const console::ProgramExit&) {
  } catch (const console::IoFailure&) {
  }
  return 0;
}

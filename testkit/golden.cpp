/*
 * Compares a translator's output with its stored golden file and describes the first difference.
 * golden_mismatch reads the expected text and hands both to first_difference, which walks them
 * line by line and has the differing pair made printable. On a difference the actual output is
 * kept in the build tree.
 */
#include "testkit/golden.h"

#include <filesystem>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace testkit {
namespace {

// The line that begins at `begin`, with its LF; nothing past the end.
std::string_view line_of(std::string_view text, std::size_t begin) {
  // An empty result can only mean the end, since a line has at least its LF or one other byte.
  if (begin >= text.size()) return {};
  const std::size_t end = text.find('\n', begin);
  return text.substr(begin,
                     end == std::string_view::npos ? std::string_view::npos : end + 1 - begin);
}

std::string spelled_out(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char ch : line) {
    // Plain char may be signed; as unsigned, byte 0xFF is 255 and its two halves index kHex at 15
    // and 15, giving "FF".
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c < 32 || c >= 127) {
      text += "\\x";
      text += kHex[c >> 4];
      text += kHex[c & 15];
    } else {
      text += ch;
    }
  }
  return text;
}

// A line as a reader of the test log sees it: line ends and other control
// bytes spelled out; nothing at all past the end.
std::string shown(std::string_view line) {
  if (line.empty()) return "(end of file)";
  return "\"" + spelled_out(line) + "\"";
}

}  // namespace

std::string first_difference(std::string_view expected, std::string_view actual) {
  std::size_t begin = 0;
  for (int number = 1;; ++number) {
    const std::string_view want = line_of(expected, begin);
    const std::string_view got = line_of(actual, begin);
    if (want != got) {
      return "line " + std::to_string(number) + ":\n  expected: " + shown(want) +
             "\n  actual:   " + shown(got);
    }
    // The two lines are equal here, so an empty one means that both texts have ended together.
    if (want.empty()) return "";
    // Equal lines have equal lengths, so one offset serves both texts.
    begin += want.size();
  }
}

std::string golden_mismatch(const std::string& file, std::string_view actual,
                            const std::string& folder) {
  const std::string expected = read_file(source_file("examples/kb/" + file));
  // A golden file that exists but is empty gets this report as well.
  if (expected.empty()) return "examples/kb/" + file + " is missing";
  const std::string difference = first_difference(expected, actual);
  if (difference.empty()) return "";
  const std::filesystem::path kept =
      std::filesystem::path(KBTOOLS_BINARY_DIR) / folder / "golden-actual" / file;
  std::filesystem::create_directories(kept.parent_path());
  write_file(kept, actual);
  return file + " differs at " + difference + "\n  actual output left in " + kept.string();
}

}  // namespace testkit

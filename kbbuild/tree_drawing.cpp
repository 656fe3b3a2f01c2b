#include "kbbuild/tree_drawing.h"

#include "kbread/output_line.h"

namespace kbbuild {
namespace {

constexpr std::string_view kVertical = "\xB3";
constexpr std::string_view kBranch = "\xC3\xC4\xC4\xC4 ";
constexpr std::string_view kLastBranch = "\xC0\xC4\xC4\xC4 ";
// The drawing stops growing at this width: a numeric test's threshold then
// stands early enough in its line for every translator to read it whole.
constexpr std::size_t kMaxPrefix = 80;

// A value name drawn as a label must not look like a mark of the rule file.
bool label_drawable(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || c == ':' || c == '&' || c == '?') return false;
  }
  // The colon drawn after it must not make a branch marker.
  return name.back() != ' ' && static_cast<unsigned char>(name.back()) != 192;
}

}  // namespace

void write_branch_head(console::LineWriter& out, const std::string& prefix,
                       const TreeQuestion& question, const std::vector<std::string>* values,
                       std::size_t k, bool last) {
  const std::string_view connector = last ? kLastBranch : kBranch;
  switch (question.kind) {
    case TreeQuestion::kSingle:
      return kbread::write_pieces(out, {prefix, kLastBranch, "any : "});
    case TreeQuestion::kSingleCorner:
      return kbread::write_pieces(out, {prefix, "      \xC0: "});
    case TreeQuestion::kThreshold:
      return kbread::write_pieces(
          out,
          {prefix, connector, k == 0 ? std::string_view("< ") : ">= ", question.threshold, ": "});
    case TreeQuestion::kTest:
      break;
  }
  if (values != nullptr && k < values->size() && label_drawable((*values)[k])) {
    kbread::write_pieces(out, {prefix, connector, (*values)[k], ": "});
  } else {
    kbread::write_pieces(out, {prefix, connector, "value", std::to_string(k + 1), ": "});
  }
}

std::string inner_prefix(const std::string& prefix, bool last) {
  if (prefix.size() >= kMaxPrefix) return prefix;
  return prefix + (last ? " " : std::string(kVertical)) + "    ";
}

void write_continuation_line(console::LineWriter& out, const std::string& inner,
                             std::string_view result) {
  kbread::write_line(out, {inner, "  & ", result});
}

bool tree_name_drawable(std::string_view name) {
  if (!name.empty() && name[0] == ' ') return false;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || c == ':' || c == '&' || c == '?') return false;
  }
  return true;
}

}  // namespace kbbuild

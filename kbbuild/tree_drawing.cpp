#include "kbbuild/tree_drawing.h"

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

std::string branch_head(const std::string& prefix, const TreeQuestion& question,
                        const std::vector<std::string>* values, std::size_t k, bool last) {
  switch (question.kind) {
    case TreeQuestion::kSingle:
      return prefix + std::string(kLastBranch) + "any : ";
    case TreeQuestion::kSingleCorner:
      return prefix + "      \xC0: ";
    case TreeQuestion::kThreshold:
      return prefix + std::string(last ? kLastBranch : kBranch) + (k == 0 ? "< " : ">= ") +
             question.threshold + ": ";
    case TreeQuestion::kTest:
      break;
  }
  std::string label = "value" + std::to_string(k + 1);
  if (values != nullptr && k < values->size() && label_drawable((*values)[k])) label = (*values)[k];
  return prefix + std::string(last ? kLastBranch : kBranch) + label + ": ";
}

std::string inner_prefix(const std::string& prefix, bool last) {
  if (prefix.size() >= kMaxPrefix) return prefix;
  return prefix + (last ? " " : std::string(kVertical)) + "    ";
}

std::string continuation_line(const std::string& inner, std::string_view result) {
  return inner + "  & " + std::string(result);
}

bool tree_word_char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '#';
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

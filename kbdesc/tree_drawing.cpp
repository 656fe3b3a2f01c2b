#include "kbdesc/tree_drawing.h"

#include "kbread/output_line.h"

namespace kbdesc {
namespace {

constexpr std::string_view kVertical = "\xB3";
constexpr std::string_view kBranch = "\xC3\xC4\xC4\xC4 ";
constexpr std::string_view kLastBranch = "\xC0\xC4\xC4\xC4 ";
static_assert(kBranch.size() == 5 && kLastBranch.size() == 5);
// The same as pieces of a line, whose size (the same for both) is then
// known where the line is written.
constexpr kbread::Piece kBranchPiece = "\xC3\xC4\xC4\xC4 ";
constexpr kbread::Piece kLastBranchPiece = "\xC0\xC4\xC4\xC4 ";
// The drawing stops growing at this width: a numeric test's threshold then
// stands early enough in its line for every translator to read it whole.
constexpr std::size_t kMaxPrefix = 80;

}  // namespace

bool tree_label_drawable(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || c == ':' || c == '&' || c == '?') return false;
  }
  // The colon drawn after it must not make a branch marker.
  return name.back() != ' ' && static_cast<unsigned char>(name.back()) != 192;
}

void write_branch_head(console::LineWriter& out, const std::string& prefix,
                       const TreeQuestion& question, std::string_view label, std::size_t k,
                       bool last) {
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
  if (!label.empty()) {
    kbread::write_pieces(out, {prefix, last ? kLastBranchPiece : kBranchPiece, label, ": "});
  } else {
    kbread::write_pieces(out, {prefix, connector, "value", std::to_string(k + 1), ": "});
  }
}

void write_branch_line(console::LineWriter& out, const std::string& prefix,
                       const TreeQuestion& question, std::string_view label, std::size_t k,
                       bool last, std::string_view result) {
  if (question.kind != TreeQuestion::kTest || label.empty()) {
    write_branch_head(out, prefix, question, label, k, last);
    return kbread::write_line(out, {result});
  }
  // The most common line of all, in one piece of the buffer.
  kbread::write_line(out, {prefix, last ? kLastBranchPiece : kBranchPiece, label, ": ", result});
}

void write_further_result(console::LineWriter& out, const std::string& prefix, bool last,
                          std::string_view result) {
  // inner_prefix()'s drawing and the continuation's mark, in one piece.
  const std::string_view mark = prefix.size() >= kMaxPrefix ? "  & "
                                : last                      ? "       & "
                                                            : "\xB3      & ";
  kbread::write_line(out, {prefix, mark, result});
}

void inner_prefix(const std::string& prefix, bool last, std::string& out) {
  out = prefix;
  if (prefix.size() < kMaxPrefix) out.append(last ? " " : kVertical).append("    ");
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

}  // namespace kbdesc

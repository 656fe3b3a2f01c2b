#include "kbdesc/tree_drawing.h"

#include "kbread/output_line.h"

namespace kbdesc {
namespace {

constexpr std::string_view kBranch = "\xC3\xC4\xC4\xC4 ";
constexpr std::string_view kLastBranch = "\xC0\xC4\xC4\xC4 ";
static_assert(kBranch.size() == 5 && kLastBranch.size() == 5);
// What stands between a further result and the drawing before it.
constexpr std::string_view kFurtherMark = "  & ";
// What the drawing grows by under a branch: a line down beside the
// branches below it, but under the last branch.
constexpr std::string_view kInnerDrawing = "\xB3    ";
constexpr std::string_view kLastInnerDrawing = "     ";
static_assert(kInnerDrawing.size() == kLastInnerDrawing.size() &&
              kInnerDrawing.substr(1) == kLastInnerDrawing.substr(1));
static_assert(kBranch.substr(1) == kLastBranch.substr(1));
// The drawing stops growing at this width: a numeric test's threshold then
// stands early enough in its line for every translator to read it whole.
constexpr std::size_t kMaxPrefix = 80;

// Writes texts and the line end through one reservation of the buffer. A
// branch's line has two or three pieces, whose number is known here: their
// copies are made in line, where kbread::write_line() takes any list of
// pieces in a loop of its own, called for each line.
template <typename... Texts>
[[gnu::always_inline]] inline void write_texts_line(console::LineWriter& out,
                                                    const Texts&... texts) {
  const std::string_view end = out.line_end();
  const std::size_t size = (std::string_view(texts).size() + ... + end.size());
  const bool written = out.fill_reserved(size, [&](console::LineWriter::Filler& to) {
    (to.put(std::string_view(texts)), ...);
    to.put(end);
  });
  if (!written) kbread::write_line(out, {std::string_view(texts)...});
}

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

std::string label_head(std::string_view name) {
  return tree_label_drawable(name) ? std::string(name) + ": " : std::string();
}

void make_leads(const std::string& prefix, BranchLeads& leads) {
  // The leads of the last branch differ from the others' in one byte, the
  // first after the drawing: each is a copy with that byte changed.
  (leads.branch = prefix).append(kBranch);
  leads.last_branch = leads.branch;
  leads.last_branch[prefix.size()] = kLastBranch[0];
  const bool grows = prefix.size() < kMaxPrefix;
  (leads.further = prefix).append(grows ? kInnerDrawing : std::string_view()).append(kFurtherMark);
  leads.last_further = leads.further;
  if (grows) leads.last_further[prefix.size()] = kLastInnerDrawing[0];
}

void write_branch_head(console::LineWriter& out, const std::string& prefix,
                       const BranchLeads& leads, const TreeQuestion& question,
                       std::string_view label, std::size_t k, bool last) {
  const std::string& lead = last ? leads.last_branch : leads.branch;
  switch (question.kind) {
    case TreeQuestion::kSingle:
      return kbread::write_pieces(out, {leads.last_branch, "any : "});
    case TreeQuestion::kSingleCorner:
      return kbread::write_pieces(out, {prefix, "      \xC0: "});
    case TreeQuestion::kThreshold:
      return kbread::write_pieces(
          out, {lead, k == 0 ? std::string_view("< ") : ">= ", question.threshold, ": "});
    case TreeQuestion::kTest:
      break;
  }
  if (!label.empty()) {
    kbread::write_pieces(out, {lead, label});
  } else {
    kbread::write_pieces(out, {lead, "value", std::to_string(k + 1), ": "});
  }
}

void write_branch_line(console::LineWriter& out, const std::string& prefix,
                       const BranchLeads& leads, const TreeQuestion& question,
                       std::string_view label, std::size_t k, bool last, std::string_view result) {
  if (question.kind != TreeQuestion::kTest || label.empty()) {
    write_branch_head(out, prefix, leads, question, label, k, last);
    return kbread::write_line(out, {result});
  }
  // The most common line of all, in one piece of the buffer.
  write_texts_line(out, last ? leads.last_branch : leads.branch, label, result);
}

void write_further_result(console::LineWriter& out, const BranchLeads& leads, bool last,
                          std::string_view result) {
  write_texts_line(out, last ? leads.last_further : leads.further, result);
}

std::string_view inner_prefix(const BranchLeads& leads, bool last) {
  const std::string_view further = last ? leads.last_further : leads.further;
  return further.substr(0, further.size() - kFurtherMark.size());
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

// How kbbuild draws the tree in the rule file. The translators read only a
// few marks of each line ("??", a branch marker, "&", the colon before a
// factor's name, a threshold's number and the last word); the rest is the
// picture a person sees, in code page 437 box-drawing bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"

namespace kbdesc {

struct TreeQuestion {
  enum Kind { kTest, kThreshold, kSingle, kSingleCorner } kind = kTest;
  std::string name;
  std::string threshold;  // as written, for kThreshold
};

// What the lines of one question's branches begin with, made once when
// the question opens: a large tree writes a million branch lines, most of
// them with the same few pieces.
struct BranchLeads {
  std::string branch;        // the drawing and the connector of a branch
  std::string last_branch;   // the same for the question's last branch
  std::string further;       // the drawing and the mark of a further result
  std::string last_further;  // the same on the last branch
};
// The leads of the branches of a question that is drawn after `prefix`.
void make_leads(const std::string& prefix, BranchLeads& leads);

// What a branch's line carries for the value `name`: the label drawn
// before the branch's content ("car: "), or nothing when the name cannot
// be drawn as a label (tree_label_drawable()) and the branch is labelled
// by its number instead ("value3: ").
std::string label_head(std::string_view name);

// Writes the part of branch k's line (from 0) before what the branch
// holds: the drawing, the connector and the label ("car: ",
// "< 20000.00: ", "any : "); the line goes on. `label` is label_head()'s;
// empty, the branch is labelled by its number ("value3: ").
void write_branch_head(console::LineWriter& out, const std::string& prefix,
                       const BranchLeads& leads, const TreeQuestion& question,
                       std::string_view label, std::size_t k, bool last);
// Writes branch k's line whole when it holds one result word: its head
// (as write_branch_head() writes it) and the result.
void write_branch_line(console::LineWriter& out, const std::string& prefix,
                       const BranchLeads& leads, const TreeQuestion& question,
                       std::string_view label, std::size_t k, bool last, std::string_view result);
// Writes the line of a further result of a branch (the last branch of its
// question or not).
void write_further_result(console::LineWriter& out, const BranchLeads& leads, bool last,
                          std::string_view result);
// A value name that can be drawn as a branch's label: it must not look like
// a mark of the rule file.
bool tree_label_drawable(std::string_view name);
// The drawing in front of the branches of a question that stands on a
// branch (the last branch of its question or not) of the question whose
// leads these are.
std::string_view inner_prefix(const BranchLeads& leads, bool last);

// A factor name that a question line can carry so that it reads back as
// that name: no "?", "&" or ":", no control byte, no first blank.
bool tree_name_drawable(std::string_view name);

}  // namespace kbdesc

/*
 * Turns the compact finding records into full report entries, joining the pieces that put_message
 * hands out into each message.
 */
#include "kbcheck/findings.h"

namespace kbcheck {

std::string_view kind_name(RuleKind kind) {
  switch (kind) {
    case RuleKind::kAskedAgain:
    case RuleKind::kNoAnswer:
      return "unreachable branch";
    case RuleKind::kCollapse:
      return "thresholds that collapse";
    case RuleKind::kRedundant:
      return "redundant question";
  }
  return "";
}

std::vector<Finding> finding_list(const Findings& found) {
  std::vector<Finding> list;
  // size() counts the master file's findings too, so appending them after the loop needs no
  // reallocation.
  list.reserve(found.size());
  for (const RuleFinding& f : found.rules) {
    std::string message;
    put_message(found, found.texts, f, [&](std::string_view piece) { message += piece; });
    list.push_back({found.rul, f.line(), kind_name(f.kind()), std::move(message)});
  }
  list.insert(list.end(), found.master.begin(), found.master.end());
  return list;
}

}  // namespace kbcheck

/*
 * Builds a factor's conditions on the first request for its entry offset and returns the stored
 * list afterwards, ignoring later values of branch_count and make.
 */
#include "kbread/choice_conditions.h"

namespace kbread {

const std::vector<std::string>& ChoiceConditions::of(long entry_offset, int branch_count,
                                                     const std::function<std::string(int)>& make) {
  std::vector<std::string>& conditions = by_entry_[entry_offset];
  // Element 0 keeps a finished list from being empty, even for no branches.
  if (conditions.empty()) {
    conditions.emplace_back();  // branches count from 1
    for (int v = 1; v <= branch_count; ++v) conditions.push_back(make(v));
  }
  return conditions;
}

}  // namespace kbread

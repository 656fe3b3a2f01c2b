// The conditions that a translator writes for the branches of a choice
// factor, made once per factor: they depend only on the factor's entry in
// the master file, and a large tree tests the same few factors again and
// again.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kbread {

class ChoiceConditions {
 public:
  // The conditions of branches 1 to branch_count of the factor whose entry
  // is at entry_offset: make(v) for branch v, called the first time only.
  // Condition v is element v (element 0 is empty); the vector stays in
  // place while the ChoiceConditions lives.
  const std::vector<std::string>& of(long entry_offset, int branch_count,
                                     const std::function<std::string(int)>& make);

 private:
  std::unordered_map<long, std::vector<std::string>> by_entry_;
};

}  // namespace kbread

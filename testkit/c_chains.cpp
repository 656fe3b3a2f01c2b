/*
 * Turns the last factor's values that begin with "#" into C functions: "#NEXT" gives int _NEXT() {
 * return hand_over("NEXT"); }.
 */
#include "testkit/c_chains.h"

namespace testkit {

std::string chain_routines(const KbDescription& kb) {
  std::string chains = "int hand_over();\n";
  // There must be at least one factor, as back() on an empty vector is undefined.
  for (const std::string& value : kb.factors.back().values) {
    if (!value.empty() && value[0] == '#') {
      chains +=
          "int _" + value.substr(1) + "() { return hand_over(\"" + value.substr(1) + "\"); }\n";
    }
  }
  return chains;
}

}  // namespace testkit

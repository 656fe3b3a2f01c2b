// For the tests that build a generated C file with the system compiler:
// what the file expects of its host besides the consultation runtime.
#pragma once

#include <string>

#include "testkit/kb_builder.h"

namespace testkit {

// C source of the routine of every chained result (a result value with a
// leading "#"): each hands the consultation over by calling
// `int hand_over(const char* name)`, which the test's runtime defines.
std::string chain_routines(const KbDescription& kb);

}  // namespace testkit

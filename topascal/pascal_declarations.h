// What stands in front of the generated function's statement part: the
// heading line, the CONST block (a number for every value of the factors
// the rules ask and of the result factor) and the VAR block (one variable
// per factor the rules ask).
#pragma once

#include "topascal/translation.h"

namespace topascal {

// "FUNCTION " kbname ":integer;"
void write_function_heading(Translation& translation);

// The CONST and VAR blocks, for the factors that the node table of the first
// pass names; leaves result_factor_name set to the result factor's name.
void write_declarations(Translation& translation);

}  // namespace topascal

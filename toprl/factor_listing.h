// The declarations part of a production-rule file: the result factor's
// name, taken from the master file before the rules are written, and the
// factor listing that closes the file.
#pragma once

#include <string>

#include "kbread/master_file.h"
#include "toprl/translation.h"

namespace toprl {

// The name of factor `result_factor` in the names area, without trailing
// blanks (a leading "#" stays).
std::string result_factor_name(const kbread::MasterFile& master);

// Writes, after the last rule, every factor of the knowledge base between
// braces: its name as stored, "{not used} " for a factor no question named
// (never for the result factor), then ": REAL;" or its values in brackets,
// six to a line.
void write_factor_listing(Translation& t);

}  // namespace toprl

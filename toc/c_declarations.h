// The first half of the generated C file: the heading comment, then for
// every factor that the rules ask (and for the result factor) its value
// constants and, with function calls included, its variable and the factor
// function that asks the consultation runtime for it.
#pragma once

#include "toc/translation.h"

namespace toc {

// Writes from the file's first line to the closing separator and its empty
// line, using the node table of the first pass; sets result_factor_name.
void write_declarations(Translation& t);

// The two lines that open the main function: "<kbname> ()" and "{".
void write_main_head(Translation& t);

}  // namespace toc

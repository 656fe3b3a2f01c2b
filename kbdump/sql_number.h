// A double in SQL that SQLite reads as that double, whatever its reading of
// decimals: an integer times or over powers of two, each step exact.
#pragma once

#include <string>

namespace kbdump {

std::string sql_exact_real(double value);

}  // namespace kbdump

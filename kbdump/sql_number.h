// Doubles as SQLite holds them. sql_exact_real: a double in SQL that SQLite
// reads as that double, whatever its reading of decimals (an integer times
// or over powers of two, each step exact).
#pragma once

#include <string>

namespace kbdump {

std::string sql_exact_real(double value);

// The exact value of |value| in decimal ("0.6999999999999999555910790149937
// ..."), made by halving or doubling its integer significand digit by digit.
std::string exact_decimal(double value);

}  // namespace kbdump

// Answers to the factors of a knowledge base: read from a line of text
// (the console, an --answer argument, a line of an answers file) and
// checked against the factor's values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kbconsult/decimal.h"
#include "kbread/master_file.h"

namespace kbconsult {

// A factor of the knowledge base as an answer needs it.
struct Factor {
  int number = 0;
  long entry_offset = 0;
  std::string name;     // without trailing blanks
  int value_count = 0;  // 0: a numeric factor
};

struct Answer {
  int choice = 0;    // a choice factor's value number, from 1
  Decimal number;    // a numeric factor's answer
  std::string text;  // as given
};

// The answer that `text` gives to the factor: for a choice factor a value's
// name (exactly, or else in any case) or its number, for a numeric factor a
// decimal number. Nothing, with the reason set, when it gives none.
std::optional<Answer> read_answer(const kbread::MasterFile& master, const Factor& factor,
                                  std::string_view text, std::string& reason);

// The factor's value name number k (from 1), without trailing blanks.
std::string value_name(const kbread::MasterFile& master, const Factor& factor, int k);

// The factor of that name among the factors before the result factor, or
// nothing.
std::optional<Factor> factor_named(const kbread::MasterFile& master, std::string_view name);
// The factor of an entry, as the tree reached it.
Factor factor_at(const kbread::MasterFile& master, int number, long entry_offset);

// The answers given before the consultation, by factor number.
using GivenAnswers = std::map<int, Answer>;

// Takes one "FACTOR=VALUE", its names written as a row of test vectors
// writes them ("\xNN", "\\"); false with the reason set when the factor
// is unknown or the value is none of its values.
bool take_given_answer(const kbread::MasterFile& master, std::string_view assignment,
                       GivenAnswers& answers, std::string& reason);

}  // namespace kbconsult

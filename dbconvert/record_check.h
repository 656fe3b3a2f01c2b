// dbload --check: the ASCII file read record by record exactly as a
// conversion reads it, and one line for each thing that the conversion
// would lose or store wrongly, written as it is found:
//
//   record N, FIELD: KIND: detail     (about one value)
//   record N: KIND: detail            (about the whole record)
//   R records checked, F findings     (last)
//
// KIND is cut, number, date, logical, encoding (values), or shifted,
// dropped, line end (records). No file is created or changed.
#pragma once

#include <string>

#include "dbconvert/ascii_file.h"
#include "dbconvert/conversion.h"
#include "dbconvert/descriptor.h"
#include "dbconvert/record_reader.h"

namespace dbconvert {

// Checks the records of `ascii` (null when it could not be opened: no
// record) against `table`; `ascii_name` names it in a read failure's
// report. Returns 0 without a finding and 1 with one or more. What stops a
// conversion (an unmatched quote, a failed read) ends the run through
// report_error, after the findings before it. Findings go out in large
// pieces, or each at once when `at_once` (for a person at a terminal).
int check_records(Conversion& conversion, AsciiFile* ascii, const std::string& ascii_name,
                  InputForm form, const FieldTable& table, bool utf8, bool at_once = false);

// The tests of a value's text by its field's type, each true when the value
// is stored as what its type says: blank, or as described.
// N: blanks, an optional sign, digits with an optional point and digits
// (one digit at least), blanks; `decimals_found` gets the digits after the
// point.
bool is_number(std::string_view text, std::size_t& decimals_found);
// D: eight digits YYYYMMDD forming a date of the Gregorian calendar, years
// 1 to 9999; trailing blanks aside.
bool is_date(std::string_view text);
// L: one of T, F, Y, N and ? in either case; trailing blanks aside.
bool is_logical(std::string_view text);
// True when the bytes above 127 form UTF-8 with at least one character of
// several bytes; `cut` allows a character cut off at the end.
bool reads_as_utf8(std::string_view text, bool cut);

}  // namespace dbconvert

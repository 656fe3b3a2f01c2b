// The descriptor file: one line per field of the dBASE file, giving its
// name, type, width and, for numbers, the decimal count.
//
//   line   = name sep type sep width [ sep decimals ] { anything }
//   token  = { blank } { letter | digit | "_" } one-ending-character
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"
#include "dbconvert/conversion.h"
#include "dbconvert/limits.h"

namespace dbconvert {

struct FieldDefinition {
  // At most 10 characters, padded with NUL bytes; the 11th byte is NUL.
  std::array<char, kNameAreaSize> name{};
  char type = 'C';  // C, N, D or L
  std::uint8_t width = 0;
  std::uint8_t decimals = 0;  // 0 unless the type is N

  std::string_view name_text() const { return {name.data(), std::string_view(name.data()).size()}; }
};

// Where a field's definition came from: its name as the descriptor line
// gives it (upper-cased, before it is cut to kMaxNameLength) and the
// line's number, counted from 1.
struct FieldOrigin {
  std::string name;
  std::uint64_t line = 0;
};

struct FieldTable {
  std::array<FieldDefinition, kMaxFields> fields{};  // fields[0] is field number 1
  int field_count = 0;
  int record_length = 1;             // the deletion flag and every field's width
  std::vector<FieldOrigin> origins;  // one a field, when read from a descriptor
};

// Two fields (indexes into FieldTable::fields) whose different names the
// cut to kMaxNameLength makes one: a reader of the dBASE file cannot tell
// them apart.
struct NamesMadeEqual {
  int first;
  int second;
};
std::vector<NamesMadeEqual> names_made_equal(const FieldTable& table);
// "NAME1 of descriptor line L1 and NAME2 of line L2 are both stored as CUT".
std::string describe(const FieldTable& table, NamesMadeEqual pair);

// Removes one leading blank, if there is one, and all trailing blanks.
std::string trim_blanks(std::string_view text);

// Takes the next token from the front of `text`: blanks are skipped, then
// the longest run of letters, digits and underscores is the token, upper-
// cased. The token and the one character that ends it are removed from
// `text`; when the first character after the blanks ends the run at once,
// the token is empty and that character is still removed.
std::string next_token(std::string& text);

// Fills the field table from the descriptor file. A line in error ends the
// run through report_error with the rest of the line and a message naming
// the fault; so do more than 128 fields and a file that defines no field.
void read_descriptor(Conversion& conversion, console::TextFileReader& file, FieldTable& table);

}  // namespace dbconvert

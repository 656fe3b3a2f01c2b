/*
 * Reads a descriptor file, one field to a line, into a table of field definitions and works out
 * the record length. read_descriptor() takes each line apart with next_token(), which shortens the
 * line as it goes, so name, type, width and decimals must be taken in that order. It also keeps
 * each name as given with its line number; names_made_equal() and describe() later use these to
 * report names that became the same when cut.
 */
#include "dbconvert/descriptor.h"

#include <algorithm>
#include <optional>

#include "console/text.h"
#include "dbconvert/messages.h"

namespace dbconvert {
namespace {

bool is_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A token of decimal digits as a number; nullopt for an empty token, one
// with a letter or an underscore, or one above kMaxTokenNumber.
std::optional<std::uint64_t> token_number(std::string_view token) {
  if (token.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit stops a long row of digits before the value can wrap round.
    if (value > kMaxTokenNumber) return std::nullopt;
  }
  return value;
}

bool is_field_type(char c) {
  return c == 'C' || c == 'N' || c == 'D' || c == 'L';
}

}  // namespace

std::string trim_blanks(std::string_view text) {
  // Removes one leading blank at most; next_token() skips any others.
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(console::trim_trailing_blanks(text));
}

// Takes the first word off text and returns it in capitals: "price n 8 2" gives "PRICE" and leaves
// "n 8 2". A sign at the front that is no word character gives an empty token and is used up.
std::string next_token(std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  std::size_t last = first;
  while (last < text.size() && is_word_char(text[last])) ++last;
  std::string token = text.substr(first, std::min(last - first, kMaxLineLength));
  for (char& c : token) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // The character that ended the token goes with it.
  text = text.substr(std::min(last + 1, text.size()));
  // Capitals are what is_field_type() expects, and they make names that differ just in case equal.
  return token;
}

// Lists pairs of positions, the earlier field first; three names cut to one give three pairs. A
// name given twice in full is not listed.
std::vector<NamesMadeEqual> names_made_equal(const FieldTable& table) {
  std::vector<NamesMadeEqual> pairs;
  // A table without an origin for each field gives no pairs, as the loops index both lists alike.
  if (table.origins.size() < static_cast<std::size_t>(table.field_count)) return pairs;
  for (int second = 0; second < table.field_count; ++second) {
    const auto at = static_cast<std::size_t>(second);
    for (int first = 0; first < second; ++first) {
      // Names that differ as given and are one as stored: the cut did it.
      if (table.fields[static_cast<std::size_t>(first)].name_text() ==
              table.fields[at].name_text() &&
          table.origins[static_cast<std::size_t>(first)].name != table.origins[at].name) {
        pairs.push_back({first, second});
      }
    }
  }
  return pairs;
}

// Both positions must be valid in origins. The stored name is the same for the two, so the first
// one's serves.
std::string describe(const FieldTable& table, NamesMadeEqual pair) {
  const FieldOrigin& first = table.origins[static_cast<std::size_t>(pair.first)];
  const FieldOrigin& second = table.origins[static_cast<std::size_t>(pair.second)];
  std::string text = first.name;
  text += messages::kOfDescriptorLine;
  text += std::to_string(first.line);
  text += messages::kAnd;
  text += second.name;
  text += messages::kOfLine;
  text += std::to_string(second.line);
  text += messages::kBothStoredAs;
  text += table.fields[static_cast<std::size_t>(pair.first)].name_text();
  return text;
}

// The code after each check relies on report_error() not returning: *width, for one, is read right
// after the test for a missing width.
void read_descriptor(Conversion& conversion, console::TextFileReader& file, FieldTable& table) {
  table.field_count = 0;
  table.origins.clear();
  std::uint64_t line_number = 0;
  do {
    // Skipped lines count too, so the number is the line's place in the file.
    ++line_number;
    std::string line = trim_blanks(file.read_line(kMaxLineLength));
    const std::string name = next_token(line);
    // A name with nothing behind it is passed over just like an empty line. In this loop continue
    // still tests for the end of the file.
    if (line.empty()) continue;  // no field on this line
    if (table.field_count == kMaxFields) {
      report_error(conversion, line, messages::kTooManyFields);
    }
    FieldDefinition field;
    const std::string_view stored_name = std::string_view(name).substr(0, kMaxNameLength);
    stored_name.copy(field.name.data(), stored_name.size());

    const std::string type = next_token(line);
    // Just the first letter counts, so "Char" is taken as C.
    if (type.empty() || !is_field_type(type[0])) {
      report_error(conversion, line, messages::kIncorrectType);
    }
    field.type = type[0];

    const std::optional<std::uint64_t> width = token_number(next_token(line));
    if (!width) report_error(conversion, line, messages::kIncorrectWidth);
    // Must come before the narrowing to 8 bits, where 256 would turn into 0.
    if (*width > kMaxWidth) report_error(conversion, line, messages::kWidthTooLarge);
    field.width = static_cast<std::uint8_t>(*width);

    // Other types ignore what follows the width.
    if (field.type == 'N') {
      const std::string token = next_token(line);
      // No decimal token means no decimals.
      const std::optional<std::uint64_t> decimals =
          token.empty() ? std::optional<std::uint64_t>(0) : token_number(token);
      if (!decimals) report_error(conversion, line, messages::kIncorrectDecimal);
      if (*decimals > kMaxDecimals) report_error(conversion, line, messages::kDecimalTooLarge);
      field.decimals = static_cast<std::uint8_t>(*decimals);
    }
    table.fields[static_cast<std::size_t>(table.field_count++)] = field;
    // Added together with the field, so both lists share one index.
    table.origins.push_back({name, line_number});
  } while (!file.at_end());

  if (table.field_count == 0) report_error(conversion, "", messages::kNoField);
  // Starts at 1 for the byte in front of each record's fields: widths 10, 8 and 1 give 20.
  table.record_length = 1;
  for (int i = 0; i < table.field_count; ++i) {
    table.record_length += table.fields[static_cast<std::size_t>(i)].width;
  }
}

}  // namespace dbconvert

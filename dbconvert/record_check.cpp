/*
 * Reads an ASCII file through the RecordReader that a conversion also uses and reports what the
 * conversion would lose or store wrongly. check_records sets up a Check, has it look at the field
 * names first, and then hands it one record after another; the value tests at the end decide
 * whether a text suits its field's type. Findings gather in Check::pending, which
 * conversion.pending_lines points to during the run, so that a fault can write them before its own
 * report. conversion.record_number is shared too: it must be raised before a record is read, as
 * findings take their number from it.
 */
#include "dbconvert/record_check.h"

#include <algorithm>
#include <cstdint>

#include "console/console.h"
#include "console/cp437.h"
#include "dbconvert/messages.h"
#include "dbconvert/utf8_decoder.h"

namespace dbconvert {
namespace {

// An empty text is blank too, since nothing is found in it.
bool is_blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view without_trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// 1900 divides by 100 but not by 400 and is no leap year; 2000 divides by 400 and is one.
bool is_leap_year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// `month` indexes the table and must be 1 to 12; is_date tests it first.
int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Expects digits alone; is_date passes at most four, so the int cannot overflow.
int number_of(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Findings are gathered in large pieces before they reach the console; a
// report of a fault writes what is gathered first (Conversion::pending_lines).
constexpr std::size_t kPendingLimit = 1 << 16;

// `conversion` and `table` are references and must outlive the Check. check_records fills the
// members by position, so their order matters.
struct Check {
  Conversion& conversion;
  const FieldTable& table;
  bool utf8;
  bool at_once;
  std::string pending;
  std::uint64_t findings = 0;

  void write_pending() {
    if (!pending.empty()) conversion.console.write(pending);
    pending.clear();
  }

  // "record N" and, for a value, ", FIELD"; then ": KIND: detail".
  void add(const FieldDefinition* field, std::string_view kind, std::string_view detail) {
    ++findings;
    pending += messages::kRecord;
    pending += std::to_string(conversion.record_number);
    if (field != nullptr) (pending += messages::kFieldAfterRecord) += field->name_text();
    ((((pending += messages::kAfterKind) += kind) += messages::kAfterKind) += detail) +=
        console::kConsoleLineEnd;
    // The limit is tested after a whole line is added, so no finding is split between two writes.
    if (at_once || pending.size() >= kPendingLimit) write_pending();
  }

  // Record 0: each name that the cut to its stored length changes, and each
  // pair of names that it makes one.
  void check_names() {
    for (std::size_t i = 0; i < table.origins.size(); ++i) {
      const FieldOrigin& origin = table.origins[i];
      // A name of exactly kMaxNameLength characters is stored whole and gives no finding.
      if (origin.name.size() <= kMaxNameLength) continue;
      add(&table.fields[i], messages::kName,
          origin.name + std::string(messages::kOfDescriptorLine) + std::to_string(origin.line) +
              std::string(messages::kIsCutTo) + std::to_string(kMaxNameLength) +
              std::string(messages::kCharacters));
    }
    // Three names cut to the same text give three pairs, and so three findings, each under the
    // pair's second field.
    for (const NamesMadeEqual pair : names_made_equal(table)) {
      add(&table.fields[static_cast<std::size_t>(pair.second)], messages::kName,
          describe(table, pair));
    }
  }

  // A value as the detail shows it: in quotes, in UTF-8 when the file is,
  // and with control bytes (of the fixed-width form) as \xNN.
  std::string shown(std::string_view text) const {
    // The reader has already mapped a UTF-8 value to code page 437, so it is mapped back for
    // display.
    if (utf8) return '"' + console::cp437_to_utf8(text) + '"';
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
      // A byte above 127 can be negative as a char and would then pass for a control character.
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte == 127) {
        ((out += "\\x") += kHex[byte >> 4]) += kHex[byte & 15];
      } else {
        out += c;
      }
    }
    return out + '"';
  }

  void check_type(const FieldDefinition& field, std::string_view text) {
    // Blank text suits every type, but the three tests below refuse it, so it has to leave here.
    if (is_blank(text)) return;
    if (field.type == 'N') {
      std::size_t decimals = 0;
      // is_number also counts the digits after the point: "1.234" gives 3, a finding when the
      // field has 2 decimals.
      if (!is_number(text, decimals)) {
        add(&field, messages::kNumber, shown(text) + std::string(messages::kNotANumber));
      } else if (decimals > field.decimals) {
        add(&field, messages::kNumber,
            shown(text) + std::string(messages::kHas) + std::to_string(decimals) +
                std::string(messages::kDecimalsTheField) + std::to_string(field.decimals));
      }
    } else if (field.type == 'D' && !is_date(text)) {
      add(&field, messages::kDate, shown(text) + std::string(messages::kNotADate));
    } else if (field.type == 'L' && !is_logical(text)) {
      add(&field, messages::kLogical, shown(text) + std::string(messages::kNotALogical));
    }
  }

  void check_delimited_value(const FieldDefinition& field, const ValueFacts& value) {
    if (value.length > field.width) {
      add(&field, messages::kCut,
          std::to_string(value.length) + std::string(messages::kCharactersWidth) +
              std::to_string(field.width));
    }
    // The type is tested on the kept text, not on the part that fits the width: "yes" in an L
    // field of width 1 is reported both as cut and as not logical.
    check_type(field, value.kept_text());
    if (!utf8) {
      // If the reader kept less than the whole value, its last character may be split, which
      // reads_as_utf8 is told to allow.
      if (value.high_bytes) check_code_page(field, value.kept_text(), value.length > value.kept);
    } else {
      check_mapping(field, value);
    }
  }

  // With --utf8: a value that a conversion stops at, as it reads it.
  void check_mapping(const FieldDefinition& field, const ValueFacts& value) {
    // The reader notes just the first fault in a value, so a value gives at most one finding here.
    if (value.encoding == ValueFacts::Encoding::kNoCp437Form) {
      add(&field, messages::kEncoding,
          code_point_text(value.character) + std::string(messages::kHasNoCp437Form));
    } else if (value.encoding == ValueFacts::Encoding::kNotUtf8) {
      const std::string_view bytes(reinterpret_cast<const char*>(value.bad_bytes.data()),
                                   value.bad_size);
      add(&field, messages::kEncoding,
          std::string(messages::kBytes) + hex_bytes_text(bytes) +
              std::string(messages::kAreNotUtf8));
    }
  }

  void check_code_page(const FieldDefinition& field, std::string_view text, bool cut) {
    if (reads_as_utf8(text, cut)) {
      add(&field, messages::kEncoding, shown(text) + std::string(messages::kReadsAsUtf8));
    }
  }

  void check_delimited_record(const RecordReader& reader, bool dropped) {
    const RecordFacts& facts = reader.record_facts();
    if (facts.values_begun == 0) return;  // the data ended before the record
    // Record 1 has no line end before it. A later record without one began in the middle of a
    // line, as happens after a record with too many values.
    if (conversion.record_number > 1 && !facts.after_line_end) {
      add(nullptr, messages::kShifted,
          std::string(messages::kStartsInsideLine) + std::to_string(facts.first_line));
    }
    if (dropped) {
      // A conversion maps each value as it reads it, so it stops at one that
      // cannot be stored even in a record that it would then drop.
      for (int i = 0; utf8 && i < table.field_count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The reader resets the facts of values that were not begun, so these add no finding.
        check_mapping(table.fields[index], reader.value_facts(index));
      }
      add(nullptr, messages::kDropped,
          std::to_string(facts.values_begun) + std::string(messages::kOf) +
              std::to_string(table.field_count) + std::string(messages::kValues));
      return;
    }
    for (int i = 0; i < table.field_count; ++i) {
      const auto index = static_cast<std::size_t>(i);
      check_delimited_value(table.fields[index], reader.value_facts(index));
    }
  }

  void check_fixed_record(const RecordReader& reader, bool dropped) {
    const RecordFacts& facts = reader.record_facts();
    const std::string_view record = reader.record();
    if (dropped) {
      // Field bytes start at 1, after the blank that the reader puts first. The view stops at
      // field_bytes because the image behind them can still hold an earlier record.
      const std::string_view rest = record.substr(1, facts.field_bytes);
      // Blanks, line ends and a 1A byte after the last record are no record of their own.
      if (rest.find_first_not_of(" \r\n\x1a") != std::string_view::npos) {
        add(nullptr, messages::kDropped,
            std::to_string(facts.field_bytes) + std::string(messages::kOf) +
                std::to_string(record.size() - 1) + std::string(messages::kFieldBytes));
      }
      return;
    }
    std::size_t at = 1;
    for (int i = 0; i < table.field_count; ++i) {
      const FieldDefinition& field = table.fields[static_cast<std::size_t>(i)];
      const std::string_view text = record.substr(at, field.width);
      at += field.width;
      check_type(field, without_trailing_blanks(text));
      check_code_page(field, text, false);
    }
    const std::string_view line_end(reinterpret_cast<const char*>(facts.line_end.data()),
                                    facts.line_end_size);
    // A lone CR or a 1A is accepted at the very end of the file; with more data after it, it is a
    // finding.
    const bool sound =
        line_end.empty() || line_end == "\n" || line_end == "\r\n" ||
        (!facts.more_after && line_end.find_first_not_of("\r\n\x1a") == std::string_view::npos);
    if (!sound) {
      add(nullptr, messages::kLineEnd,
          hex_bytes_text(line_end) + std::string(messages::kInsteadOfCrLf));
    }
  }
};

}  // namespace

// Moves `at` through the text once. " 12.50 " gives a count of 2 for "12", then 2 decimals and a
// count of 4, and ends behind the last blank.
bool is_number(std::string_view text, std::size_t& decimals_found) {
  std::size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    return at - from;
  };
  skip_blanks();
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t count = digits();
  decimals_found = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    decimals_found = digits();
    count += decimals_found;
  }
  skip_blanks();
  // The count refuses "." and "-"; the position refuses text with something left over, such as
  // "1e5".
  return count > 0 && at == text.size();
}

bool is_date(std::string_view text) {
  text = without_trailing_blanks(text);
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), is_digit)) return false;
  const int year = number_of(text.substr(0, 4));
  const int month = number_of(text.substr(4, 2));
  const int day = number_of(text.substr(6, 2));
  // The month has to be tested before days_in_month, which would index outside its table for month
  // 13.
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

bool is_logical(std::string_view text) {
  text = without_trailing_blanks(text);
  return text.size() == 1 && std::string_view("TtFfYyNn?").find(text[0]) != std::string_view::npos;
}

bool reads_as_utf8(std::string_view text, bool cut) {
  // Plain ASCII reads the same with and without --utf8, so it is not worth a finding.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return false;
  Utf8Decoder decoder;
  bool valid = true;
  for (const char c : text) {
    decoder.take(
        static_cast<unsigned char>(c), [](char32_t) {}, [&](std::string_view) { valid = false; });
  }
  // finish reports a character left incomplete at the end, so it is skipped for a cut text.
  if (!cut) decoder.finish([&](std::string_view) { valid = false; });
  return valid;
}

int check_records(Conversion& conversion, AsciiFile* ascii, const std::string& ascii_name,
                  InputForm form, const FieldTable& table, bool utf8, bool at_once) {
  Check check{conversion, table, utf8, at_once, {}, 0};
  conversion.pending_lines = &check.pending;
  // Findings about names belong to record 0, before any data is read.
  conversion.record_number = 0;
  check.check_names();
  if (ascii != nullptr) {
    // With note_facts the reader fills in the facts, and notes a value that cannot be mapped
    // instead of stopping at it. An unmatched quote still ends the run.
    RecordReader reader(conversion, *ascii, form, table, kReadBlock,
                        ValueReading{.utf8 = utf8, .note_facts = true});
    // The delimited forms look at the current character before they read on, so the first one must
    // be loaded.
    if (form != InputForm::kFixedWidth) reader.next_char();
    for (;;) {
      ++conversion.record_number;
      reader.read_record();
      // Asked before the record is checked, so that a failed read is not reported as a dropped
      // record.
      if (ascii->failed()) report_error(conversion, messages::kReadError, ascii_name);
      if (form == InputForm::kFixedWidth) {
        check.check_fixed_record(reader, reader.data_ended());
      } else {
        check.check_delimited_record(reader, reader.data_ended());
      }
      // Tested after the check, so that an incomplete last record still gets its finding.
      if (reader.data_ended()) break;
    }
    // The last number went to the record at which the data ended, and that one is not counted.
    --conversion.record_number;
  }
  check.pending += std::to_string(conversion.record_number);
  check.pending += messages::kRecordsChecked;
  check.pending += std::to_string(check.findings);
  check.pending += messages::kFindings;
  check.pending += console::kConsoleLineEnd;
  check.write_pending();
  // `check` is local, so the pointer must not outlast this call.
  conversion.pending_lines = nullptr;
  return check.findings == 0 ? 0 : 1;
}

}  // namespace dbconvert

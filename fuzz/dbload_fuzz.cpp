// dbload's descriptor reader and record reader in memory, then a check
// (--check) and, in a delimited form, a UTF-8 reading and check (--utf8) of
// the same data.
//   input = form counted-descriptor data
// The form byte picks the input form (its value modulo 3) and the size of
// the blocks that the data arrives in (the rest of it), so that values and
// line ends fall across block boundaries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "dbconvert/ascii_file.h"
#include "dbconvert/conversion.h"
#include "dbconvert/descriptor.h"
#include "dbconvert/record_check.h"
#include "dbconvert/record_reader.h"
#include "fuzz/fuzz_input.h"
#include "testkit/scripted_console.h"

namespace {

struct Reading {
  bool stopped = false;       // ended by report_error
  std::uint64_t records = 0;  // written, when not stopped
  std::string last_line;      // the console's last line
};

std::string last_line(const std::string& text) {
  const std::size_t end = text.empty() ? 0 : text.size() - 1;
  const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return start == std::string::npos ? text : text.substr(start + 1);
}

// Reads every record as a conversion does.
Reading read_records(const dbconvert::FieldTable& table, const std::string& data,
                     dbconvert::InputForm form, std::size_t block_size,
                     dbconvert::ValueReading value_reading) {
  testkit::ScriptedConsole console;
  dbconvert::Conversion conversion(console);
  Reading result;
  try {
    const auto ascii = dbconvert::AsciiFile::from_memory(data, block_size);
    dbconvert::RecordReader reader(conversion, *ascii, form, table, block_size, value_reading);
    if (form != dbconvert::InputForm::kFixedWidth) reader.next_char();
    // Each record takes at least one byte; more records than bytes would
    // never end.
    for (std::size_t records = 0;; ++records) {
      conversion.record_number = records + 1;
      reader.read_record();
      if (reader.data_ended()) break;
      if (reader.record().size() != static_cast<std::size_t>(table.record_length)) std::abort();
      if (records > data.size()) std::abort();
      result.records = records + 1;
    }
  } catch (const console::ProgramExit&) {
    result.stopped = true;
  }
  result.last_line = last_line(console.output());
  return result;
}

// A check must meet the same records and the same faults.
void check_records(const dbconvert::FieldTable& table, const std::string& data,
                   dbconvert::InputForm form, bool utf8, const Reading& reading) {
  testkit::ScriptedConsole console;
  dbconvert::Conversion conversion(console);
  bool stopped = false;
  try {
    const auto ascii = dbconvert::AsciiFile::from_memory(data, dbconvert::kReadBlock);
    dbconvert::check_records(conversion, ascii.get(), "DATA", form, table, utf8);
  } catch (const console::ProgramExit&) {
    stopped = true;
  }
  const std::string line = last_line(console.output());
  if (stopped != reading.stopped) std::abort();
  if (stopped && line != reading.last_line) std::abort();
  if (!stopped && line.rfind(std::to_string(reading.records) + " records checked, ", 0) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t form_byte = input.byte();
  const auto form = static_cast<dbconvert::InputForm>(form_byte % 3);
  constexpr std::size_t kBlockSizes[] = {dbconvert::kReadBlock, 1, 2, 3, 7, 64, 255, 4096};
  const std::size_t block_size = kBlockSizes[form_byte / 3 % 8];

  const auto descriptor = console::TextFileReader::from_memory(input.counted(), "FIELDS.TXT");
  const std::string ascii_data = input.rest();
  testkit::ScriptedConsole console;
  dbconvert::Conversion conversion(console);
  dbconvert::FieldTable table;
  try {
    dbconvert::read_descriptor(conversion, *descriptor, table);
  } catch (const console::ProgramExit&) {
    return 0;
  }
  const Reading plain = read_records(table, ascii_data, form, block_size, {});
  check_records(table, ascii_data, form, false, plain);
  if (form != dbconvert::InputForm::kFixedWidth) {
    // UTF-8 is read as the same bytes without a byte order mark; the
    // values are mapped, but end where they always end.
    const std::string text = ascii_data.starts_with(dbconvert::kByteOrderMark)
                                 ? ascii_data.substr(dbconvert::kByteOrderMark.size())
                                 : ascii_data;
    const Reading same =
        text.size() == ascii_data.size() ? plain : read_records(table, text, form, block_size, {});
    const Reading utf8 = read_records(table, ascii_data, form, block_size, {.utf8 = true});
    if (!utf8.stopped && (same.stopped || utf8.records != same.records)) std::abort();
    if (utf8.stopped && utf8.last_line.find("unmatched quotes") != std::string::npos &&
        utf8.last_line != same.last_line) {
      std::abort();
    }
    check_records(table, ascii_data, form, true, same);
  }
  return 0;
}

// dbload's descriptor reader and record reader in memory.
//   input = form counted-descriptor data
// The form byte picks the input form (its value modulo 3) and the size of
// the blocks that the data arrives in (the rest of it), so that values and
// line ends fall across block boundaries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/program_exit.h"
#include "console/text_file.h"
#include "dbconvert/ascii_file.h"
#include "dbconvert/conversion.h"
#include "dbconvert/descriptor.h"
#include "dbconvert/record_reader.h"
#include "fuzz/fuzz_input.h"
#include "testkit/scripted_console.h"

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
  try {
    dbconvert::FieldTable table;
    dbconvert::read_descriptor(conversion, *descriptor, table);
    const auto ascii = dbconvert::AsciiFile::from_memory(ascii_data, block_size);
    dbconvert::RecordReader reader(conversion, *ascii, form, table, block_size);
    if (form != dbconvert::InputForm::kFixedWidth) reader.next_char();
    // Each record takes at least one byte; more records than bytes would
    // never end.
    for (std::size_t records = 0;; ++records) {
      conversion.record_number = records + 1;
      reader.read_record();
      if (reader.data_ended()) break;
      if (reader.record().size() != static_cast<std::size_t>(table.record_length)) std::abort();
      if (records > ascii_data.size()) std::abort();
    }
  } catch (const console::ProgramExit&) {
  }
  return 0;
}

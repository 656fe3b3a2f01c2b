#include "dbconvert/dbload.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "console/help_version.h"
#include "console/output_file.h"
#include "console/text_file.h"
#include "dbconvert/ascii_file.h"
#include "dbconvert/conversion.h"
#include "dbconvert/dbf_writer.h"
#include "dbconvert/descriptor.h"
#include "dbconvert/messages.h"
#include "dbconvert/record_check.h"
#include "dbconvert/record_reader.h"

namespace dbconvert {
namespace {

void write_banner(console::Console& console) {
  console.write_line(messages::kTitle);
  console.write_line(messages::kMakerNotice);
  console.write_line();
}

// The last argument picks the input form; the others are names whatever
// they hold, so a switch given early is also taken as a file name.
InputForm take_switch(const std::vector<std::string>& args) {
  if (args.empty()) return InputForm::kBlankDelimited;
  const std::string& last = args.back();
  if (last == "/c" || last == "/C") return InputForm::kCommaDelimited;
  if (last == "/f" || last == "/F") return InputForm::kFixedWidth;
  return InputForm::kBlankDelimited;
}

// File name number `index` (0-based) from the arguments, or else typed
// after the prompt (as much of the line as a path can hold).
std::string take_name(console::Console& console, const std::vector<std::string>& args,
                      std::size_t index, std::string_view prompt) {
  if (index < args.size()) return trim_blanks(args[index]);
  console.write(prompt);
  return trim_blanks(console::read_answer(console, console::kMaxTypedPath));
}

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string with_dbf_extension(std::string name) {
  if (name.find('.') == std::string::npos) name += ".DBF";
  return name;
}

struct Files {
  std::string dbase_name;
  DbfWriter& dbase;
  AsciiFile& ascii;
  const FieldTable& table;
};

// Records go to the dBASE file in large blocks, so a failed write shows only
// when a block is written out: the report names the first record that did
// not reach the file, counted from 1.
void report_disk_error(Conversion& conversion, const Files& files) {
  if (files.dbase.failed()) {
    const std::uint64_t header = header_length(files.table);
    const std::uint64_t written = files.dbase.bytes_written();
    const std::uint64_t whole_records =
        written > header
            ? (written - header) / static_cast<std::uint64_t>(files.table.record_length)
            : 0;
    conversion.record_number = std::min(conversion.record_number, whole_records + 1);
  }
  report_error(conversion, messages::kDiskError, files.dbase_name);
}

void convert_records(Conversion& conversion, RecordReader& reader, Files& files,
                     const RunOptions& options) {
  ProgressLine progress(conversion.console, options.progress, options.clock);
  conversion.progress = &progress;
  for (;;) {
    progress.show(conversion.record_number);
    ++conversion.record_number;
    reader.read_record();
    if (!reader.data_ended()) {
      if (conversion.record_number > options.max_records) {
        report_error(conversion, messages::kTooManyRecords, files.dbase_name);
      }
      files.dbase.write_record(reader.record());
    }
    if (files.dbase.failed() || files.ascii.failed()) report_disk_error(conversion, files);
    if (reader.data_ended()) break;
  }
  // The records still held must reach the file before the conversion can
  // be complete.
  files.dbase.flush();
  if (files.dbase.failed()) report_disk_error(conversion, files);
  --conversion.record_number;
  files.dbase.write_end_mark();
  // So must the count in the header: a file that cannot take it (a FIFO,
  // a pipe) fails the conversion before it is said to be complete.
  files.dbase.patch_record_count(static_cast<std::uint32_t>(conversion.record_number));
  if (files.dbase.failed()) report_disk_error(conversion, files);
  progress.finish(conversion.record_number);
  conversion.progress = nullptr;
  conversion.console.write_line(messages::kComplete);
}

}  // namespace

void warn_on_standard_error(std::string_view line) {
  // Standard error is a text stream everywhere, so "\n" ends the line.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

bool take_options(std::vector<std::string>& args, RunOptions& options) {
  // Anywhere among the arguments before a "--", as --help: "dbload DATA
  // FIELDS --check" must check, not convert into a file named --check.DBF
  // (a file whose name begins with -- is named ./--name, or after "--").
  std::size_t options_end = 0;
  args = console::without_end_of_options(args, &options_end);
  std::size_t at = 0;
  std::erase_if(args, [&](const std::string& arg) {
    if (at++ >= options_end) return false;
    if (arg == "--check") {
      options.check = true;
    } else if (arg == "--utf8") {
      options.utf8 = true;
    } else if (arg == "--codepage-mark") {
      options.codepage_mark = true;
    } else {
      return false;
    }
    return true;
  });
  return !(options.utf8 && take_switch(args) == InputForm::kFixedWidth);
}

int run_dbload(console::Console& console, const std::vector<std::string>& args,
               const RunOptions& options) {
  Conversion conversion(console);
  write_banner(console);
  const InputForm form = take_switch(args);

  const std::string ascii_name = take_name(console, args, 0, messages::kAsciiPrompt);
  std::unique_ptr<AsciiFile> ascii;
  // An empty name makes a table with no records; a name that was given
  // but cannot be read is a mistake, refused before any file is made.
  if (!ascii_name.empty()) {
    ascii = AsciiFile::open(ascii_name);
    if (!ascii) report_error(conversion, messages::kCantFindAscii, ascii_name);
  }
  if (form == InputForm::kCommaDelimited) console.write_line(messages::kCommaDelimited);
  if (form == InputForm::kFixedWidth) console.write_line(messages::kFixedWidth);

  const std::string descriptor_name = take_name(console, args, 1, messages::kDescriptorPrompt);
  FieldTable table;
  {
    std::unique_ptr<console::TextFileReader> descriptor;
    if (!is_directory(descriptor_name)) descriptor = console::TextFileReader::open(descriptor_name);
    if (!descriptor) report_error(conversion, messages::kCantFindDescriptor, descriptor_name);
    read_descriptor(conversion, *descriptor, table);
  }
  // A check asks for no dBASE file name and leaves every file as it is.
  if (!options.check) {
    for (const NamesMadeEqual pair : names_made_equal(table)) {
      options.warn(std::string(messages::kWarning) + describe(table, pair));
    }
  }
  if (options.check) {
    return check_records(conversion, ascii.get(), ascii_name, form, table, options.utf8,
                         options.progress == ProgressMode::kThrottled);
  }

  const std::string dbase_name =
      with_dbf_extension(take_name(console, args, 2, messages::kDbasePrompt));
  // Neither input, nor standard output or error, may be created anew as
  // the dBASE file, under its own name or another.
  const auto dbase = DbfWriter::create(
      dbase_name, console::identities_refused_as_output({ascii_name, descriptor_name}));
  if (!dbase) report_error(conversion, messages::kCantCreateDbase, dbase_name);
  dbase->write_header(table, options.utf8 || options.codepage_mark ? kCodePage437 : kNoCodePage);

  conversion.record_number = 0;
  console.write_line(std::string(messages::kThereAre) + std::to_string(table.field_count) +
                     std::string(messages::kFieldsDefined));
  if (ascii) {
    console.write_line(messages::kBeginning);
    RecordReader reader(conversion, *ascii, form, table, kReadBlock,
                        ValueReading{.utf8 = options.utf8});
    if (form != InputForm::kFixedWidth) reader.next_char();
    Files files{dbase_name, *dbase, *ascii, table};
    convert_records(conversion, reader, files, options);
    ascii.reset();
  }
  dbase->close();
  // The header, the end mark and the patched count must be on the disk
  // too, or the file is not what the summary claims.
  if (dbase->failed()) report_error(conversion, messages::kDiskError, dbase_name);

  console.write_line(std::to_string(dbase->header_record_count()) +
                     std::string(messages::kRecordsWrittenTo) + dbase_name);
  return 0;
}

}  // namespace dbconvert

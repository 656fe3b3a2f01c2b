// glimpane's run on the screen model: the help file through find_paragraph
// and paging, with scripted keys and a printer that fails now and then.
//   input = key-count keys label-length label window help-file
// The window byte: 0 leaves the corners out; otherwise the next four bytes
// are the corners and bit 0 of the window byte asks for the key prompt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/printer.h"
#include "console/program_exit.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "fuzz/fuzz_input.h"
#include "helpview/glimpane.h"
#include "testkit/scripted_console.h"

namespace {

class FlakyPrinter final : public console::Printer {
 public:
  explicit FlakyPrinter(std::uint8_t pattern) : pattern_(pattern) {}
  bool print_line(std::string_view) override { return (pattern_ >> (lines_++ % 8) & 1) == 0; }

 private:
  std::uint8_t pattern_;
  int lines_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string keys = input.take(input.byte());
  const std::string label = input.take(input.byte());
  std::vector<std::string> args{"HELP.HLP", label};
  const std::uint8_t window = input.byte();
  std::uint8_t printer_pattern = 0;
  if (window != 0) {
    for (int i = 0; i < 4; ++i) args.push_back(std::to_string(input.byte() % 90));
    args.push_back(window & 1 ? "y" : "n");
    printer_pattern = window;
  }
  const std::string help = input.rest();

  testkit::ScriptedConsole console(keys);
  console::Screen screen;
  FlakyPrinter printer(printer_pattern);
  helpview::ViewerIo io{console,
                        screen,
                        printer,
                        [&](const std::string& name) -> std::unique_ptr<console::TextFileReader> {
                          if (name != "HELP.HLP") return nullptr;
                          return console::TextFileReader::from_memory(help, name);
                        },
                        {},
                        std::nullopt};
  try {
    helpview::run_glimpane(args, io);
  } catch (const console::ProgramExit&) {
  } catch (const console::IoFailure&) {
  }
  return 0;
}

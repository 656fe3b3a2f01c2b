// Opening the help text: a file by its name, or the text on a pipe.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "helpview/help_file.h"

namespace helpview {

// A help text as an opener gives it: its lines, or none when it cannot be
// opened. An opener may give a text file's reader as it stands.
struct OpenedHelp {
  OpenedHelp() = default;
  OpenedHelp(std::nullptr_t) {}
  OpenedHelp(std::unique_ptr<LineSource> source) : lines(std::move(source)) {}
  OpenedHelp(std::unique_ptr<console::TextFileReader> reader)
      : lines(lines_of(std::move(reader))) {}

  std::unique_ptr<LineSource> lines;
};

// Opens a help file by its name: a regular file is read as it goes, a pipe
// (or another file that cannot be read twice) as far as the viewer needs
// it and kept for reading again; a directory, or a name that cannot be
// opened, gives none.
OpenedHelp open_help_file(const std::string& name);

// The help text on descriptor `fd`, a pipe or a file read once from where
// it stands; `name` names it in failures. The descriptor stays open.
OpenedHelp piped_help(int fd, const std::string& name);

// A console whose keys have all been taken (by a help text on the same
// standard input): no key is waiting and a read finds the end; text goes to
// `console`.
std::unique_ptr<console::Console> without_keys(std::unique_ptr<console::Console> console);

}  // namespace helpview

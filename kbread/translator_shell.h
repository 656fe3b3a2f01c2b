// What the three translators' main routines share: the banner, the base
// name and yes/no options from the command line or the console, the base
// name's normalisation, and the opening of the rule and output files with
// their error stops.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/master_file.h"
#include "kbread/messages.h"

namespace kbread {

// The maker's notice, the banner's third and fourth lines.
inline constexpr std::string_view kMakerNotice[2] = {
    " kbtools knowledge-base utilities, free software under the MIT licence;",
    " see the LICENSE file that comes with them."};

// Writes the six lines of a translator's banner: the title, an empty line,
// the maker's notice, the version line and an empty line.
void write_banner(console::Console& console, std::string_view title, std::string_view version);

// The base name: the first argument, or else one line read after the prompt
// "Enter the file to translate: ", used whole however long it is.
std::string take_kbname(console::Console& console, const std::vector<std::string>& args);

// A yes/no option: from argument `index` (0-based) when there is one (only
// a first character n or N turns it off), or else from the console after
// the prompt, reading lines until one begins with n, N, y or Y.
bool take_option(console::Console& console, const std::vector<std::string>& args, std::size_t index,
                 std::string_view prompt);

// One leading blank removed; then cut before the first blank; then cut
// before the first full stop.
std::string normalise_kbname(std::string_view name);

// Opens the rule file, or stops the run with "<path> file not found".
std::unique_ptr<console::TextFileReader> open_rule_file(console::Console& console,
                                                        const std::string& path);
// A knowledge base's two files, of one version of it.
struct KnowledgeBaseFiles {
  MasterFile master;
  std::unique_ptr<console::TextFileReader> rules;
};
// Loads the master file (stopping the run as MasterFile::load does) and
// opens the rule file (as open_rule_file does) as one pair: while kbbuild
// replaces the two, what is read is the old pair or the new one, never one
// file of each (see console/file_pair.h).
KnowledgeBaseFiles open_knowledge_base(console::Console& console, const std::string& master_path,
                                       const std::string& rule_path,
                                       std::string_view not_found_suffix = kFileNotFound);
// Creates the output file anew, or stops the run with " disk error"; so
// does an output that is one of the run's inputs, standard output or
// standard error (the same file under another name, or a link to it),
// which is left untouched.
std::unique_ptr<console::LineWriter> create_output_file(console::Console& console,
                                                        const std::string& path,
                                                        const std::vector<std::string>& inputs);

}  // namespace kbread

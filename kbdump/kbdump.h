// The kbdump program: a knowledge base as its description, JSON or a graph.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/master_file.h"

namespace kbdump {

// The memory a record of the tree may take (dump_knowledge_base): a tree of
// about two million rule lines.
inline constexpr std::size_t kTreeRecordLimit = std::size_t{16} << 20;

// Runs kbdump with the arguments after the program's name, writing to
// `out`; the reader's reports and kbdump's own go to `errors`. Returns the
// exit code (0, 2 for a wrong command line, 99 for a knowledge base that
// cannot be read or described); a failed read or write throws IoFailure.
int run_kbdump(const std::vector<std::string>& args, console::LineWriter& out,
               console::Console& errors);

// The files that a run with these arguments reads (kbname.KBM and
// kbname.RUL); none when the arguments name no single knowledge base.
std::vector<std::string> input_files(const std::vector<std::string>& args);

// Writes the knowledge base of `master` and `rules` in `format` ("kb",
// "json" or "dot") to `out`: what run_kbdump does once it has opened the
// files. Returns 0, or 99 after a report on `errors`. The formats that walk
// the tree twice keep up to `tree_record_limit` bytes of it from the first
// walk (see TreeRecord); a tree that needs more is read from the file twice.
int dump_knowledge_base(const kbread::MasterFile& master, console::TextFileReader& rules,
                        const std::string& name, const std::string& kbm_name,
                        const std::string& format, console::LineWriter& out,
                        console::Console& errors, std::size_t tree_record_limit = kTreeRecordLimit);

}  // namespace kbdump

// kbconsult: consults a knowledge base (kbname.KBM and kbname.RUL) straight
// from its rule tree, or writes its test vectors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/master_file.h"

namespace kbconsult {

struct Options {
  std::vector<std::string> answers;       // "FACTOR=VALUE", in order
  std::vector<std::string> answer_files;  // read in order, after `answers`
  bool vectors = false;
  bool explain = false;                // the path that led to the conclusions
  std::optional<std::string> why_not;  // a result value: what would conclude it
  // Standard input and output are a terminal: --explain writes its lines
  // after the conclusions; without one, the consultation's row with the
  // path as tab-separated fields.
  bool terminal = true;
  std::optional<std::string> kbname;
};

// The command line; nothing, with `error` set, for an argument beginning
// with "--" that is no option or an option without its argument.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

// One run. Returns the number of the first conclusion, or 0 when the input
// ends before one; a fault of the files or the answers throws
// console::ProgramExit{99}, an unexpected read or write failure
// console::IoFailure.
int run_kbconsult(const Options& options, console::Console& console);

// The run on a loaded master file and the rule file at its first line
// (kbname names the vectors): the tree, the given answers, then the
// vectors or the consultation. A fault throws kbread::ErrorStopped without
// waiting for its key.
int consult(const kbread::MasterFile& master, console::TextFileReader& rule_file,
            const std::string& kbname, const Options& options, console::Console& console);

}  // namespace kbconsult

// What kbcheck and kbdiff share: the command line's --format, names and JSON strings; and a
// knowledge base read whole into kbconsult's rule tree, which the tests consult.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbconsult/decimal.h"
#include "kbconsult/rule_tree.h"
#include "kbread/master_file.h"

namespace kbcheck {

struct LoadedKb {
  std::string kbname;  // as given, without an extension
  kbread::MasterFile master;
  kbconsult::RuleTree tree;
  std::vector<std::optional<kbconsult::Decimal>> thresholds;  // by node; none for a choice
};

// Reads kbname.KBM and kbname.RUL; a fault of the files stops the run
// through the reader's error stop (kbread::ErrorStopped, exit code 99).
LoadedKb load_kb(console::Console& errors, const std::string& kbname);
// The same from a master file in memory and a rule file at its first line.
LoadedKb read_kb(console::Console& errors, const std::string& kbname, kbread::MasterFile master,
                 console::TextFileReader& rules);

// The knowledge base's name, cut before a full stop in the file's name
// only ("../kbs/LOAN.KBM" names ../kbs/LOAN).
std::string kb_base_name(const std::string& name);

// The command line of both programs: [--format text|json] [--] NAME...
struct Request {
  bool json = false;
  std::vector<std::string> names;
};
// Nothing, with `error` set, for an unknown option or format.
std::optional<Request> read_request(const std::vector<std::string>& args, std::string& error);

// A JSON string of code-page-437 text in UTF-8; control bytes are written
// as \u00NN.
std::string json_string(std::string_view text);

// The names of the factor's values, from 1.
std::vector<std::string> value_names(const kbread::MasterFile& master, int factor);
// The factor's name (without trailing blanks).
std::string factor_name(const kbread::MasterFile& master, int factor);

}  // namespace kbcheck

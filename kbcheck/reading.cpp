/*
 * Turns command-line arguments into a request, and a base name into a loaded knowledge base.
 * load_kb opens the two files and hands them to read_kb, which reads the rule tree against the
 * master file and then derives the thresholds from its nodes. The remaining functions take names
 * out of the master file and quote text for JSON.
 */
#include "kbcheck/reading.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "kbread/error_stop.h"
#include "kbread/limits.h"
#include "kbread/translator_shell.h"

namespace kbcheck {

LoadedKb load_kb(console::Console& errors, const std::string& kbname) {
  kbread::MasterFile master = kbread::MasterFile::load(errors, kbname + ".KBM");
  const auto rules = kbread::open_rule_file(errors, kbname + ".RUL");
  return read_kb(errors, kbname, std::move(master), *rules);
}

LoadedKb read_kb(console::Console& errors, const std::string& kbname, kbread::MasterFile master,
                 console::TextFileReader& rules) {
  LoadedKb kb{kbname, std::move(master), {}, {}};
  // Uses kb.master, since the parameter was moved from in the line before.
  kb.tree = kbconsult::read_rule_tree(kb.master, errors, rules);
  for (const kbconsult::Node& node : kb.tree.nodes) {
    // Every node gets an entry, empty or not, so that a node's index also finds its threshold.
    kb.thresholds.push_back(node.is_choice || node.single
                                ? std::nullopt
                                : kbconsult::parse_decimal(node.threshold_text));
  }
  return kb;
}

std::string kb_base_name(const std::string& name) {
  // Without a slash, npos + 1 wraps to 0 and the search covers the whole name. For
  // "../kbs/LOAN.KBM" it starts at 7 and finds the full stop at 11, past the dots of the
  // directory; a name without one is kept whole.
  const std::size_t file = name.find_last_of('/') + 1;
  return name.substr(0, std::min(name.find('.', file), name.size()));
}

std::optional<Request> read_request(const std::vector<std::string>& args, std::string& error) {
  Request request;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && (arg == "--format" || arg.starts_with("--format="))) {
      std::string format;
      if (arg == "--format") {
        if (i + 1 == args.size()) {
          error = "option --format needs a value (text or json)";
          return std::nullopt;
        }
        // Steps past the value so that the loop does not take it for a name; a later --format
        // replaces an earlier one.
        format = args[++i];
      } else {
        format = arg.substr(9);
      }
      if (format != "text" && format != "json") {
        error = "unknown format " + format;
        return std::nullopt;
      }
      request.json = format == "json";
      continue;
    }
    // A lone "-" counts as a name, and so does anything after "--".
    if (options && arg.starts_with("-") && arg != "-") {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    request.names.push_back(arg);
  }
  return request;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x80) {
      // Each byte is one character in code page 437, so it can be converted on its own.
      out += console::cp437_to_utf8(std::string_view(&c, 1));
    } else if (byte < 0x20 || byte == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::vector<std::string> value_names(const kbread::MasterFile& master, int factor) {
  std::vector<std::string> names;
  const long offset = master.entry_offset(factor);
  // Values count from 1 in the master file, so value k ends up at index k - 1.
  for (int k = 1; k <= master.value_count(factor); ++k) {
    names.emplace_back(kbread::trim_name(master.name_at(kbread::value_field(offset, k))));
  }
  return names;
}

std::string factor_name(const kbread::MasterFile& master, int factor) {
  return std::string(kbread::trim_name(master.name_at(master.entry_offset(factor))));
}

}  // namespace kbcheck

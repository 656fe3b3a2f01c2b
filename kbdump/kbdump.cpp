#include "kbdump/kbdump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "console/help_version.h"
#include "console/program_exit.h"
#include "kbdump/formats.h"
#include "kbdump/messages.h"
#include "kbdump/tree_record.h"
#include "kbread/error_stop.h"
#include "kbread/master_file.h"
#include "kbread/translator_shell.h"

namespace kbdump {
namespace {

// What the command line asks for; `mistake` is the first usage error.
struct Request {
  std::string format = "kb";
  std::vector<std::string> names;
  std::string mistake;
};

Request read_request(const std::vector<std::string>& args) {
  Request request;
  const auto mistake = [&](std::string text) {
    if (request.mistake.empty()) request.mistake = std::move(text);
  };
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options) {
      request.names.push_back(arg);
    } else if (arg == console::kEndOfOptions) {
      options = false;
    } else if (arg == "--format") {
      if (i + 1 == args.size()) {
        mistake(std::string(kOption) + arg + std::string(kNeedsAValue));
      } else {
        request.format = args[++i];
      }
    } else if (arg.starts_with("--format=")) {
      request.format = arg.substr(9);
    } else if (arg.starts_with("--")) {
      mistake(std::string(kUnknownOption) + arg + "'");
    } else {
      request.names.push_back(arg);
    }
  }
  return request;
}

// A usage error on `errors`, in the form every program gives it.
int usage_error(console::Console& errors, std::string_view message) {
  errors.write_line("kbdump: " + std::string(message));
  errors.write_line(kTryHelp);
  return 2;
}

// The knowledge base's name, as the translators take it: cut before a full
// stop ("AGE.KBM" names AGE), in the file's name only, so that a directory
// such as "../kbs/" keeps its own.
std::string base_name(const std::string& kbname) {
  const std::size_t file = kbname.find_last_of('/') + 1;
  return kbname.substr(0, std::min(kbname.find('.', file), kbname.size()));
}

}  // namespace

namespace {

bool known_format(const std::string& format) {
  for (const char* known : {"kb", "json", "dot", "js", "python", "sql", "html"}) {
    if (format == known) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> input_files(const std::vector<std::string>& args) {
  const Request request = read_request(args);
  if (request.names.size() != 1) return {};
  const std::string kbname = base_name(request.names[0]);
  return {kbname + ".KBM", kbname + ".RUL"};
}

int run_kbdump(const std::vector<std::string>& args, console::LineWriter& out,
               console::Console& errors) {
  const Request request = read_request(args);
  const std::string& format = request.format;
  if (!request.mistake.empty()) return usage_error(errors, request.mistake);
  if (!known_format(format)) {
    return usage_error(errors, std::string(kUnknownFormat) + format + std::string(kFormats));
  }
  const std::vector<std::string>& names = request.names;
  if (names.size() != 1) {
    return usage_error(errors, names.empty() ? kNoName : kOneName);
  }
  const std::string kbname = base_name(names[0]);
  try {
    const auto kb = kbread::open_knowledge_base(errors, kbname + ".KBM", kbname + ".RUL");
    // The name the description's file will have, without a directory.
    const std::string name = kbname.substr(kbname.find_last_of('/') + 1);
    return dump_knowledge_base(kb.master, *kb.rules, name, kbname + ".KBM", format, out, errors);
  } catch (const kbread::ErrorStopped& stop) {
    return stop.code;
  }
}

int dump_knowledge_base(const kbread::MasterFile& master, console::TextFileReader& rules,
                        const std::string& name, const std::string& kbm_name,
                        const std::string& format, console::LineWriter& out,
                        console::Console& errors, std::size_t tree_record_limit) {
  try {
    KnowledgeBase kb;
    try {
      kb = read_knowledge_base(master, errors, name, kbm_name, format == "kb");
    } catch (const Inexpressible&) {
      // The reader's own faults come first, as the translators show them.
      NoVisitor none;
      walk_tree_with(KnowledgeBase{}, master, errors, rules, none, true);
      throw;
    }
    kb.compared_thresholds = format != "kb" && format != "json" && format != "dot";
    // JSON, the graph and code walk the whole tree once before their
    // first byte: what cannot be shown is refused before the document
    // begins, not in the middle of it. The walk is recorded, so that the
    // document's own walk reads no line of the file again.
    TreeRecord record(tree_record_limit);
    const bool walked_before = format != "kb";
    if (walked_before) walk_tree_with(kb, master, errors, rules, record);
    Dump d{kb, master, errors, rules, out, walked_before ? &record : nullptr};
    if (format == "kb") dump_description(d);
    if (format == "json") dump_json(d);
    if (format == "dot") dump_dot(d);
    if (format == "js") dump_js(d);
    if (format == "python") dump_python(d);
    if (format == "sql") dump_sql(d);
    if (format == "html") dump_html(d);
  } catch (const kbread::ErrorStopped& stop) {
    return stop.code;
  } catch (const Inexpressible& e) {
    errors.write_line("kbdump: " + name + " " + std::string(kCannotDescribe) + e.what());
    return 99;
  }
  return 0;
}

}  // namespace kbdump

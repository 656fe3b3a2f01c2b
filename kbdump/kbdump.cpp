#include "kbdump/kbdump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "console/program_exit.h"
#include "kbdump/formats.h"
#include "kbdump/messages.h"
#include "kbread/error_stop.h"
#include "kbread/master_file.h"
#include "kbread/translator_shell.h"

namespace kbdump {
namespace {

class ErrorConsole final : public console::Console {
 public:
  void write(std::string_view text) override {
    // The error stop's prompt for a key: kbdump waits for none.
    if (text == "press any key...") return;
    if (std::fwrite(text.data(), 1, text.size(), stderr) != text.size())
      console::throw_io_failure("standard error", errno != 0 ? errno : EIO);
  }
  void end_line() override { write("\n"); }
  std::optional<std::string> read_line(std::size_t) override { return std::nullopt; }
  bool key_waiting() override { return false; }
  std::optional<int> read_key() override { return std::nullopt; }
  void discard_keys() override {}
};

}  // namespace

std::unique_ptr<console::Console> make_error_console() {
  return std::make_unique<ErrorConsole>();
}

namespace {

// What the command line asks for; `unknown_option` is the first argument
// that looks like an option and is not one.
struct Request {
  std::string format = "kb";
  std::vector<std::string> names;
  std::string unknown_option;
};

Request read_request(const std::vector<std::string>& args) {
  Request request;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--format" && i + 1 < args.size()) {
      request.format = args[++i];
    } else if (args[i].starts_with("--format=")) {
      request.format = args[i].substr(9);
    } else if (args[i].starts_with("--")) {
      if (request.unknown_option.empty()) request.unknown_option = args[i];
    } else {
      request.names.push_back(args[i]);
    }
  }
  return request;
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
  if (!request.unknown_option.empty()) {
    errors.write_line("kbdump: " + std::string(kUnknownOption) + request.unknown_option);
    errors.write_line(kUsageLine);
    return 2;
  }
  if (!known_format(format)) {
    errors.write_line("kbdump: " + std::string(kUnknownFormat) + format);
    errors.write_line(kUsageLine);
    return 2;
  }
  const std::vector<std::string>& names = request.names;
  if (names.size() != 1) {
    errors.write_line(kUsageLine);
    return 2;
  }
  const std::string kbname = base_name(names[0]);
  try {
    const kbread::MasterFile master = kbread::MasterFile::load(errors, kbname + ".KBM");
    const auto rules = kbread::open_rule_file(errors, kbname + ".RUL");
    // The name the description's file will have, without a directory.
    const std::string name = kbname.substr(kbname.find_last_of('/') + 1);
    return dump_knowledge_base(master, *rules, name, kbname + ".KBM", format, out, errors);
  } catch (const kbread::ErrorStopped& stop) {
    return stop.code;
  }
}

int dump_knowledge_base(const kbread::MasterFile& master, console::TextFileReader& rules,
                        const std::string& name, const std::string& kbm_name,
                        const std::string& format, console::LineWriter& out,
                        console::Console& errors) {
  try {
    KnowledgeBase kb;
    try {
      kb = read_knowledge_base(master, errors, name, kbm_name, format == "kb");
    } catch (const Inexpressible&) {
      // The reader's own faults come first, as the translators show them.
      NoVisitor none;
      walk_tree(KnowledgeBase{}, master, errors, rules, none, true);
      throw;
    }
    kb.compared_thresholds = format != "kb" && format != "json" && format != "dot";
    if (kb.compared_thresholds) {
      // Code is written only for a tree read whole: a fault stops the run
      // before the first byte.
      NoVisitor none;
      walk_tree(kb, master, errors, rules, none);
    }
    Dump d{kb, master, errors, rules, out};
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

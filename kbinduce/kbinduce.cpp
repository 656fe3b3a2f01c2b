/*
 * Runs the program from the command line to the finished knowledge base. parse fills Options;
 * run_kbinduce then reads the table, and either lists the findings of a check and stops, or learns
 * a tree, measures it and writes the .KBM and .RUL files. What a check finds goes to standard
 * output, the other messages and the progress line to standard error, so the progress line is
 * cleared before a message follows it. The status is 0 when all went well, 1 when a check has
 * findings and 99 when the examples are refused; a failed build returns its own status.
 */
#include "kbinduce/kbinduce.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>

#include "console/help_version.h"
#include "console/program_exit.h"
#include "kbinduce/examples.h"
#include "kbinduce/knowledge_base.h"
#include "kbinduce/learner.h"
#include "kbinduce/messages.h"
#include "kbinduce/names.h"
#include "kbread/limits.h"

namespace kbinduce {
namespace {

namespace fs = std::filesystem;

struct Options {
  TableOptions table;
  LearnOptions learn;
  // 0 means no cross-validation. It cannot come from the command line, where parse takes 2 or
  // more.
  std::size_t folds = 0;
  bool check = false;
  std::string examples;
  std::string kbname;
};

void report(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void report_line(const std::string& text) {
  report(std::string(kProgram) + ": " + text + "\n");
}

// Does not return, but is declared int so that parse can write `return usage_fault(...)` where a
// status is due.
[[noreturn]] int usage_fault(const std::string& text) {
  console::usage_error(kProgram, text);
}

// Nine digits at most, so stoul can neither overflow nor throw: 999999999 fits in 32 bits. Signs
// and spaces, which stoul would take, are refused. `value` is left alone on false.
bool whole_number(const std::string& text, std::size_t& value) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stoul(text);
  return true;
}

// The command line into `options`; an exit status when it is wrong.
std::optional<int> parse(const std::vector<std::string>& args, Options& options) {
  std::vector<std::string> positional;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" does not start with "--" and so lands here, as the name for standard input. After
    // "--" a column or file name may itself begin with dashes.
    if (options_end || !arg.starts_with("--")) {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg == "--check") {
      options.check = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    // Split at the first equals sign, so a value may hold more of them: --ignore=a=b ignores the
    // column a=b.
    if (const auto equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    static const char* const kTaking[] = {"--ignore",       "--values", "--numeric",
                                          "--min-examples", "--prune",  "--folds"};
    // `name` is a std::string, so this compares texts and not pointers.
    if (std::find(std::begin(kTaking), std::end(kTaking), name) == std::end(kTaking))
      return usage_fault(std::string(kUnknownOption) + arg + "'");
    if (!value) {
      if (i + 1 == args.size())
        return usage_fault(std::string(kMissingArgument) + name + std::string(kNeedsAValue));
      // The next argument is the value whatever it looks like: after --ignore, even --check is a
      // column's name.
      value = args[++i];
    }
    if (name == "--ignore") {
      options.table.ignore.push_back(*value);
    } else if (name == "--values") {
      options.table.values.push_back(*value);
    } else if (name == "--numeric") {
      options.table.numeric.push_back(*value);
    } else if (name == "--min-examples") {
      if (!whole_number(*value, options.learn.min_examples) || options.learn.min_examples == 0)
        return usage_fault(std::string(kBadMinExamples));
    } else if (name == "--prune") {
      if (*value == "none") {
        options.learn.prune = false;
      } else {
        char* end = nullptr;
        const double cf = std::strtod(value->c_str(), &end);
        // *end must be the final null byte, or text followed the number. The range is written as a
        // negated test so that NaN, which strtod can return, is refused too.
        if (value->empty() || *end != '\0' || !(cf > 0 && cf <= 1))
          return usage_fault(std::string(kBadPrune));
        options.learn.confidence = cf;
      }
    } else if (!whole_number(*value, options.folds) || options.folds < 2) {
      return usage_fault(std::string(kBadFolds));
    }
  }
  // A check writes no knowledge base and therefore takes no third argument.
  if (positional.size() < 2 || positional.size() > (options.check ? 2u : 3u))
    return usage_fault(std::string(kArguments));
  options.examples = positional[0];
  options.table.result = positional[1];
  if (positional.size() == 3) {
    options.kbname = positional[2];
  } else if (options.examples == "-") {
    // Standard input has no file name from which a base name could be made.
    if (!options.check) return usage_fault(std::string(kKbnameNeeded));
  } else {
    // A base name that C and Pascal can take as the name of the function.
    options.kbname = base_name_form(fs::path(options.examples).stem().string());
  }
  // The name becomes the start of the output files' names, so it must be a plain name and not a
  // path. A check is exempt because it writes no files.
  if (!options.check && (options.kbname.empty() || options.kbname.find('/') != std::string::npos ||
                         options.kbname.find('\\') != std::string::npos || options.kbname == "." ||
                         options.kbname == ".."))
    return usage_fault(std::string(kBadKbname));
  options.table.kbname = options.kbname;
  return std::nullopt;
}

bool is_dbase_name(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  // The cast matters: tolower is undefined for a negative char, which a byte from 128 on can be.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".dbf";
}

// 3 right of 4 gives 75.00%. A total of 0 gives 0.00% instead of a division by zero.
std::string percent(std::size_t right, std::size_t total) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f%% (%zu%s%zu)",
                total == 0 ? 0.0 : 100.0 * static_cast<double>(right) / static_cast<double>(total),
                right, std::string(kOf).c_str(), total);
  return text;
}

// "kbinduce: reading row 1245184", then "kbinduce: learning  42%", on a
// terminal, redrawn at most ten times a second, once the work has taken a
// second; gone when the work ends.
class Progress {
 public:
  explicit Progress(bool shown) : shown_(shown), start_(Clock::now()) {}
  ~Progress() { clear(); }
  // May be called again at no cost, as drawn_ is false after the first time. The 40 blanks cover
  // the longest line likely to be drawn: "kbinduce: reading row 1245184" and its three trailing
  // blanks take 32.
  void clear() {
    if (drawn_) report("\r" + std::string(40, ' ') + "\r");
    drawn_ = false;
  }
  // The function returned holds `this`, so the Progress must outlive its use. When nothing is to
  // be shown it is empty, which read_examples tests for before a call.
  std::function<void(std::size_t)> rows() {
    if (!shown_) return {};
    return [this](std::size_t count) { show(std::string(kReadingRow) + std::to_string(count)); };
  }
  LearnProgress learning() {
    if (!shown_) return {};
    return [this](double share) {
      char percent[16];
      std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(share * 100));
      show(std::string(kLearning) + percent);
    };
  }

 private:
  using Clock = std::chrono::steady_clock;
  void show(const std::string& text) {
    const auto now = Clock::now();
    // A call that comes too soon is dropped, not kept for later; the next one brings a newer count
    // anyway.
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
      return;
    last_ = now;
    drawn_ = true;
    report("\r" + std::string(kProgram) + ": " + text + "   ");
  }
  bool shown_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point last_{};
};

// A row or column of 0 is no place and is left out; with neither, the result is empty and the
// message stands alone.
std::string where_text(const TableError& e) {
  std::string where;
  if (e.row() > 0) where = std::string(kRowPrefix) + std::to_string(e.row());
  if (e.column() > 0)
    where += (where.empty() ? "" : ", ") + std::string(kColumnPrefix) + std::to_string(e.column());
  return where.empty() ? "" : where + ": ";
}

std::string finding_text(const Finding& f) {
  return f.where + ": " + f.kind + ": " + f.detail;
}

std::string finding_lines(const std::vector<Finding>& findings) {
  std::string lines;
  for (const auto& f : findings) lines += finding_text(f) + "\n";
  return lines;
}

// The flush is part of the test: a short text may sit in the buffer after fwrite, and a full disk
// then shows only when it is written out.
void write_out(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    console::throw_io_failure("standard output", errno);
}

// Compares the files themselves and not their paths, so a link or another spelling is found too.
// If the output does not exist yet, the error goes into `ignored` and the answer is false.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

}  // namespace

int run_kbinduce(const std::vector<std::string>& args) {
  Options options;
  if (const auto status = parse(args, options)) return *status;
  const std::string shown_name = options.examples == "-" ? "standard input" : options.examples;
  // Examples kept in a file such as STOCK.KBM would be overwritten by a knowledge base named
  // STOCK, so the run ends before anything is read or written.
  if (!options.check && options.examples != "-") {
    for (const char* extension : {".KBM", ".RUL"}) {
      const std::string target = options.kbname + extension;
      if (same_file(options.examples, target)) {
        report_line(target + std::string(kWouldReplaceExamples));
        return 99;
      }
    }
  }
  std::vector<Finding> findings;
  Examples examples;
  // Off when standard error is not a terminal, so that a log gets no carriage returns.
  Progress progress(!options.check && isatty(STDERR_FILENO) == 1);
  try {
    std::unique_ptr<RowSource> rows;
    if (options.examples != "-" && is_dbase_name(options.examples)) {
      rows = dbf_rows(options.examples);
    } else if (auto source = file_source(options.examples)) {
      rows = csv_rows(std::move(source));
    }
    // Either kind of source is null when it could not be opened. errno has to be read before
    // another call can change it.
    if (!rows) console::throw_io_failure(options.examples, errno);
    examples = read_examples(*rows, options.table, options.check, findings, progress.rows());
    progress.clear();
  } catch (const TableError& e) {
    progress.clear();
    // `findings` is declared outside the try block, so what a check found before the fault is
    // still listed.
    if (options.check) write_out(finding_lines(findings));
    report_line(shown_name + ": " + where_text(e) + e.what());
    return 99;
  }
  if (options.check) {
    write_out(finding_lines(findings) + std::to_string(examples.rows_read) +
              std::string(kRowsChecked) + std::to_string(findings.size()) + std::string(kFindings) +
              "\n");
    return findings.empty() ? 0 : 1;
  }
  for (const auto& f : findings) report_line(finding_text(f));
  // The size depends on the examples and not on the tree, so a table too large is refused before
  // time is spent on learning.
  if (const std::size_t size = master_size(examples); size > kbread::kMasterImageSize) {
    report_line(shown_name + ": " + std::to_string(size) + std::string(kMasterTooLarge));
    return 99;
  }

  std::vector<std::uint32_t> all(examples.rows);
  std::iota(all.begin(), all.end(), 0u);
  const Tree tree = learn_tree(examples, all, options.learn, progress.learning());
  std::size_t right = 0;
  // Codes count from 1 and conclusions from 0, hence the - 1u. It cannot wrap, because a row
  // without a result was never kept. Each comparison adds 0 or 1.
  for (std::size_t r = 0; r < examples.rows; ++r)
    right += conclude(tree, examples, r) == examples.result.codes[r] - 1u;
  const TreeSize size = tree_size(tree);
  std::optional<std::size_t> validated;
  // Only measures: the tree that is written is the one learnt above from all the rows.
  if (options.folds > 0)
    validated = cross_validate(examples, options.folds, options.learn, progress.learning());

  progress.clear();
  // The status is kept until the accuracy has been reported, so those lines appear even if the
  // build failed; the line naming the written files comes only after a status of 0.
  const int status = build_knowledge_base(describe(examples, tree, shown_name), options.kbname);
  report_line(std::string(kLearntFrom) + std::to_string(examples.rows) + std::string(kRowsColon) +
              std::to_string(size.questions) + std::string(kQuestions) +
              std::to_string(size.leaves) + std::string(kLeaves) + std::to_string(size.depth));
  report_line(std::string(kAccuracyOnExamples) + percent(right, examples.rows));
  if (validated)
    report_line(std::to_string(options.folds) + std::string(kFoldCrossValidation) +
                percent(*validated, examples.rows));
  if (status != 0) return status;
  report_line(std::string(kWrote) + options.kbname + ".KBM" + std::string(kAnd) + options.kbname +
              ".RUL");
  return 0;
}

}  // namespace kbinduce

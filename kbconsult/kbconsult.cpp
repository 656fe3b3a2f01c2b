/*
 * Turns a command line into options, loads the knowledge base they name, and either writes its
 * test vectors or follows its rule tree to a conclusion. run_kbconsult opens the files and passes
 * them to consult, which reads the tree, takes the answers given beforehand and checks the
 * --why-not value before it asks anything. follow_explained then walks the tree and calls back for
 * an answer, which comes from the given ones or from the console. The path it returns feeds the
 * conclusions, the explanations and the exit status. A bad answer stops the run, while the end of
 * the input ends it with 0.
 */
#include "kbconsult/kbconsult.h"

#include <functional>

#include "console/help_version.h"
#include "console/text_file.h"
#include "kbconsult/answers.h"
#include "kbconsult/consultation.h"
#include "kbconsult/explanation.h"
#include "kbconsult/messages.h"
#include "kbconsult/rule_tree.h"
#include "kbconsult/vectors.h"
#include "kbread/kbread.h"

namespace kbconsult {
namespace {

// The text block (key1, key2) of the knowledge base as lines; none when
// there is no such block.
std::vector<std::string> text_lines(const kbread::MasterFile& master, console::Console& console,
                                    int key1, int key2) {
  // The block is written to memory rather than to the console, because the callers still pass each
  // line through shown() and may indent it.
  const auto out = console::LineWriter::in_memory();
  kbread::TextWriter writer(master, console, *out, kbread::CommentStyle{"", "", 78}, true);
  writer.write_text_block(key1, key2, 0);
  std::vector<std::string> lines;
  std::string_view text = out->contents();
  while (!text.empty()) {
    // A last line without its line end is kept whole. The prefix removed is then the size of the
    // text, since npos + 2 would wrap round to 1 and the loop would go on.
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return lines;
}

// Asks a factor on the console until an answer fits; nothing at the end
// of the input. The names and texts of the knowledge base are data: on a
// terminal their control bytes are shown, not sent. The answer "why" (where
// it is no value's name) writes the explanation `why` gives and asks again.
std::optional<Answer> ask(const kbread::MasterFile& master, console::Console& console,
                          const Factor& factor, const std::function<void()>& why) {
  // The outer loop shows the text and the values, the inner one just the prompt. A wrong answer
  // therefore repeats the prompt after its reason, while "why" sets `again` to leave the inner
  // loop, so the whole question appears anew below the explanation.
  for (;;) {
    for (const std::string& line : text_lines(master, console, factor.number, 0)) {
      console.write_line(console.shown(line));
    }
    if (factor.value_count > 0) {
      console.write_line(console.shown(factor.name) + "?");
      for (int k = 1; k <= factor.value_count; ++k) {
        console.write_line("  " + std::to_string(k) + "  " +
                           console.shown(value_name(master, factor, k)));
      }
    }
    for (bool again = false; !again;) {
      if (factor.value_count > 0) {
        console.write(std::string(kChoosePrompt) + std::to_string(factor.value_count) + ": ");
      } else {
        console.write(console.shown(factor.name) + std::string(kNumberPrompt));
      }
      const auto line = console.read_line(kbread::kMaxLineLength);
      if (!line) return std::nullopt;
      // Tested before read_answer, which would otherwise be given "why" as an answer to the
      // question.
      if (asks_why(master, factor, *line)) {
        why();
        again = true;
        continue;
      }
      std::string reason;
      if (auto answer = read_answer(master, factor, *line, reason)) return answer;
      console.write_line(reason);
    }
  }
}

// Fills `given` from the --answer arguments first, then from the files in the order named. The
// first assignment that cannot be taken stops the run, with the argument or the file and line in
// front of the reason.
void take_answers(const kbread::MasterFile& master, console::Console& console,
                  const Options& options, GivenAnswers& given) {
  std::string reason;
  for (const std::string& assignment : options.answers) {
    if (!take_given_answer(master, assignment, given, reason)) {
      kbread::error_stop(console, std::string(kAnswerArgument) + assignment + ": " + reason);
    }
  }
  for (const std::string& name : options.answer_files) {
    const auto file = console::open_text_input(name);
    if (!file) kbread::error_stop(console, name + std::string(kAnswersFileNotFound));
    for (int number = 1; !file->at_end(); ++number) {
      const std::string line = file->read_line(kbread::kMaxLineLength);
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == '#') continue;
      if (!take_given_answer(master, line, given, reason)) {
        kbread::error_stop(
            console, name + std::string(kAnswerLine) + std::to_string(number) + ": " + reason);
      }
    }
  }
}

void show_conclusions(const kbread::MasterFile& master, console::Console& console,
                      const RuleTree& tree, const Branch& leaf) {
  // `results` and `result_numbers` run in parallel: the number at i is the second key of the text
  // that belongs to the name at i.
  for (std::size_t i = 0; i < leaf.results.size(); ++i) {
    console.write_line(console.shown(tree.result_name) + ": " +
                       console.shown(shown_value(leaf.results[i])));
    for (const std::string& line :
         text_lines(master, console, tree.result_factor, leaf.result_numbers[i])) {
      console.write_line("  " + console.shown(line));
    }
  }
}

// A value of the result factor, with its "#" or without it.
bool is_result_value(const kbread::MasterFile& master, const RuleTree& tree,
                     const std::string& value) {
  // Values are numbered from 1. For a value named "#review" both "#review" and "review" are
  // accepted.
  const Factor result = factor_at(master, tree.result_factor, tree.result_entry_offset);
  for (int k = 1; k <= result.value_count; ++k) {
    const std::string name = value_name(master, result, k);
    if (name == value || shown_value(name) == value) return true;
  }
  return false;
}

}  // namespace

// Options and the name may come in any order before "--". The first name is kept and later ones
// are ignored, so "KB x" gives KB.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool taking_options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The first "--" is dropped and turns all that follow into names, even a second "--".
    if (!taking_options || arg == console::kEndOfOptions) {
      if (taking_options) {
        taking_options = false;
      } else if (!options.kbname) {
        options.kbname = arg;
      }
      continue;
    }
    // Returns true when `arg` is this option, also when its argument is missing, so the caller has
    // to test `error` after a true. A separate argument is consumed by moving `i` on. Just the
    // option's own "=" is cut off: "--answer=b=2" gives "b=2".
    const auto value = [&](std::string_view option, std::vector<std::string>& into) {
      if (arg.rfind(std::string(option) + "=", 0) == 0) {
        into.push_back(arg.substr(option.size() + 1));
        return true;
      }
      if (arg != option) return false;
      if (i + 1 == args.size()) {
        error = std::string(kMissingArgument) + arg + std::string(kNeedsAValue);
        return true;
      }
      into.push_back(args[++i]);
      return true;
    };
    // An option matches as a whole or up to its "=", so "--answers=f" is not taken for --answer.
    if (value("--answers", options.answer_files) || value("--answer", options.answers)) {
      if (!error.empty()) return std::nullopt;
      continue;
    }
    // A local list lets the same lambda serve an option with one value; when --why-not is
    // repeated, the last one counts.
    std::vector<std::string> why_not;
    if (value("--why-not", why_not)) {
      if (!error.empty()) return std::nullopt;
      options.why_not = why_not.front();
      continue;
    }
    if (arg == "--explain") {
      options.explain = true;
    } else if (arg == "--vectors") {
      // Two dashes are needed to be refused as an unknown option; "-x" goes on to be a name.
      options.vectors = true;
    } else if (arg.rfind("--", 0) == 0) {
      error = std::string(kUnknownOption) + arg + "'";
      return std::nullopt;
    } else if (!options.kbname) {
      options.kbname = arg;
    }
  }
  return options;
}

int run_kbconsult(const Options& options, console::Console& console) {
  // The prompt for the name and the opening of the files are inside too, so a stop at any of these
  // points ends the same way as one in consult.
  return kbread::with_error_stop(console, [&] {
    std::string typed;
    if (options.kbname) {
      typed = *options.kbname;
    } else {
      console.write(kKbnamePrompt);
      typed = console::read_answer(console, kbread::kMaxLineLength);
    }
    const std::string kbname = kbread::normalise_kbname(typed);
    const auto kb = kbread::open_knowledge_base(console, kbname + ".KBM", kbname + ".RUL");
    return consult(kb.master, *kb.rules, kbname, options, console);
  });
}

int consult(const kbread::MasterFile& master, console::TextFileReader& rule_file,
            const std::string& kbname, const Options& options, console::Console& console) {
  const RuleTree tree = read_rule_tree(master, console, rule_file);
  GivenAnswers given;
  take_answers(master, console, options, given);
  // Checked before the vectors and the first question, so a mistyped value does not cost the user
  // a whole consultation.
  if (options.why_not && !is_result_value(master, tree, *options.why_not)) {
    kbread::error_stop(
        console, "--why-not " + *options.why_not + std::string(kNotAResult) + tree.result_name);
  }
  if (options.vectors) {
    console.write_line(std::string(kVectorsHeading[0]) + kbname);
    console.write_line(kVectorsHeading[1]);
    write_vectors(master, tree, [&](const std::string& row) {
      // The fields hold no control byte, but on a terminal their other
      // bytes are shown as any text from the knowledge base is.
      std::string line;
      std::string_view rest = row;
      // Each field is shown on its own and its tab added afterwards, so the separators do not pass
      // through shown(). The last field has no tab after it and is written below the loop.
      for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos;) {
        line += console.shown(rest.substr(0, tab)) + "\t";
        rest.remove_prefix(tab + 1);
      }
      console.write_line(line + console.shown(rest));
    });
    return 0;
  }

  const auto path =
      follow_explained(master, tree,
                       [&](const Factor& factor, const Node& node, const std::vector<Step>& so_far,
                           bool& was_given) -> std::optional<Answer> {
                         // Given answers come before the console; the flag is what makes a step
                         // end in "(given)" instead of "(typed)".
                         if (const auto known = given.find(factor.number); known != given.end()) {
                           was_given = true;
                           return known->second;
                         }
                         return ask(master, console, factor, [&] {
                           for (const std::string& line : why_lines(master, tree, node, so_far)) {
                             console.write_line(line);
                           }
                         });
                       });
  if (!path) {
    // The last prompt is still open on its line, so an empty write ends that line first.
    console.write_line();
    console.write_line(kInputEnded);
    return 0;
  }
  // The row stands in place of the conclusions and takes in the --why-not part. Without --explain,
  // --why-not writes its lines below even when there is no terminal.
  if (options.explain && !options.terminal) {
    console.write_line(explained_row(master, tree, *path, options.why_not));
    return path->leaf->result_numbers.front();
  }
  show_conclusions(master, console, tree, *path->leaf);
  if (options.explain) {
    for (const std::string& line : how_lines(master, *path)) console.write_line(line);
  }
  if (options.why_not) {
    for (const std::string& line : why_not_lines(master, tree, *path, *options.why_not)) {
      console.write_line(line);
    }
  }
  // With several conclusions the first gives the status: refuse (2) with guarantor (3) returns 2.
  return path->leaf->result_numbers.front();
}

}  // namespace kbconsult

#include "topascal/translation.h"

#include "console/program_exit.h"
#include "topascal/pascal_declarations.h"
#include "topascal/pascal_rule_tree.h"

namespace topascal {
namespace {

// A console that shows nothing and has no input: an error stop on it
// returns at once.
class SilentConsole final : public console::Console {
 public:
  void write(std::string_view) override {}
  void end_line() override {}
  std::optional<std::string> read_line(std::size_t) override { return std::nullopt; }
  bool key_waiting() override { return false; }
  std::optional<int> read_key() override { return std::nullopt; }
  void discard_keys() override {}
};

// The first pass is there for the node table; what it writes is thrown
// away, so it is walked without making any output, which halves the work on
// a large rule file. Only when it stops on a fault (already reported) does
// its output stay: the pass is then walked again, writing, up to the same
// fault, so that the output file holds what the pass had written.
void first_pass(Translation& t) {
  t.writing = false;
  try {
    write_rules(t);
  } catch (const console::ProgramExit&) {
    SilentConsole silent;
    Translation again(silent, t.master, t.rule_file, t.out, t.kbname, t.include_text);
    try {
      write_rules(again);
    } catch (const console::ProgramExit&) {
    }
    throw;
  }
  t.writing = true;
}

}  // namespace

void translate(Translation& t) {
  t.result_factor_name.clear();
  first_pass(t);
  t.out.recreate();
  write_function_heading(t);
  write_declarations(t);
  write_rules(t);
}

}  // namespace topascal

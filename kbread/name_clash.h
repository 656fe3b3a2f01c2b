// Names that keep the generated code from compiling: a knowledge base
// named like one of its factors, and every clash of the names that fendlo's
// C or fendmir's Pascal declare and use with each other, with the
// language's keywords, and with the names of the consultation runtime and
// of the host program. The rules are those of the generated text as the
// emitters write it, so that the translators' warnings and kbcheck agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kbread/master_file.h"
#include "kbread/rule_file.h"

namespace kbread {

// The factor (or result factor) whose name, without a leading "#", is the
// base name's last path component; letter case ignored if asked. Nothing
// when there is none.
std::optional<std::string> factor_named_like(const MasterFile& master, std::string_view kbname,
                                             bool ignore_case);

// The warning line for such a clash, without a line end.
std::string name_clash_warning(std::string_view program, std::string_view kbname,
                               std::string_view factor, std::string_view language);

// The names of a knowledge base as the generated code writes them.
struct KbNames {
  struct Factor {
    std::string name;                 // without trailing blanks, "#" kept
    std::vector<std::string> values;  // the same; none for a numeric factor
    bool used = false;                // a question of the rules asks it
  };
  std::string kbname;           // the base name's last path component
  std::vector<Factor> factors;  // 0 to the result factor, which is last
};

// The names of the master file's factors 0 to the result factor; a factor
// is used when one of `asked` (question names as the node table keeps
// them, 12 characters) equals its entry name.
KbNames kb_names(const MasterFile& master, std::string_view kbname,
                 const std::vector<std::string>& asked);
// The question names of the node table that a pass over the rules left.
std::vector<std::string> asked_names(const RuleReader& reader);

// Every clash that keeps fendlo's C (built with the consultation runtime
// examples/runtime/consult.c) from compiling or linking, one sentence
// each; the clash of the function with a factor of the same name is left
// to name_clash_warning.
std::vector<std::string> c_name_clashes(const KbNames& kb, bool include_calls);
// The same for fendmir's Pascal in its host program (one function per used
// factor, a procedure for the result factor and one for each chained
// result, asking through the unit kbanswer).
std::vector<std::string> pascal_name_clashes(const KbNames& kb);

// The text with every byte outside printable ASCII written as \xNN, so
// that names from a file never reach a terminal raw.
std::string printable(std::string_view text);

// The warning line for one clash, without a line end (its bytes as
// printable writes them).
std::string compile_clash_warning(std::string_view program, std::string_view language,
                                  std::string_view clash);

}  // namespace kbread

#include "topascal/pascal_declarations.h"

#include <functional>
#include <string>
#include <string_view>

#include "kbread/limits.h"
#include "kbread/names.h"

namespace topascal {
namespace {

// A name as the declarations write it: without trailing blanks and without
// a leading "#" (a blank inside stays).
std::string declared_form(std::string_view name) {
  return std::string(kbread::without_hash(kbread::trim_name(name)));
}

// Visits the entries 0 to result_factor of the names area in order, with
// each entry's offset; every visit leaves result_factor_name at the
// entry's name.
void for_each_entry(Translation& t, const std::function<void(int, long)>& visit) {
  for (auto entry = t.master.first_entry(); entry.factor <= t.master.result_factor;
       entry = t.master.next_entry(entry)) {
    t.result_factor_name = std::string(kbread::trim_name(t.master.name_at(entry.offset)));
    visit(entry.factor, entry.offset);
  }
}

// A factor is used when a node record names it, exactly over all 12
// characters.
bool is_used(const Translation& t, long entry_offset) {
  const std::string name = t.master.name_at(entry_offset);
  for (int n = 1; n <= t.reader.node_count(); ++n) {
    if (t.reader.node(n).name == name) return true;
  }
  return false;
}

// "  soil_clay = 1;" for a factor's value, "  cactus = 1;" for a result.
void write_constant_lines(Translation& t, int i, long offset) {
  const bool is_result = i == t.master.result_factor;
  if (!is_result && !is_used(t, offset)) return;
  const std::string prefix = is_result ? "" : declared_form(t.master.name_at(offset)) + "_";
  for (int v = 1; v <= t.master.value_count(i); ++v) {
    const std::string value = declared_form(t.master.name_at(kbread::value_field(offset, v)));
    t.out.line("  " + prefix + value + " = " + std::to_string(v) + ";");
  }
}

// "  _soil : integer;" for a choice factor, "  _rain : real;" for a
// numeric one; the result factor has none.
void write_variable_line(Translation& t, int i, long offset) {
  if (i == t.master.result_factor || !is_used(t, offset)) return;
  const std::string type = t.master.value_count(i) != 0 ? "integer;" : "real;";
  t.out.line("  _" + declared_form(t.master.name_at(offset)) + " : " + type);
}

}  // namespace

void write_function_heading(Translation& t) {
  t.out.line("FUNCTION " + t.kbname + ":integer;");
}

void write_declarations(Translation& t) {
  t.out.line("");
  t.out.line("CONST    { values for factors and results }");
  t.out.line("");
  for_each_entry(t, [&](int i, long offset) { write_constant_lines(t, i, offset); });
  t.out.line("");
  t.out.line("VAR    { local variables for function return values }");
  t.out.line("");
  for_each_entry(t, [&](int i, long offset) { write_variable_line(t, i, offset); });
  t.out.line("");
}

}  // namespace topascal

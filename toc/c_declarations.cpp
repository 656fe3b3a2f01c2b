/*
 * Writes the opening C declarations of the generated file from the master file's factors. The
 * names in the node records decide which factors are written; each one then goes through its
 * variable, its value constants and its factor function, built from one FactorEntry. The
 * Translation carries what outlasts a factor: the output, the findnum_declared flag and
 * result_factor_name. The pass that writes the rule tree builds its result calls from that last
 * name, so the declarations have to be written before it, and after the pass that fills the node
 * records.
 */
#include "toc/c_declarations.h"

#include <string>
#include <string_view>
#include <unordered_set>

#include "kbread/limits.h"
#include "kbread/names.h"

namespace toc {
namespace {

// One factor of the master file as the declarations name it.
struct FactorEntry {
  int number;
  long offset;        // of its 12-byte entry name
  std::string entry;  // the entry name, with its blanks
  int value_count;    // 0: a numeric factor
  bool is_result;
};

std::string trimmed(std::string_view name) {
  return std::string(kbread::trim_name(name));
}

// The entry name without a leading "#" and without trailing blanks.
std::string factor_name(const FactorEntry& f) {
  return std::string(kbread::without_hash(kbread::trim_name(f.entry)));
}

std::string value_name(const Translation& t, const FactorEntry& f, int j) {
  return trimmed(t.master.name_at(kbread::value_field(f.offset, j)));
}

// The 12-character names of the node records of the first pass: a factor
// is used when its entry name is among them.
std::unordered_set<std::string> asked_names(const Translation& t) {
  std::unordered_set<std::string> names;
  for (int n = 1; n <= t.reader.node_count(); ++n) names.insert(t.reader.node(n).name);
  return names;
}

void write_variable(Translation& t, const FactorEntry& f) {
  const bool choice = f.value_count != 0;
  t.out.line((choice ? "int " : "float ") + factor_name(f) + ";");
  // The flag lives in the Translation, so the extern line comes once, right after the first
  // numeric variable; N1 and N2 share it.
  if (!choice && !t.findnum_declared) {
    t.out.line("extern float findnum();");
    t.findnum_declared = true;
  }
}

void write_define(Translation& t, const FactorEntry& f, int j) {
  const std::string value = value_name(t, f, j);
  const std::string number = std::to_string(j);
  if (!f.is_result) {
    t.out.line("#define " + factor_name(f) + "_" + value + "  " + number);
  } else if (!value.starts_with('#')) {
    // A plain result value gets no factor prefix, because the rule tree writes it bare, as in
    // _ADVICE(buy) and return(buy).
    t.out.line("#define " + value + "  " + number);
  } else {
    // A chained result: the routine it hands over to, and its constant.
    const std::string chained(kbread::without_hash(value));
    if (t.include_calls) t.out.line("int _" + chained + "();");
    t.out.line("#define  " + chained + "  " + number);
  }
}

void write_factor_function(Translation& t, const FactorEntry& f) {
  const bool choice = f.value_count != 0;
  const std::string type = choice ? "int " : "float ";
  if (f.is_result) {
    t.out.line(type + "_" + factor_name(f) + "(val)");
    t.out.line("    int val;");
  } else {
    t.out.line(type + "_" + factor_name(f) + "()");
  }
  if (choice) {
    t.out.line("{ static char *values[] = {");
    // Slot 0 holds the factor's own name, so a value's index equals its #define number: for AGE
    // with young and old, index 2 is old and AGE_old is 2. The loop thus writes value_count + 1
    // strings, while findchar is given value_count.
    for (int j = 0; j <= f.value_count; ++j) {
      const std::string name = j == 0 ? trimmed(f.entry) : value_name(t, f, j);
      t.out.line("  \"" + name + "\"" + (j < f.value_count ? "," : "};"));
    }
    if (f.is_result) {
      t.out.line("  showanswer(values, val);}");
    } else {
      t.out.line("  return (findchar(values, " + std::to_string(f.value_count) + "));}");
    }
  } else {
    t.out.line("{");
    t.out.line("  return (findnum(\"" + factor_name(f) + "\"));}");
  }
}

}  // namespace

void write_declarations(Translation& t) {
  t.out.line("");
  t.out.line("/*  knowledge base " + t.kbname + "  */");
  t.out.line("/* - - - - - - - - - - - - - - - - - - - - - - - - - - - */");
  if (t.include_calls) t.out.line("/* Variables and functions used in this knowledge base:  */");
  t.out.line("");

  const std::unordered_set<std::string> used = asked_names(t);
  for (auto entry = t.master.first_entry(); entry.factor <= t.master.result_factor;
       entry = t.master.next_entry(entry)) {
    const int i = entry.factor;
    const FactorEntry f{i, entry.offset, t.master.name_at(entry.offset), t.master.value_count(i),
                        i == t.master.result_factor};
    // Set ahead of the skip below and overwritten for each entry, so the name of the last one
    // visited stays. It keeps a leading '#', which the text lookups need.
    t.result_factor_name = trimmed(f.entry);
    if (!f.is_result && !used.contains(f.entry)) continue;

    if (t.include_calls) write_variable(t, f);
    for (int j = 1; j <= f.value_count; ++j) write_define(t, f, j);
    t.out.line("");
    if (!t.include_calls) continue;
    write_factor_function(t, f);
    t.out.line("");
  }

  t.out.line("");
  t.out.line("/*- - - - - - - - - - - - - - - - - - - - - - - - -*/");
  t.out.line("");
}

void write_main_head(Translation& t) {
  t.out.line(t.kbname + " ()");
  t.out.line("{");
}

}  // namespace toc

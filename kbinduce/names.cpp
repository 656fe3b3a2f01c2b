/*
 * Turns free text into names that C and Pascal both accept, and numbers those that clash.
 * name_form replaces bytes, adds a leading letter, cuts, and looks the outcome up among the
 * reserved words, in that order, since a cut can itself produce a reserved word. UniqueNames::take
 * then compares letter case aside and expects a name that has been through name_form; it does not
 * repeat those checks.
 */
#include "kbinduce/names.h"

#include <algorithm>
#include <iterator>

namespace kbinduce {
namespace {

// The words of C and Pascal, and the names that the generated code and its
// runtimes use themselves, in lower case.
constexpr std::string_view kReserved[] = {
    "and",      "array",      "asm",         "auto",
    "begin",    "boolean",    "break",       "case",
    "char",     "const",      "constructor", "continue",
    "default",  "destructor", "div",         "do",
    "double",   "downto",     "else",        "end",
    "enum",     "exit",       "extern",      "false",
    "file",     "float",      "for",         "forward",
    "function", "goto",       "if",          "implementation",
    "in",       "inherited",  "inline",      "int",
    "integer",  "interface",  "label",       "long",
    "main",     "mod",        "nil",         "not",
    "object",   "of",         "operator",    "or",
    "packed",   "procedure",  "program",     "read",
    "readln",   "real",       "record",      "register",
    "repeat",   "return",     "self",        "set",
    "shl",      "short",      "shr",         "signed",
    "sizeof",   "static",     "string",      "struct",
    "switch",   "then",       "to",          "true",
    "type",     "typedef",    "union",       "unit",
    "unsigned", "until",      "uses",        "var",
    "void",     "volatile",   "while",       "with",
    "write",    "writeln",    "xor",         "findchar",
    "findnum",  "showanswer", "system",      "result",
    "exports",
};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool identifier_byte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string name_form(std::string_view text, NameKind kind, std::size_t max_length) {
  // A run of other bytes becomes one "_", and none is left at the end.
  std::string name;
  for (const char c : text) {
    if (identifier_byte(c))
      name.push_back(c);
    else if (name.empty() || name.back() != '_')
      name.push_back('_');
  }
  const auto trim_end = [&] {
    while (name.size() > 1 && name.back() == '_') name.pop_back();
  };
  trim_end();
  if (name.empty()) name = "_";
  // Values are let through ("0" stays "0") because they are written after their factor's name, not
  // alone.
  if (kind != NameKind::kValue && name[0] >= '0' && name[0] <= '9')
    name.insert(0, kind == NameKind::kFactor ? "f" : "r");
  // The cut can leave a "_" at the end again: "petal_width_cm" becomes "petal_width_" at 12
  // characters, hence the second trim.
  if (name.size() > max_length) name.resize(max_length);
  trim_end();
  // Looked up after the cut: "constructor-x" is cut to "constructor", a reserved word, and ends as
  // "constructor_".
  const std::string folded = lower(name);
  if (kind != NameKind::kValue &&
      std::find(std::begin(kReserved), std::end(kReserved), folded) != std::end(kReserved)) {
    if (name.size() == max_length) name.pop_back();
    name.push_back('_');
  }
  return name;
}

// Two bytes more than the text leave room for the "f" or the "_" that may be added, so nothing is
// cut.
std::string base_name_form(std::string_view text) {
  return name_form(text, NameKind::kFactor, text.size() + 2);
}

std::string UniqueNames::take(const std::string& wanted) {
  std::string name = wanted;
  // Each try cuts `wanted` afresh, not the last try: "abcdefghijkl" gives "abcdefghijk2", and from
  // 10 on one more character goes.
  for (int n = 2; taken_.contains(lower(name)); ++n) {
    const std::string number = std::to_string(n);
    name = wanted.substr(0, std::min(wanted.size(), kNameLength - number.size())) + number;
  }
  taken_.insert(lower(name));
  return name;
}

void UniqueNames::reserve(std::string_view name) {
  taken_.insert(lower(name));
}

}  // namespace kbinduce

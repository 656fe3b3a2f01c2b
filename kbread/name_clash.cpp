#include "kbread/name_clash.h"

#include <algorithm>
#include <map>
#include <set>

#include "kbread/limits.h"
#include "kbread/names.h"

namespace kbread {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

bool same(std::string_view a, std::string_view b, bool ignore_case) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ignore_case ? lower(a[i]) != lower(b[i]) : a[i] != b[i]) return false;
  }
  return true;
}

std::string_view base_name(std::string_view kbname) {
  const std::size_t slash = kbname.find_last_of("/\\:");
  return slash == std::string_view::npos ? kbname : kbname.substr(slash + 1);
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A name the language takes as an identifier: a letter or "_" first, then
// letters, digits and "_" (and "$", which the C compiler takes too).
bool is_identifier(std::string_view name, bool dollar) {
  if (name.empty() || !(is_letter(name[0]) || (dollar && name[0] == '$'))) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) {
    return is_letter(c) || (c >= '0' && c <= '9') || (dollar && c == '$');
  });
}

bool is_result(const KbNames& kb, const KbNames::Factor& f) {
  return &f == &kb.factors.back();
}

std::string described(const KbNames& kb, const KbNames::Factor& f) {
  return (is_result(kb, f) ? "the result factor " : "the factor ") + f.name;
}

// --- C ---------------------------------------------------------------------

// The words the C compiler takes as keywords in its default GNU C89 mode.
const std::set<std::string, std::less<>> kCKeywords = {
    "auto",
    "break",
    "case",
    "char",
    "const",
    "continue",
    "default",
    "do",
    "double",
    "else",
    "enum",
    "extern",
    "float",
    "for",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "register",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "struct",
    "switch",
    "typedef",
    "union",
    "unsigned",
    "void",
    "volatile",
    "while",
    "asm",
    "typeof",
    "_Bool",
    "_Complex",
    "_Imaginary",
    "_Alignas",
    "_Alignof",
    "_Atomic",
    "_Generic",
    "_Noreturn",
    "_Static_assert",
    "_Thread_local",
    "_Decimal32",
    "_Decimal64",
    "_Decimal128",
    "_Float16",
    "_Float32",
    "_Float64",
    "_Float128",
    "_Float32x",
    "_Float64x",
    "_Fract",
    "_Accum",
    "_Sat",
    "__int128",
    "__float128",
    "__float80",
    "__asm",
    "__asm__",
    "__attribute__",
    "__typeof",
    "__typeof__",
    "__inline",
    "__inline__",
    "__label__",
    "__extension__",
    "__real__",
    "__imag__",
    "__auto_type",
    "__alignof",
    "__alignof__",
    "__func__",
    "__FUNCTION__",
    "__PRETTY_FUNCTION__",
    "__null",
    "__builtin_va_arg",
    "__builtin_offsetof",
    "__builtin_types_compatible_p",
    "__builtin_choose_expr",
    "__builtin_complex",
    "__builtin_shuffle",
    "__builtin_tgmath",
    "__builtin_convertvector",
    "__builtin_has_attribute",
    "__builtin_call_with_static_chain",
    "__builtin_shufflevector",
    "__builtin_assoc_barrier",
    "__has_include",
    "__has_include_next",
    "__transaction_atomic",
    "__GIMPLE",
};

// Keywords that `int K;` (or `float K;`) takes as a further specifier of
// an empty declaration, which compiles.
bool is_specifier_after(std::string_view keyword, bool is_float) {
  static const std::set<std::string, std::less<>> kEither = {"const", "extern", "static", "typedef",
                                                             "volatile"};
  static const std::set<std::string, std::less<>> kIntOnly = {"long", "short", "signed",
                                                              "unsigned"};
  return kEither.contains(keyword) || (!is_float && kIntOnly.contains(keyword));
}

// The names that the consultation runtime defines with external linkage.
const std::set<std::string, std::less<>> kCRuntimeNames = {"main", "findchar", "findnum",
                                                           "showanswer", "hand_over"};

// How the generated file uses one name.
enum class Use {
  kMacro,     // #define NAME  n
  kValue,     // where a number stands as well (a comparison, an argument)
  kKeyword,   // a keyword of the generated text
  kOther,     // a name that must stay a name (an assignment, a declarator)
  kVariable,  // int NAME; or float NAME;
  kDeclared,  // int NAME(); or extern float NAME();
  kDefined,   // a function's definition
  kCall,      // NAME(...)
};

struct CName {
  std::string name;
  Use use;
  bool is_float = false;
  std::string text;  // the generated construct, for the message
  std::string what;  // where the name comes from
};

// The names of the C file in the order the emitters write them.
std::vector<CName> c_names(const KbNames& kb, bool include_calls) {
  std::vector<CName> out;
  const auto add = [&](std::string name, Use use, std::string text, std::string what,
                       bool is_float = false) {
    out.push_back({std::move(name), use, is_float, std::move(text), std::move(what)});
  };
  const auto keywords = [&](std::initializer_list<const char*> words, const std::string& text) {
    for (const char* w : words) add(w, Use::kKeyword, text, "the C text");
  };
  bool findnum_declared = false;
  const KbNames::Factor& result = kb.factors.back();
  const std::string result_name(without_hash(result.name));
  for (const KbNames::Factor& f : kb.factors) {
    const bool last = is_result(kb, f);
    if (!f.used && !last) continue;
    const std::string name(without_hash(f.name));
    const std::string what = described(kb, f);
    const bool numeric = f.values.empty();
    const std::string type = numeric ? "float" : "int";
    if (include_calls) {
      keywords({numeric ? "float" : "int"}, type + " " + name + ";");
      add(name, Use::kVariable, type + " " + name + ";", what, numeric);
      if (numeric && !findnum_declared) {
        findnum_declared = true;
        keywords({"extern", "float"}, "extern float findnum();");
        add("findnum", Use::kDeclared, "extern float findnum();", "the runtime", true);
      }
    }
    for (const std::string& v : f.values) {
      const std::string value_what = "the value " + v + " of " + f.name;
      if (!last) {
        const std::string macro = name + "_" + v;
        add(macro, Use::kMacro, "#define " + macro, value_what);
      } else if (!v.starts_with('#')) {
        add(v, Use::kMacro, "#define " + v, value_what);
      } else {
        const std::string plain = v.substr(1);
        if (include_calls) {
          keywords({"int"}, "int _" + plain + "();");
          add("_" + plain, Use::kDeclared, "int _" + plain + "();", value_what);
        }
        add(plain, Use::kMacro, "#define  " + plain, value_what);
      }
    }
    if (!include_calls) continue;
    const std::string function = "_" + name;
    const std::string head = type + " " + function + (last ? "(val)" : "()");
    keywords({numeric ? "float" : "int"}, head);
    add(function, Use::kDefined, head, what, numeric);
    if (last) {
      add("val", Use::kOther, head, "the C text");
      keywords({"int"}, "int val;");
      add("val", Use::kOther, "int val;", "the C text");
    }
    if (numeric) {
      keywords({"return"}, "return (findnum(\"" + name + "\"));");
      add("findnum", Use::kCall, "return (findnum(\"" + name + "\"));", "the C text");
      continue;
    }
    keywords({"static", "char"}, "static char *values[]");
    add("values", Use::kOther, "static char *values[]", "the C text");
    if (last) {
      add("showanswer", Use::kCall, "showanswer(values, val);", "the C text");
      add("values", Use::kValue, "showanswer(values, val);", "the C text");
      add("val", Use::kValue, "showanswer(values, val);", "the C text");
    } else {
      keywords({"return"}, "return (findchar(values, n));");
      add("findchar", Use::kCall, "return (findchar(values, n));", "the C text");
      add("values", Use::kValue, "return (findchar(values, n));", "the C text");
    }
  }
  add(kb.kbname, Use::kDefined, kb.kbname + " ()", "the knowledge base " + kb.kbname);
  keywords({"if", "else"}, "if (...) ... else if (...)");
  for (const KbNames::Factor& f : kb.factors) {
    if (!f.used || is_result(kb, f)) continue;
    const std::string name(without_hash(f.name));
    const std::string what = "the factor " + f.name;
    if (include_calls) {
      add(name, Use::kOther, name + " =  _" + name + "();", what);
      add("_" + name, Use::kCall, name + " =  _" + name + "();", what);
    }
    add(name, Use::kValue, "if (" + name + " ...)", what);
    for (const std::string& v : f.values) {
      add(name + "_" + v, Use::kValue, "if (" + name + " == " + name + "_" + v + ")",
          "the value " + v + " of " + f.name);
    }
  }
  keywords({"return"}, "return(...);");
  for (const std::string& v : result.values) {
    const std::string what = "the value " + v + " of " + result.name;
    const std::string plain(without_hash(v));
    if (include_calls) {
      add("_" + result_name, Use::kCall, "_" + result_name + "(" + plain + ");", what);
    }
    add(plain, Use::kValue, "_" + result_name + "(" + plain + ");", what);
    if (v.starts_with('#')) add("_" + plain, Use::kCall, "return(_" + plain + "());", what);
  }
  return out;
}

struct CEntity {
  bool function = false;
  bool is_float = false;
  bool defined = false;
  const CName* first = nullptr;
};

class CClashes {
 public:
  CClashes(const KbNames& kb, bool include_calls) : kb_(kb), names_(c_names(kb, include_calls)) {}

  std::vector<std::string> find() {
    for (const CName& n : names_) take(n);
    return std::move(found_);
  }

 private:
  static std::string quoted(const CName& n) { return "`" + n.text + "` (" + n.what + ")"; }

  void report(std::string message) {
    if (std::find(found_.begin(), found_.end(), message) == found_.end()) {
      found_.push_back(std::move(message));
    }
  }

  void take(const CName& n) {
    if (n.use != Use::kKeyword && !is_identifier(n.name, true)) {
      return report(quoted(n) + ": " + n.name + " is no C name");
    }
    if (n.use == Use::kMacro) {
      if (n.name == "defined") return report(quoted(n) + ": defined cannot be a macro");
      macros_.emplace(n.name, &n);
      return;
    }
    if (const auto macro = macros_.find(n.name); macro != macros_.end()) {
      if (n.use != Use::kValue) {
        report(quoted(*macro->second) + " makes a number of " + n.name + " in `" + n.text + "`" +
               (n.what == "the C text" ? "" : " (" + n.what + ")"));
      }
      return;
    }
    if (n.use != Use::kKeyword && kCKeywords.contains(n.name) &&
        !(n.use == Use::kVariable && is_specifier_after(n.name, n.is_float))) {
      if (keywords_.insert(n.name).second) report(quoted(n) + ": " + n.name + " is a keyword of C");
      return;
    }
    if (n.use == Use::kKeyword || n.use == Use::kOther || n.use == Use::kValue) return;
    if ((n.use == Use::kVariable || n.use == Use::kDefined) && n.what != "the runtime" &&
        kCRuntimeNames.contains(n.name)) {
      report(quoted(n) + ": the consultation runtime defines " + n.name + " as well");
    }
    const auto known = entities_.find(n.name);
    if (known == entities_.end()) {
      entities_.emplace(n.name,
                        CEntity{n.use != Use::kVariable, n.is_float, n.use == Use::kDefined, &n});
      return;
    }
    CEntity& e = known->second;
    const bool function = n.use != Use::kVariable;
    if (n.use == Use::kCall) {
      if (!e.function)
        report("`" + n.text + "` calls " + n.name + ", which " + quoted(*e.first) +
               " declares a variable");
      return;
    }
    const bool conflict =
        e.function != function || e.is_float != n.is_float || (e.defined && n.use == Use::kDefined);
    if (conflict && !names_kb_and_factor(*e.first, n)) {
      report(quoted(*e.first) + " and " + quoted(n) + " declare " + n.name + " twice");
    }
    e.defined = e.defined || n.use == Use::kDefined;
  }

  // The knowledge base's function and a factor of its name: the clash that
  // name_clash_warning tells.
  bool names_kb_and_factor(const CName& a, const CName& b) const {
    const std::string kb_what = "the knowledge base " + kb_.kbname;
    return (a.what == kb_what || b.what == kb_what) && a.use != b.use &&
           (a.use == Use::kVariable || b.use == Use::kVariable);
  }

  const KbNames& kb_;
  std::vector<CName> names_;
  std::map<std::string, const CName*, std::less<>> macros_;
  std::map<std::string, CEntity, std::less<>> entities_;
  std::set<std::string, std::less<>> keywords_;  // reported once each
  std::vector<std::string> found_;
};

// --- Pascal ----------------------------------------------------------------

// The words Free Pascal reserves in its default mode (in lower case).
const std::set<std::string, std::less<>> kPascalReserved = {
    "and",          "array",      "asm",
    "begin",        "case",       "const",
    "constructor",  "destructor", "div",
    "do",           "downto",     "else",
    "end",          "exports",    "file",
    "finalization", "for",        "function",
    "goto",         "if",         "implementation",
    "in",           "inherited",  "initialization",
    "interface",    "label",      "library",
    "mod",          "nil",        "not",
    "object",       "of",         "operator",
    "or",           "packed",     "procedure",
    "program",      "property",   "record",
    "repeat",       "set",        "shl",
    "shr",          "string",     "then",
    "threadvar",    "to",         "type",
    "unit",         "until",      "uses",
    "var",          "while",      "with",
    "xor",          "otherwise",  "cppclass",
};

struct PascalName {
  std::string name;
  enum Kind { kConstant, kVariable, kHostFunction, kHostProcedure, kFunction } kind;
  bool is_real = false;
  std::string what;
};

std::vector<std::string> pascal_clashes(const KbNames& kb) {
  std::vector<PascalName> host;    // the host program's scope
  std::vector<PascalName> locals;  // the generated function's own
  bool choice_asked = false;
  bool number_asked = false;
  const KbNames::Factor& result = kb.factors.back();
  host.push_back({kb.kbname, PascalName::kFunction, false, "the knowledge base " + kb.kbname});
  locals.push_back(host.back());
  for (const KbNames::Factor& f : kb.factors) {
    const bool last = is_result(kb, f);
    if (!f.used && !last) continue;
    const std::string name(without_hash(f.name));
    const std::string what = described(kb, f);
    const bool numeric = f.values.empty();
    for (const std::string& v : f.values) {
      const std::string value(without_hash(v));
      locals.push_back({last ? value : name + "_" + value, PascalName::kConstant, false,
                        "the value " + v + " of " + f.name});
    }
    if (last) continue;
    (numeric ? number_asked : choice_asked) = true;
    locals.push_back({"_" + name, PascalName::kVariable, numeric, what});
    host.push_back({name, PascalName::kHostFunction, numeric, what});
  }
  host.push_back({std::string(without_hash(result.name)), PascalName::kHostProcedure, false,
                  "the result factor " + result.name});
  for (const std::string& v : result.values) {
    if (v.starts_with('#')) {
      host.push_back(
          {"__" + v.substr(1), PascalName::kHostProcedure, false, "the chained result " + v});
    }
  }

  std::vector<std::string> found;
  const auto report = [&](std::string message) {
    if (std::find(found.begin(), found.end(), message) == found.end()) {
      found.push_back(std::move(message));
    }
  };
  const auto named = [](const PascalName& n) { return n.name + " (" + n.what + ")"; };
  for (const auto* scope : {&host, &locals}) {
    for (const PascalName& n : *scope) {
      if (!is_identifier(n.name, false)) report(named(n) + " is no Pascal name");
      if (kPascalReserved.contains(lowered(n.name))) {
        report(named(n) + " is a reserved word of Pascal");
      }
    }
  }
  const auto twice = [&](const std::vector<PascalName>& scope, const char* where) {
    for (std::size_t i = 0; i < scope.size(); ++i) {
      for (std::size_t j = i + 1; j < scope.size(); ++j) {
        const PascalName& a = scope[i];
        const PascalName& b = scope[j];
        if (!same(a.name, b.name, true)) continue;
        // The knowledge base named like a factor: name_clash_warning.
        if (&scope == &host && a.kind == PascalName::kFunction) continue;
        report(named(a) + " and " + named(b) + " are one name " + where);
      }
    }
  };
  twice(host, "in the host program (Pascal ignores letter case)");
  twice(locals, "in the function (Pascal ignores letter case)");
  for (const PascalName& n : host) {
    if ((same(n.name, "choose", true) && choice_asked) ||
        (same(n.name, "enter_number", true) && number_asked)) {
      report(named(n) + " hides the routine " + lowered(n.name) +
             " of kbanswer, which the host asks with");
    }
  }
  for (const PascalName& local : locals) {
    if (local.kind == PascalName::kFunction) continue;
    if (local.kind == PascalName::kConstant) {
      for (const char* type : {"integer", "real"}) {
        const bool declares = std::any_of(locals.begin(), locals.end(), [&](const PascalName& v) {
          return v.kind == PascalName::kVariable && v.is_real == (type[0] == 'r');
        });
        if (declares && same(local.name, type, true)) {
          report(named(local) + " hides the type " + type + " of the function's variables");
        }
      }
    }
    for (const PascalName& h : host) {
      if (!same(local.name, h.name, true)) continue;
      if (h.kind == PascalName::kHostProcedure) {
        report(named(local) + " hides the procedure " + h.name + " (" + h.what +
               ") that the function calls");
      } else if (h.kind == PascalName::kHostFunction && local.kind == PascalName::kVariable &&
                 local.is_real && !h.is_real) {
        report(named(local) + " hides the function " + h.name + " (" + h.what +
               "): a real is given to an integer");
      }
    }
  }
  return found;
}

}  // namespace

std::optional<std::string> factor_named_like(const MasterFile& master, std::string_view kbname,
                                             bool ignore_case) {
  const std::string_view base = base_name(kbname);
  long offset = master.names_offset;
  for (int i = 0; i <= master.result_factor && i < master.factor_number_bound(); ++i) {
    const std::string entry = master.name_at(offset);
    const std::string_view name = without_hash(trim_name(entry));
    if (!name.empty() && same(name, base, ignore_case)) return std::string(name);
    offset += static_cast<long>(kNameLength) * (master.value_count(i) + 1);
  }
  return std::nullopt;
}

std::string name_clash_warning(std::string_view program, std::string_view kbname,
                               std::string_view factor, std::string_view language) {
  return std::string(program) + ": warning: the knowledge base " + std::string(kbname) +
         " is named like its factor " + std::string(factor) + ", so the " + std::string(language) +
         " will not compile; translate a copy under another base name (" + std::string(kbname) +
         "KB.KBM and " + std::string(kbname) + "KB.RUL)";
}

KbNames kb_names(const MasterFile& master, std::string_view kbname,
                 const std::vector<std::string>& asked) {
  KbNames kb;
  kb.kbname = std::string(base_name(kbname));
  long offset = master.names_offset;
  for (int i = 0; i <= master.result_factor && i < master.factor_number_bound(); ++i) {
    const std::string entry = master.name_at(offset);
    KbNames::Factor f;
    f.name = std::string(trim_name(entry));
    f.used = std::find(asked.begin(), asked.end(), entry) != asked.end();
    for (int k = 1; k <= master.value_count(i); ++k) {
      f.values.emplace_back(trim_name(master.name_at(offset + static_cast<long>(kNameLength) * k)));
    }
    kb.factors.push_back(std::move(f));
    offset += static_cast<long>(kNameLength) * (master.value_count(i) + 1);
  }
  if (kb.factors.empty()) kb.factors.emplace_back();
  return kb;
}

std::vector<std::string> asked_names(const RuleReader& reader) {
  std::vector<std::string> names;
  for (int n = 1; n <= reader.node_count(); ++n) names.push_back(reader.node(n).name);
  return names;
}

std::vector<std::string> c_name_clashes(const KbNames& kb, bool include_calls) {
  return CClashes(kb, include_calls).find();
}

std::vector<std::string> pascal_name_clashes(const KbNames& kb) {
  return pascal_clashes(kb);
}

std::string printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

std::string compile_clash_warning(std::string_view program, std::string_view language,
                                  std::string_view clash) {
  return std::string(program) + ": warning: the " + std::string(language) +
         " will not compile: " + printable(clash);
}

}  // namespace kbread

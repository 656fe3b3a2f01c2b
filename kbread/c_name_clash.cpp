// The clashes of the names that fendlo's C declares and uses, as the
// emitters write them, held against the keywords of the C compiler's GNU
// C89 mode and the names the consultation runtime defines.
#include <algorithm>
#include <map>
#include <set>

#include "kbread/name_clash.h"
#include "kbread/name_rules.h"
#include "kbread/names.h"

namespace kbread {
namespace {

using namespace name_rules;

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
  // An empty declaration such as `int const;` or `float static;` still has its type, so the
  // compiler accepts it.
  static const std::set<std::string, std::less<>> kEither = {"const", "extern", "static", "typedef",
                                                             "volatile"};
  // These combine with int but not with float: `int long;` compiles, `float long;` does not.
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

// One appearance of a name in the generated text. The same name comes up once for each construct
// that uses it, and the use decides which rules it is held against.
struct CName {
  std::string name;
  Use use;
  // Compared for variables, declarations and definitions; calls and plain uses leave it false.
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
  // Records several keywords of one construct. They are listed because an earlier macro of the
  // same name would replace them: a result value called `return` spoils each return statement
  // below its #define.
  const auto keywords = [&](std::initializer_list<const char*> words, const std::string& text) {
    for (const char* w : words) add(w, Use::kKeyword, text, "the C text");
  };
  bool findnum_declared = false;
  // back() needs at least one factor, so kb.factors must not be empty here.
  const KbNames::Factor& result = kb.factors.back();
  const std::string result_name(without_hash(result.name));
  for (const KbNames::Factor& f : kb.factors) {
    const bool last = is_result(kb, f);
    // A factor that is not used gets no text, so its names cannot clash. The result factor is kept
    // even when it is not marked as used.
    if (!f.used && !last) continue;
    const std::string name(without_hash(f.name));
    const std::string what = described(kb, f);
    // A factor without values holds a number and is a float; one with values holds the number of a
    // value and is an int.
    const bool numeric = f.values.empty();
    const std::string type = numeric ? "float" : "int";
    if (include_calls) {
      keywords({numeric ? "float" : "int"}, type + " " + name + ";");
      add(name, Use::kVariable, type + " " + name + ";", what, numeric);
      if (numeric && !findnum_declared) {
        // The extern declaration is recorded once, ahead of the first numeric factor's function,
        // which calls findnum. Without it the call would imply a function that returns int.
        findnum_declared = true;
        keywords({"extern", "float"}, "extern float findnum();");
        add("findnum", Use::kDeclared, "extern float findnum();", "the runtime", true);
      }
    }
    for (const std::string& v : f.values) {
      const std::string value_what = "the value " + v + " of " + f.name;
      if (!last) {
        // Values of ordinary factors carry the factor's name: young of AGE becomes AGE_young.
        // Result values are defined without a prefix, so they can run into many more names of the
        // text.
        const std::string macro = name + "_" + v;
        add(macro, Use::kMacro, "#define " + macro, value_what);
      } else if (!v.starts_with('#')) {
        add(v, Use::kMacro, "#define " + v, value_what);
      } else {
        // A result value with a leading # yields two names: #next gives the function _next and the
        // macro next.
        const std::string plain = v.substr(1);
        if (include_calls) {
          keywords({"int"}, "int _" + plain + "();");
          add("_" + plain, Use::kDeclared, "int _" + plain + "();", value_what);
        }
        add(plain, Use::kMacro, "#define  " + plain, value_what);
      }
    }
    // Without include_calls the factor variables and functions are left out; the macros and the
    // knowledge base's own function remain.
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
      // A numeric factor's function has no table of values, so the names recorded below do not
      // apply to it.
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
  // Recorded after all the macros, since the function stands below them in the text and a result
  // value of the same name would turn its head into a number.
  add(kb.kbname, Use::kDefined, kb.kbname + " ()", "the knowledge base " + kb.kbname);
  keywords({"if", "else"}, "if (...) ... else if (...)");
  for (const KbNames::Factor& f : kb.factors) {
    // The result is not tested in conditions; its values are recorded after this loop.
    if (!f.used || is_result(kb, f)) continue;
    const std::string name(without_hash(f.name));
    const std::string what = "the factor " + f.name;
    if (include_calls) {
      // The target of an assignment has to remain a name, whereas the same name in the comparison
      // below may become a number and still compile.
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

// What has been declared so far under one name that is not a macro. A further use is compared with
// it and may add a definition, but first stays the use that introduced the name, so that a message
// can quote both places.
struct CEntity {
  bool function = false;
  bool is_float = false;
  bool defined = false;
  const CName* first = nullptr;
};

// Replays the names in the order of the text and remembers what the compiler would know at each
// point: the macros defined so far and the variables and functions declared so far. The order of
// names_ therefore decides the outcome, because a macro affects just the names that come after it.
class CClashes {
 public:
  // kb is held by reference and has to outlive the object.
  CClashes(const KbNames& kb, bool include_calls) : kb_(kb), names_(c_names(kb, include_calls)) {}

  std::vector<std::string> find() {
    for (const CName& n : names_) take(n);
    // A member is not moved out by a plain return, hence the std::move. It leaves found_ without
    // its messages and the maps still filled, so one object serves one call.
    return std::move(found_);
  }

 private:
  static std::string quoted(const CName& n) { return "`" + n.text + "` (" + n.what + ")"; }

  void report(std::string message) {
    // Some constructs repeat word for word, such as `static char *values[]` for each factor with
    // values; their message is kept once, at its first place.
    if (std::find(found_.begin(), found_.end(), message) == found_.end()) {
      found_.push_back(std::move(message));
    }
  }

  // The tests follow the compiler's own order: the preprocessor's macros first, then keywords,
  // then declarations. Moving the keyword test up would report names that a macro has already
  // replaced by a number.
  void take(const CName& n) {
    if (n.use != Use::kKeyword && !is_identifier(n.name, true)) {
      return report(quoted(n) + ": " + n.name + " is no C name");
    }
    if (n.use == Use::kMacro) {
      if (n.name == "defined") return report(quoted(n) + ": defined cannot be a macro");
      // A macro may carry a keyword's name, so it is stored without the keyword test, and the
      // trouble is reported at the next use that has to stay a name. emplace keeps the first
      // definition, which is the one that messages quote.
      macros_.emplace(n.name, &n);
      return;
    }
    if (const auto macro = macros_.find(n.name); macro != macros_.end()) {
      // With a result value val, `int val;` turns into `int 1;` and is reported, while
      // `showanswer(values, val);` merely passes a number and compiles.
      if (n.use != Use::kValue) {
        report(quoted(*macro->second) + " makes a number of " + n.name + " in `" + n.text + "`" +
               (n.what == "the C text" ? "" : " (" + n.what + ")"));
      }
      return;
    }
    // A factor long with values passes at `int long;` but is reported at its assignment `long =
    // _long();`. As the result factor it has no assignment, so nothing is reported.
    if (n.use != Use::kKeyword && kCKeywords.contains(n.name) &&
        !(n.use == Use::kVariable && is_specifier_after(n.name, n.is_float))) {
      if (keywords_.insert(n.name).second) report(quoted(n) + ": " + n.name + " is a keyword of C");
      return;
    }
    // These uses declare nothing, so they leave entities_ as it is.
    if (n.use == Use::kKeyword || n.use == Use::kOther || n.use == Use::kValue) return;
    // Variables and definitions create a symbol that the runtime has too; a declaration or a call
    // merely refers to the runtime's one. There is no return after the report: a numeric factor
    // findnum is told here and again when `extern float findnum();` contradicts its variable.
    if ((n.use == Use::kVariable || n.use == Use::kDefined) && n.what != "the runtime" &&
        kCRuntimeNames.contains(n.name)) {
      report(quoted(n) + ": the consultation runtime defines " + n.name + " as well");
    }
    const auto known = entities_.find(n.name);
    if (known == entities_.end()) {
      // A call can be the first use, as with showanswer and findchar. It is entered as a function
      // returning int, which is what C89 implies for an undeclared function, so a later float
      // declaration of that name conflicts.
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
    // Repeating a matching declaration is allowed in C, and so is defining a function after
    // declaring it. A conflict is a variable against a function, int against float, or a second
    // definition: a knowledge base _AGE beside a factor AGE with values defines _AGE twice.
    const bool conflict =
        e.function != function || e.is_float != n.is_float || (e.defined && n.use == Use::kDefined);
    if (conflict && !names_kb_and_factor(*e.first, n)) {
      report(quoted(*e.first) + " and " + quoted(n) + " declare " + n.name + " twice");
    }
    // Remembered on the entity because first may be a mere declaration; otherwise a second
    // definition would go unnoticed.
    e.defined = e.defined || n.use == Use::kDefined;
  }

  // The knowledge base's function and a factor of its name: the clash that
  // name_clash_warning tells.
  bool names_kb_and_factor(const CName& a, const CName& b) const {
    // Has to match, letter for letter, the text that c_names gives the knowledge base's function;
    // if the two drift apart, the clash is reported here as well.
    const std::string kb_what = "the knowledge base " + kb_.kbname;
    return (a.what == kb_what || b.what == kb_what) && a.use != b.use &&
           (a.use == Use::kVariable || b.use == Use::kVariable);
  }

  const KbNames& kb_;
  // The maps below point at these elements, so the vector must not change once find() has begun.
  std::vector<CName> names_;
  std::map<std::string, const CName*, std::less<>> macros_;
  std::map<std::string, CEntity, std::less<>> entities_;
  std::set<std::string, std::less<>> keywords_;  // reported once each
  std::vector<std::string> found_;
};

}  // namespace

// An empty result means that no clash was found; otherwise the messages follow the order of the
// generated text.
std::vector<std::string> c_name_clashes(const KbNames& kb, bool include_calls) {
  return CClashes(kb, include_calls).find();
}

}  // namespace kbread

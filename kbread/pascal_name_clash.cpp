// The clashes of the names that fendmir's Pascal declares and calls, in
// its host program, held against Free Pascal's reserved words and letter
// case.
#include <algorithm>
#include <set>

#include "kbread/name_clash.h"
#include "kbread/name_rules.h"
#include "kbread/names.h"

namespace kbread {
namespace {

using namespace name_rules;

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

// One declared name with its role and, in `what`, the phrase that tells the user where it comes
// from. is_real is set for a numeric factor's variable and host function alone.
struct PascalName {
  std::string name;
  enum Kind { kConstant, kVariable, kHostFunction, kHostProcedure, kFunction } kind;
  bool is_real = false;
  std::string what;
};

// Gathers the names of both scopes first and tests them afterwards, since a clash may lie between
// names of different factors. kb.factors must not be empty: its last entry is taken as the result
// factor. An empty return means that no check reported anything.
std::vector<std::string> pascal_clashes(const KbNames& kb) {
  std::vector<PascalName> host;    // the host program's scope
  std::vector<PascalName> locals;  // the generated function's own
  bool choice_asked = false;
  bool number_asked = false;
  const KbNames::Factor& result = kb.factors.back();
  // The function goes in first, so in each pair that twice() forms it is the earlier name; the
  // exemption there looks at `a` alone and relies on this.
  host.push_back({kb.kbname, PascalName::kFunction, false, "the knowledge base " + kb.kbname});
  locals.push_back(host.back());
  for (const KbNames::Factor& f : kb.factors) {
    const bool last = is_result(kb, f);
    // An unused factor gives no names, but the result factor still gives its values when unused.
    if (!f.used && !last) continue;
    const std::string name(without_hash(f.name));
    const std::string what = described(kb, f);
    const bool numeric = f.values.empty();
    for (const std::string& v : f.values) {
      const std::string value(without_hash(v));
      // A factor's value carries the factor's name, while a result value stands bare: value red of
      // colour gives colour_red. Two pairs can meet in one constant: a_b with c and a with b_c
      // both give a_b_c, which twice() reports.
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
  // The knowledge base's name stands in both lists, so a message about it would come twice without
  // this search. Messages keep the order in which they were first reported.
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
  // A host name equal to one of these routines matters only if the host calls that routine: a
  // numeric factor Choose beside other numeric factors passes, but is reported once a used factor
  // has values to choose from.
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
        // A constant named Integer is reported only if some variable is an integer, and one named
        // Real only if some variable is a real; the type's first letter picks which is_real to
        // look for.
        const bool declares = std::any_of(locals.begin(), locals.end(), [&](const PascalName& v) {
          return v.kind == PascalName::kVariable && v.is_real == (type[0] == 'r');
        });
        if (declares && same(local.name, type, true)) {
          report(named(local) + " hides the type " + type + " of the function's variables");
        }
      }
    }
    // Whether hiding a host name matters depends on both kinds. Result value #more gives the
    // procedure __more and a factor _more the variable __more: reported. A numeric factor size
    // gives the real variable _size and a choice factor _size the integer function _size: reported
    // too. Other pairs pass here.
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

std::vector<std::string> pascal_name_clashes(const KbNames& kb) {
  return pascal_clashes(kb);
}

}  // namespace kbread

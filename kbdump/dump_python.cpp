/*
 * Writes a knowledge base as one Python module: first its data as literals, then fixed code that
 * reads them. The loop over the asked factors settles each one's place in FACTORS;
 * write_node_lines then prints the tree with those places and returns the thresholds and leaves
 * that the node lines refer to by number. In the written module decide() reads answers through
 * read_answer(), and follow() goes from the last node line down to a reference below 0, which
 * picks a leaf. kRuntime uses the names FACTORS, _TREE, _THRESHOLDS and _LEAVES, so a renamed
 * table must change in both places.
 */
#include <string>

#include "kbdump/code_tree.h"
#include "kbdump/formats.h"

namespace kbdump {
namespace {

// The answers read as kbconsult reads them, numbers compared as exact
// decimals (a float as the shortest decimal that reads back as it).
constexpr std::string_view kRuntime = R"code(import math as _math
import re as _re

_NODES = []


def _nodes():
    if not _NODES:
        _NODES.extend(tuple(map(int, line.split())) for line in _TREE.split("\n") if line)
    return _NODES


_NUMBER = _re.compile(r"([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?)([0-9]+))?", _re.ASCII)


def _parse_decimal(text):
    """(sign, digits, exponent): sign * 0.digits * 10^exponent, or None."""
    m = _NUMBER.fullmatch(text.strip(" \t").strip(" "))
    if m is None or not (m.group(2) + (m.group(3) or "")):
        return None
    whole = m.group(2) + (m.group(3) or "")
    exponent = 0
    if m.group(5) is not None:
        digits = m.group(5).lstrip("0")
        exponent = 10**9 if len(digits) > 10 else min(int(digits or "0"), 10**9)
        if m.group(4) == "-":
            exponent = -exponent
    stripped = whole.lstrip("0")
    if not stripped:
        return (0, "", 0)
    first = len(whole) - len(stripped)
    return (-1 if m.group(1) == "-" else 1, stripped.rstrip("0"), len(m.group(2)) - first + exponent)


def _compare(a, b):
    if a[0] != b[0]:
        return -1 if a[0] < b[0] else 1
    if a[0] == 0:
        return 0
    if a[2] != b[2]:
        magnitude = -1 if a[2] < b[2] else 1
    else:
        magnitude = (a[1] > b[1]) - (a[1] < b[1])
    return a[0] * magnitude


_DECIMAL_THRESHOLDS = []


def _threshold(test):
    if not _DECIMAL_THRESHOLDS:
        _DECIMAL_THRESHOLDS.extend(_parse_decimal(t) for t in _THRESHOLDS)
    return _DECIMAL_THRESHOLDS[test]


def _lower_ascii(text):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in text)


def read_answer(f, answer):
    """Factor f's answer as a value's number (from 1) or a decimal; None when it is none."""
    values = FACTORS[f]["values"]
    if isinstance(answer, bool):
        return None
    if values is None:
        if isinstance(answer, int):
            return _parse_decimal(str(answer))
        if isinstance(answer, float):
            return _parse_decimal(repr(answer)) if _math.isfinite(answer) else None
        return _parse_decimal(answer) if isinstance(answer, str) else None
    if isinstance(answer, int):
        return answer if 1 <= answer <= len(values) else None
    if not isinstance(answer, str):
        return None
    text = answer.strip(" \t")
    names = [v["name"] for v in values]
    if text in names:
        return names.index(text) + 1
    if 1 <= len(text) <= 4 and all("0" <= c <= "9" for c in text) and 1 <= int(text) <= len(values):
        return int(text)
    lowered = [_lower_ascii(n) for n in names]
    return lowered.index(_lower_ascii(text)) + 1 if _lower_ascii(text) in lowered else None


def follow(answer):
    """Follows the tree from its root; answer(f) gives factor f's answer as
    read_answer() reads it, or None where the consultation stops. Returns
    the steps [(f, branch from 0, node)] and the conclusions, or None."""
    table = _nodes()
    steps = []
    taken = {}
    ref = len(table) - 1
    while True:
        node = table[ref]
        f = node[0]
        if f not in taken:
            given = answer(f)
            if given is None:
                return steps, None
            taken[f] = given
        given = taken[f]
        k = 0
        if node[1] == -1:
            k = given - 1
        elif node[1] >= 0:
            k = 0 if _compare(given, _threshold(node[1])) < 0 else 1
        steps.append((f, k, ref))
        ref = node[2 + k]
        if ref < 0:
            return steps, list(_LEAVES[-1 - ref])


def decide(answers: dict) -> list:
    """The conclusions of the answers, a dict from factor name to answer."""

    def answer(f):
        if f < 0:
            raise ValueError("a question of the tree names no factor it can ask")
        factor = FACTORS[f]
        given = answers.get(factor["name"]) if isinstance(answers, dict) else None
        if given is None:
            raise ValueError("no answer to " + factor["name"])
        read = read_answer(f, given)
        if read is None:
            kind = " is not a number, the answer to " if factor["values"] is None else " is not a value of "
            raise ValueError(str(given) + kind + factor["name"])
        return read

    return follow(answer)[1])code";

}  // namespace

// The order of steps is fixed by what each needs: place must be filled before the tree is written,
// and the thresholds and leaves are known only once it has been. The knowledge base needs at least
// one factor, since the last one is read as the result.
void dump_python(Dump& d) {
  const KnowledgeBase& kb = d.kb;
  console::LineWriter& out = d.out;
  // Python takes a string as the module's docstring only when it is the first statement, so no
  // other statement may be written before this one.
  out.line("\"\"\"A knowledge base as a Python module, written by kbdump:");
  out.line("decide(answers) follows its tree as kbconsult does.\"\"\"");
  out.line("NAME = " + code_string(kb.name));
  // From a factor's number to its index in FACTORS. A factor that is not asked keeps -1, which the
  // module's decide() answers with a ValueError instead of indexing FACTORS from its end.
  std::vector<int> place(kb.factor_count(), -1);
  out.line("FACTORS = (");
  const std::vector<int> asked = asked_factors(kb);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const Factor& f = kb.factor(asked[i]);
    place[static_cast<std::size_t>(asked[i])] = static_cast<int>(i);
    // None marks a numeric factor: read_answer() then parses the answer as a decimal instead of
    // looking for a value's name.
    std::string values = "None";
    if (!f.values.empty()) {
      values = "(";
      for (const Value& v : f.values) {
        // The comma stays after the last value too: ({...}, ) is a tuple of one, while ({...})
        // would be a bare dict whose len() counts its keys.
        values += "{\"name\": " + code_string(v.name) + ", \"text\": " + code_text(v.text, "None") +
                  "}, ";
      }
      values += ")";
    }
    out.line("    {\"name\": " + code_string(f.name) + ", \"text\": " + code_text(f.text, "None") +
             ", \"numeric\": " + (f.values.empty() ? "True" : "False") + ", \"values\": " + values +
             "},");
  }
  out.line(")");
  const Factor& result = kb.factors.back();
  std::string results = "(";
  for (const Value& v : result.values) {
    results +=
        "{\"name\": " + code_string(v.name) + ", \"text\": " + code_text(v.text, "None") + "}, ";
  }
  out.line("RESULT = {\"name\": " + code_string(result.name) + ", \"values\": " + results + ")}");
  out.line("# The nodes, a line each: the factor's place in FACTORS, the test (-1 a choice,");
  out.line("# -2 the factor asked alone, else a threshold's number) and the branches (a");
  out.line("# node's line from 0, or below 0 leaf -1 - n); the root is the last.");
  // The line end after the opening quotes makes the string begin with an empty line, which
  // _nodes() skips, so the first node is still number 0.
  out.line("_TREE = \"\"\"");
  const CodeTree tree = write_node_lines(d, out, place);
  out.line("\"\"\"");
  out.line("_THRESHOLDS = (");
  // Written as strings, not as float literals, so that _parse_decimal() sees the digits
  // themselves: "0.10" and "0.1" both become (1, "1", 0) and compare equal.
  for (const std::string& t : tree.thresholds) out.line("    " + code_string(t) + ",");
  out.line(")");
  out.line("_LEAVES = (");
  for (const auto& leaf : tree.leaves) {
    std::string line = "    (";
    // A leaf of one word also needs its comma to be a tuple; without it, list() in follow() would
    // split the word into letters.
    for (const std::string& word : leaf) line += code_string(word) + ", ";
    out.line(line + "),");
  }
  out.line(")");
  out.line("");
  out.line("");
  write_code_lines(out, kRuntime);
}

}  // namespace kbdump

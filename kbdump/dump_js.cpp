/*
 * Writes the knowledge base as a JavaScript module: first its data as constants, then a fixed
 * runtime that follows them. The factors that are asked are numbered by their place in the output,
 * and the tree's nodes refer to them by that place. Writing the nodes also yields the thresholds
 * and leaves they refer to by number, so those tables come after the tree. In the module, the tree
 * text is split into nodes on first use, and the walk goes from the last node down to a leaf. The
 * HTML page embeds the same output.
 */
#include <string>

#include "kbdump/code_tree.h"
#include "kbdump/formats.h"
#include "kbread/output_line.h"

namespace kbdump {
namespace {

// What a program needs to follow the table: the answers read as kbconsult
// reads them, numbers compared as exact decimals.
constexpr std::string_view kRuntime = R"code(const NODES = [];
function nodes() {
  if (NODES.length === 0) {
    for (const line of TREE.split("\n")) {
      if (line !== "") NODES.push(line.split(" ").map(Number));
    }
  }
  return NODES;
}

// value = sign * 0.digits * 10^exponent; zero has sign 0 and no digits.
const NUMBER = /^([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?)([0-9]+))?$/;
export function parseDecimal(text) {
  const m = NUMBER.exec(trimmed(text).replace(/^ +| +$/g, ""));
  const all = m === null ? "" : m[2] + (m[3] ?? "");
  if (all === "") return null;
  let exponent = 0;
  if (m[5] !== undefined) {
    exponent = Math.min(Number(m[5]), 1e9);
    if (m[4] === "-") exponent = -exponent;
  }
  const first = all.search(/[1-9]/);
  if (first < 0) return { sign: 0, digits: "", exponent: 0 };
  return {
    sign: m[1] === "-" ? -1 : 1,
    digits: all.slice(first).replace(/0+$/, ""),
    exponent: m[2].length - first + exponent,
  };
}
export function compareDecimals(a, b) {
  if (a.sign !== b.sign) return a.sign < b.sign ? -1 : 1;
  if (a.sign === 0) return 0;
  let magnitude = 0;
  if (a.exponent !== b.exponent) magnitude = a.exponent < b.exponent ? -1 : 1;
  else magnitude = a.digits < b.digits ? -1 : a.digits > b.digits ? 1 : 0;
  return a.sign * magnitude;
}
const DECIMAL_THRESHOLDS = [];
function threshold(test) {
  if (DECIMAL_THRESHOLDS.length === 0) {
    for (const text of THRESHOLDS) DECIMAL_THRESHOLDS.push(parseDecimal(text));
  }
  return DECIMAL_THRESHOLDS[test];
}

function trimmed(text) {
  return text.replace(/^[ \t]+|[ \t]+$/g, "");
}
function lowerAscii(text) {
  return text.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 32));
}

// The answer to factor f as a value's number (from 1) or a decimal;
// null when it is none.
export function readAnswer(f, answer) {
  const values = factors[f].values;
  if (values === null) {
    if (typeof answer === "number") return Number.isFinite(answer) ? parseDecimal(String(answer)) : null;
    if (typeof answer === "bigint") return parseDecimal(String(answer));
    return typeof answer === "string" ? parseDecimal(answer) : null;
  }
  if (typeof answer === "number") {
    return Number.isInteger(answer) && answer >= 1 && answer <= values.length ? answer : null;
  }
  if (typeof answer !== "string") return null;
  const text = trimmed(answer);
  let k = values.findIndex((v) => v.name === text) + 1;
  if (k === 0 && /^[0-9]{1,4}$/.test(text) && Number(text) >= 1 && Number(text) <= values.length) {
    k = Number(text);
  }
  if (k === 0) k = values.findIndex((v) => lowerAscii(v.name) === lowerAscii(text)) + 1;
  return k === 0 ? null : k;
}

// Follows the tree from its root; answer(f) gives factor f's answer as
// readAnswer() reads it, or undefined where the consultation stops. The
// steps taken: [f, branch (from 0), node]; the conclusions at a leaf.
export function follow(answer) {
  const table = nodes();
  const steps = [];
  const taken = new Map();
  for (let ref = table.length - 1; ; ) {
    const node = table[ref];
    const f = node[0];
    if (!taken.has(f)) {
      const given = answer(f);
      if (given === undefined) return { steps, factor: f, node: ref };
      taken.set(f, given);
    }
    const given = taken.get(f);
    let k = 0;
    if (node[1] === -1) k = given - 1;
    else if (node[1] >= 0) k = compareDecimals(given, threshold(node[1])) < 0 ? 0 : 1;
    steps.push([f, k, ref]);
    ref = node[2 + k];
    if (ref < 0) return { steps, conclusions: LEAVES[-1 - ref].slice() };
  }
}

// The conclusions of the answers, an object from factor name to answer.
export function decide(answers) {
  return follow((f) => {
    const factor = factors[f];
    if (factor === undefined) throw new Error("a question of the tree names no factor it can ask");
    const has = answers !== null && typeof answers === "object" && Object.hasOwn(answers, factor.name);
    const given = has ? answers[factor.name] : undefined;
    if (given === undefined || given === null) throw new Error("no answer to " + factor.name);
    const read = readAnswer(f, given);
    if (read === null) {
      throw new Error(String(given) + (factor.values === null ? " is not a number, the answer to " : " is not a value of ") + factor.name);
    }
    return read;
  }).conclusions;
})code";

}  // namespace

// The constants written here are read by name in kRuntime (factors, TREE, THRESHOLDS, LEAVES) and
// in the HTML page (also name and result), so a name or the shape of a table can only change
// together with its readers.
void write_js_module(Dump& d) {
  const KnowledgeBase& kb = d.kb;
  console::LineWriter& out = d.out;
  out.line("// The knowledge base " + kb.name + " as an ES module, written by kbdump:");
  out.line("// decide(answers) follows its tree as kbconsult does.");
  out.line("export const name = " + code_string(kb.name) + ";");
  // A node names its factor by its place in `factors`.
  std::vector<int> place(kb.factor_count(), -1);
  out.line("export const factors = [");
  const std::vector<int> asked = asked_factors(kb);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const Factor& f = kb.factor(asked[i]);
    // If factors 4, 0 and 2 are asked in that order, place[4] is 0, place[0] is 1 and place[2] is
    // 2; the others keep -1, which finds no entry in the written list and makes decide() throw.
    place[static_cast<std::size_t>(asked[i])] = static_cast<int>(i);
    // A factor without values keeps null, and readAnswer() takes null as the sign to read a
    // decimal instead of a choice.
    std::string values = "null";
    if (!f.values.empty()) {
      values = "[";
      // The order of the values must stay as it is: answer k + 1 stands for values[k], and a
      // choice node takes its branch k.
      for (std::size_t v = 0; v < f.values.size(); ++v) {
        values += (v ? ", " : "") + std::string("{name: ") + code_string(f.values[v].name) +
                  ", text: " + code_text(f.values[v].text, "null") + "}";
      }
      values += "]";
    }
    out.line("  {name: " + code_string(f.name) + ", text: " + code_text(f.text, "null") +
             ", numeric: " + (f.values.empty() ? "true" : "false") + ", values: " + values + "},");
  }
  out.line("];");
  // The result is the last factor and is written apart from the asked ones; the page looks up the
  // text of a conclusion in it.
  const Factor& result = kb.factors.back();
  std::string results = "[";
  for (std::size_t v = 0; v < result.values.size(); ++v) {
    results += (v ? ", " : "") + std::string("{name: ") + code_string(result.values[v].name) +
               ", text: " + code_text(result.values[v].text, "null") + "}";
  }
  out.line("export const result = {name: " + code_string(result.name) + ", values: " + results +
           "]};");
  // For example, "2 -1 -1 5 -3" is a choice on the factor at place 2: its first value leads to
  // leaf 0, the second to node 5, the third to leaf 2. "0 3 7 -2" compares the factor at place 0
  // with THRESHOLDS[3]: below it the walk goes to node 7, otherwise to leaf 1.
  out.line("// The nodes, a line each: the factor's place, the test (-1 a choice, -2 the");
  out.line("// factor asked alone, else a threshold's number) and the branches (a node's");
  out.line("// line from 0, or below 0 leaf -1 - n); the root is the last.");
  out.line("const TREE = `");
  // The place table has to be complete before this call, which writes the node lines straight into
  // the open template string. The line break after the opening backquote leaves an empty first
  // line, which nodes() skips so that the numbering still starts at 0.
  const CodeTree tree = write_node_lines(d, out, place);
  out.line("`;");
  out.line("const THRESHOLDS = [");
  // Thresholds are written as strings, not as JavaScript numbers, so that no rounding comes in
  // before parseDecimal() reads them: "0.070" becomes digits "7" with exponent -1, equal to ".07".
  for (const std::string& t : tree.thresholds) out.line("  " + code_string(t) + ",");
  out.line("];");
  out.line("const LEAVES = [");
  for (const auto& leaf : tree.leaves) {
    std::string line = "  [";
    for (std::size_t i = 0; i < leaf.size(); ++i) line += (i ? ", " : "") + code_string(leaf[i]);
    // A comma after the last entry is allowed in a JavaScript array and adds no element, so the
    // last leaf needs no special case.
    out.line(line + "],");
  }
  out.line("];");
  write_code_lines(out, kRuntime);
}

// Here the module is the whole output, so other code can import its exports.
void dump_js(Dump& d) {
  write_js_module(d);
}

}  // namespace kbdump

/*
 * Writes a single HTML page that holds a consultation and a folded view of the tree, with the
 * knowledge base built in as script. The output is three pieces in a row: markup that ends inside
 * an open script element, the generated module with its tables and functions, and the page's own
 * code, which closes the element. In the browser the only record of the consultation is the list
 * of answers given. After each change to it the page follows the tree again from the root and
 * redraws the question or conclusions, the path and the marks in the tree.
 */
#include <string>

#include "kbdump/code_tree.h"
#include "kbdump/formats.h"

namespace kbdump {
namespace {

// The ids here are the ones the page code looks up through $(); if one is renamed on one side
// only, the lookup gives null and the script stops at its first use. The text has to end with the
// opening script tag, because JavaScript follows directly. The type "module" is needed as well:
// the generated code contains export statements, which are a syntax error in a classic script. The
// text of number-hint serves twice, since the message for a bad number is completed from it. The
// hidden attributes only hold until show() first runs and sets them.
constexpr std::string_view kHead = R"code(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Consultation</title>
<style>
body { font-family: system-ui, sans-serif; margin: 0; background: #f4f4f0; color: #222; }
header { background: #234; color: #fff; padding: 0.8em 1.5em; }
header h1 { margin: 0; font-size: 1.4em; }
main { display: flex; flex-wrap: wrap; gap: 1.5em; padding: 1.5em; }
section { background: #fff; border-radius: 8px; box-shadow: 0 1px 4px #0002; padding: 1em 1.5em; }
#consultation { flex: 1 1 26em; max-width: 40em; }
#tree-view { flex: 1 1 26em; overflow: auto; max-height: 90vh; }
h2 { font-size: 1.1em; margin-top: 0; color: #345; }
.text { white-space: pre-wrap; font-family: ui-monospace, monospace; margin: 0.5em 0; }
#question-name { font-size: 1.3em; font-weight: bold; margin: 0.5em 0; }
.choices button, #number-form button, #back, #again { font: inherit; margin: 0.2em; padding: 0.4em 0.9em;
  border: 1px solid #567; border-radius: 5px; background: #eef3f8; cursor: pointer; }
.choices button:hover { background: #d6e4f2; }
#number { font: inherit; padding: 0.35em; width: 12em; }
.hint { color: #666; font-size: 0.9em; }
.error { color: #a00; }
#why { background: #f7f4e8; border-left: 4px solid #cb5; padding: 0.5em 1em; margin: 1em 0; }
.conclusion { margin: 0.6em 0; }
.conclusion .name { font-weight: bold; font-size: 1.2em; color: #163; }
#path li { margin: 0.2em 0; }
details { margin-left: 1.1em; }
summary { cursor: pointer; }
.on-path > summary, .leaf.on-path { background: #ffe9a8; }
.leaf { margin-left: 1.1em; color: #163; }
.label { color: #567; }
</style>
</head>
<body>
<header><h1 id="title"></h1></header>
<main>
<section id="consultation">
<div id="asking">
<h2>Question</h2>
<div id="question-text" class="text"></div>
<div id="question-name"></div>
<div id="choices" class="choices"></div>
<form id="number-form" hidden>
<input id="number" type="text" inputmode="decimal" autocomplete="off" aria-describedby="number-hint">
<button type="submit">Answer</button>
<div id="number-hint" class="hint">A number, as kbconsult reads one: 12, -3.5, 0.70, .25, 5., 2e4 or 1.5E-3.</div>
<div id="number-error" class="error"></div>
</form>
<div id="why"></div>
</div>
<div id="concluded" hidden>
<h2>Conclusions</h2>
<div id="conclusions"></div>
<button id="again" type="button">Start again</button>
</div>
<button id="back" type="button">Back a question</button>
<h2>The path so far</h2>
<ol id="path"></ol>
</section>
<section id="tree-view">
<h2>The tree</h2>
<div class="hint">Open a question to see its branches; the path of the consultation is marked.</div>
<div id="tree"></div>
</section>
</main>
<script type="module">)code";

// Answers to a choice count from 1 and branches from 0, so button k passes k + 1. A negative
// reference is a leaf: -1 is LEAVES[0], -3 is LEAVES[2]. Tree nodes get their children only when
// fill() runs, and dataset.filled keeps a second call from adding them twice. markPath() therefore
// calls fill() itself before it looks for the next node or leaf, rather than wait for the toggle
// event. Result values lose a leading "#" before they are compared with a conclusion. The raw
// string needs its own delimiter, because the script contains a parenthesis followed by a quote,
// which would end a plain one.
constexpr std::string_view kPage = R"code(// The page: one question at a time, as kbconsult asks.
const given = [];  // [place of the factor, its answer as readAnswer() reads it, as typed]
const $ = (id) => document.getElementById(id);
function lines(element, text) {
  element.textContent = text === null ? "" : text.join("\n");
}
function answerText(f, answer) {
  return factors[f].values === null ? answer : factors[f].values[answer - 1].name;
}
function testText(node) {
  if (node[1] === -1) return factors[node[0]].name + "?";
  if (node[1] === -2) return factors[node[0]].name + " (asked, any answer)";
  return factors[node[0]].name + " < " + THRESHOLDS[node[1]] + "?";
}
function branchText(node, k) {
  if (node[1] === -1) return factors[node[0]].values[k].name;
  if (node[1] === -2) return "any answer";
  return (k === 0 ? "< " : ">= ") + THRESHOLDS[node[1]];
}
function stepText(step) {
  const node = nodes()[step[2]];
  const answer = given.find((g) => g[0] === step[0]);
  const shown = answer === undefined ? "" : " (" + answer[2] + ")";
  return factors[step[0]].name + ": " + branchText(node, step[1]) + shown;
}
function consult() {
  return follow((f) => {
    const known = given.find((g) => g[0] === f);
    return known === undefined ? undefined : known[1];
  });
}
function take(f, answer, typed) {
  given.push([f, answer, typed]);
  show();
}
function show() {
  const state = consult();
  $("back").disabled = given.length === 0;
  const path = $("path");
  path.replaceChildren();
  for (const step of state.steps) {
    const item = document.createElement("li");
    item.textContent = stepText(step);
    path.append(item);
  }
  $("asking").hidden = state.conclusions !== undefined;
  $("concluded").hidden = state.conclusions === undefined;
  markPath(state);
  if (state.conclusions !== undefined) {
    const list = $("conclusions");
    list.replaceChildren();
    for (const name of state.conclusions) {
      const value = result.values.find((v) => v.name.replace(/^#/, "") === name);
      const box = document.createElement("div");
      box.className = "conclusion";
      box.dataset.conclusion = name;
      const title = document.createElement("div");
      title.className = "name";
      title.textContent = result.name.replace(/^#/, "") + ": " + name;
      const text = document.createElement("div");
      text.className = "text";
      lines(text, value === undefined ? null : value.text);
      box.append(title, text);
      list.append(box);
    }
    return;
  }
  const f = state.factor;
  if (f < 0 || factors[f] === undefined) {
    $("question-name").textContent = "A question of the tree names no factor that can be asked.";
    return;
  }
  const factor = factors[f];
  lines($("question-text"), factor.text);
  $("question-name").textContent = factor.name + "?";
  $("question-name").dataset.factor = factor.name;
  const choices = $("choices");
  choices.replaceChildren();
  $("number-form").hidden = factor.values !== null;
  $("number-error").textContent = "";
  if (factor.values !== null) {
    factor.values.forEach((value, k) => {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = value.name;
      button.dataset.value = value.name;
      button.title = value.text === null ? "" : value.text.join("\n");
      button.addEventListener("click", () => take(f, k + 1, value.name));
      choices.append(button);
    });
  } else {
    $("number").value = "";
    $("number").focus();
  }
  const node = nodes()[state.node];
  const why = $("why");
  why.replaceChildren();
  const head = document.createElement("div");
  head.textContent = "Why: the tree asks " + factor.name + " here, to decide " + testText(node) +
    (node[1] === -2 ? "" : " Its branches: " + node.slice(2).map((_, k) => branchText(node, k)).join(", ") + ".");
  const after = document.createElement("div");
  after.textContent = state.steps.length === 0 ? "It is the tree's first question." :
    "The answers so far lead here: " + state.steps.map(stepText).join("; ") + ".";
  why.append(head, after);
}
$("number-form").addEventListener("submit", (event) => {
  event.preventDefault();
  const f = consult().factor;
  const typed = $("number").value;
  const answer = readAnswer(f, typed);
  if (answer === null) {
    $("number-error").textContent = "\"" + typed + "\" is not a number; " + $("number-hint").textContent;
    return;
  }
  take(f, answer, trimmed(typed));
});
$("back").addEventListener("click", () => {
  given.pop();
  show();
});
$("again").addEventListener("click", () => {
  given.length = 0;
  show();
});

// The tree as folded lists, each question opened on demand.
const drawn = new Map();  // node: its <details>
function drawNode(ref, label) {
  if (ref < 0) {
    const leaf = document.createElement("div");
    leaf.className = "leaf";
    leaf.dataset.leaf = String(ref);
    leaf.textContent = label + LEAVES[-1 - ref].join(" & ");
    return leaf;
  }
  const node = nodes()[ref];
  const details = document.createElement("details");
  details.dataset.node = String(ref);
  const summary = document.createElement("summary");
  const span = document.createElement("span");
  span.className = "label";
  span.textContent = label;
  summary.append(span, testText(node));
  details.append(summary);
  drawn.set(ref, details);
  details.addEventListener("toggle", () => fill(details, ref));
  return details;
}
function fill(details, ref) {
  if (details.dataset.filled) return;
  details.dataset.filled = "1";
  const node = nodes()[ref];
  for (let k = 0; k + 2 < node.length; ++k) details.append(drawNode(node[2 + k], branchText(node, k) + ": "));
}
function markPath(state) {
  for (const marked of document.querySelectorAll(".on-path")) marked.classList.remove("on-path");
  let details = drawn.get(nodes().length - 1);
  for (const step of state.steps) {
    details.classList.add("on-path");
    details.open = true;
    fill(details, step[2]);
    const next = nodes()[step[2]][2 + step[1]];
    if (next < 0) {
      const leaf = details.querySelector(":scope > [data-leaf='" + next + "']");
      if (leaf) leaf.classList.add("on-path");
      return;
    }
    details = drawn.get(next);
  }
  if (details) details.classList.add("on-path");
}
document.title = name;
$("title").textContent = name;
$("tree").append(drawNode(nodes().length - 1, ""));
show();
</script>
</body>
</html>)code";

}  // namespace

// The three calls fill one script element between them, so their order is fixed and nothing but
// JavaScript may be written between the first and the last. The page code shares the module's
// scope and uses its constants and functions by name, among them factors, result, THRESHOLDS,
// LEAVES, nodes(), follow(), readAnswer() and trimmed(). Renaming one of these in the module
// breaks the page too, even where the name is not exported.
void dump_html(Dump& d) {
  // From here until the closing tag in kPage the browser reads everything as script, so a line of
  // markup written after this call would be a syntax error and keep the whole module from running.
  write_code_lines(d.out, kHead);
  // This is the same text that dump_js() writes, so the page and the standalone module follow one
  // table with one set of rules for reading answers and comparing numbers.
  write_js_module(d);
  // This must come last: its final statements run as soon as the page loads, drawing the root and
  // calling show(). They read constants such as NODES and LEAVES, and a const that is used before
  // its declaration has run throws an error.
  write_code_lines(d.out, kPage);
}

}  // namespace kbdump

// node decide_js.mjs MODULE.mjs CASES.json: decide() of the module for each
// case (an object from factor name to answer), a line each: the conclusions
// separated by blanks, or "error: " and the message.
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";

const module = await import(pathToFileURL(process.argv[2]).href);
const cases = JSON.parse(readFileSync(process.argv[3], "utf8"));
const lines = [];
for (const answers of cases) {
  try {
    lines.push(module.decide(answers).join(" "));
  } catch (e) {
    lines.push("error: " + (e instanceof Error ? e.message : "not an Error: " + String(e)));
  }
}
process.stdout.write(lines.join("\n") + "\n");

// node consult_page.mjs PLAYWRIGHT_DIR PAGE.html CASES.json [SHOTS_DIR]:
// consults the page in Debian's headless Chromium as a user would, once a
// case (a list of [factor name, what the user types or clicks]): each
// question the page asks is answered by a click on the value's button or by
// typing into the number field and pressing Enter. A line each: the
// conclusions read from the page, separated by blanks, or "error: " and what
// went wrong. With SHOTS_DIR, the first case's page is kept as
// question.png (at its second question) and conclusion.png.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";
import path from "node:path";

const [playwrightDir, pagePath, casesPath, shots] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(playwrightDir), "node_modules", "x.js"));
const { chromium } = require("playwright-core");
const cases = JSON.parse(readFileSync(casesPath, "utf8"));
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
});
const url = pathToFileURL(path.resolve(pagePath)).href;
const lines = new Array(cases.length);

// Consults the cases whose number modulo `lanes` is `lane`, in a page of its
// own: the pages wait for the browser in turn rather than one after another.
async function consult(lane, lanes) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 760 } });
  // What the page shows: its conclusions, or the factor it asks and how.
  const shown = () => page.evaluate(() => {
    if (!document.getElementById("concluded").hidden) {
      return { conclusions: [...document.querySelectorAll("#conclusions .conclusion")].map((b) => b.dataset.conclusion) };
    }
    return {
      factor: document.getElementById("question-name").dataset.factor,
      number: !document.getElementById("number-form").hidden,
      choices: [...document.querySelectorAll("#choices button")].map((b) => b.textContent),
    };
  });
  let fresh = false;  // the page stands at its first question
  for (let index = lane; index < cases.length; index += lanes) {
    const answers = cases[index];
    try {
      if (!fresh) await page.goto(url);
      fresh = false;
      for (let asked = 0; ; ++asked) {
        const state = await shown();
        if (state.conclusions !== undefined) {
          if (shots && index === 0) await page.screenshot({ path: path.join(shots, "conclusion.png") });
          lines[index] = state.conclusions.join(" ");
          // A user starts again with the button for it.
          await page.click("#again");
          fresh = true;
          break;
        }
        const answer = answers.find((a) => a[0] === state.factor);
        if (answer === undefined) throw new Error("the page asks " + state.factor + ", which the case does not answer");
        if (asked > 1000) throw new Error("the page asks without end");
        if (shots && index === 0 && asked === 1) await page.screenshot({ path: path.join(shots, "question.png") });
        if (state.number) {
          await page.fill("#number", answer[1]);
          await page.press("#number", "Enter");
        } else {
          const k = state.choices.indexOf(answer[1]);
          if (k < 0) throw new Error("no button " + answer[1] + " for " + state.factor);
          await page.click("#choices button:nth-child(" + (k + 1) + ")");
        }
      }
    } catch (e) {
      lines[index] = "error: " + String(e.message).split("\n")[0];
    }
  }
}
const lanes = 4;
await Promise.all([...Array(lanes).keys()].map((lane) => consult(lane, lanes)));
await browser.close();
process.stdout.write(lines.join("\n") + "\n");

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
const page = await browser.newPage({ viewport: { width: 1100, height: 760 } });
const url = pathToFileURL(path.resolve(pagePath)).href;
const lines = [];
for (const [index, answers] of cases.entries()) {
  try {
    await page.goto(url);
    for (let asked = 0; ; ++asked) {
      if (await page.locator("#concluded").isVisible()) break;
      const factor = await page.locator("#question-name").getAttribute("data-factor");
      const answer = answers.find((a) => a[0] === factor);
      if (answer === undefined) throw new Error("the page asks " + factor + ", which the case does not answer");
      if (asked > 1000) throw new Error("the page asks without end");
      if (shots && index === 0 && asked === 1) await page.screenshot({ path: path.join(shots, "question.png") });
      if (await page.locator("#number-form").isVisible()) {
        await page.locator("#number").fill(answer[1]);
        await page.locator("#number").press("Enter");
      } else {
        const button = page.locator("#choices button").filter({ hasText: answer[1] });
        const names = await page.locator("#choices button").allTextContents();
        const k = names.indexOf(answer[1]);
        if (k < 0) throw new Error("no button " + answer[1] + " for " + factor);
        await page.locator("#choices button").nth(k).click();
        void button;
      }
    }
    const conclusions = await page.locator("#conclusions .conclusion").evaluateAll((boxes) =>
      boxes.map((b) => b.dataset.conclusion));
    if (shots && index === 0) await page.screenshot({ path: path.join(shots, "conclusion.png") });
    lines.push(conclusions.join(" "));
  } catch (e) {
    lines.push("error: " + String(e.message).split("\n")[0]);
  }
}
await browser.close();
process.stdout.write(lines.join("\n") + "\n");

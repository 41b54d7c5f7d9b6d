// Opens pages in one headless Chromium, each at a URL with #keys=..., and writes what
// each page reports, one line a page in the same order:
//   dump BASE64 PRINTED_BASE64   (the printed bytes "-" when none)
//   error TEXT
//   node run_pages.js CASES OUT   (CASES: one URL a line)
"use strict";
const fs = require("fs");
const { Browser, waitFor } = require("./browser.js");

const report = `(() => {
  const text = (id) => { const e = document.getElementById(id); return e ? e.textContent : null; };
  if (text("quire-error") !== null) return { error: text("quire-error") };
  if (text("quire-dump") === null) return null;
  return { dump: text("quire-dump"), printed: text("quire-printed") };
})()`;

(async () => {
  const [casesPath, outPath] = process.argv.slice(2);
  const urls = fs.readFileSync(casesPath, "utf8").split("\n").filter((line) => line !== "");
  const browser = new Browser();
  const results = [];
  try {
    for (const url of urls) {
      const page = await browser.open(url);
      const seen = await waitFor(page, report);
      results.push(seen.error !== undefined ? `error ${seen.error}` : `dump ${seen.dump} ${seen.printed || "-"}`);
      await page("Page.close");
    }
  } finally {
    await browser.close();
  }
  if (browser.problems.length) results.push(`problems ${JSON.stringify(browser.problems)}`);
  fs.writeFileSync(outPath, results.join("\n") + "\n");
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});

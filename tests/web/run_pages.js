// Opens pages in one headless browser, each at a URL with #keys=..., and writes what
// each page reports, one line a page in the same order:
//   dump BASE64 PRINTED_BASE64   (the printed bytes "-" when none)
//   error STATE TEXT             (STATE: the page's state, "idle" if the book never ran)
//   node run_pages.js CASES OUT [chromium|firefox]   (CASES: one URL a line)
"use strict";
const fs = require("fs");
const { startBrowser } = require("./tabs.js");

const report = `(() => {
  const text = (id) => { const e = document.getElementById(id); return e ? e.textContent : null; };
  const state = document.documentElement.dataset.quireState || "idle";
  if (text("quire-error") !== null && state !== "running") return { error: text("quire-error"), state };
  if (text("quire-dump") === null) return null;
  return { dump: text("quire-dump"), printed: text("quire-printed") };
})()`;

(async () => {
  const [casesPath, outPath, which = "chromium"] = process.argv.slice(2);
  const urls = fs.readFileSync(casesPath, "utf8").split("\n").filter((line) => line !== "");
  const browser = await startBrowser(which);
  const results = [];
  try {
    for (const url of urls) {
      const tab = await browser.open(url);
      const s = await tab.waitFor(report);
      await tab.close();
      results.push(s.error !== undefined ? `error ${s.state} ${s.error}` : `dump ${s.dump} ${s.printed || "-"}`);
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

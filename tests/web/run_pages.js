// Opens pages in one headless browser, each at a URL with #keys=..., and writes what
// each page reports, one line a page in the same order:
//   dump BASE64 PRINTED_BASE64   (the printed bytes "-" when none)
//   error STATE TEXT             (STATE: the page's state, "idle" if the book never ran)
//   node run_pages.js CASES OUT [chromium|firefox]   (CASES: one URL a line)
"use strict";
const fs = require("fs");
const { Browser, waitFor } = require("./browser.js");
const { Firefox } = require("./firefox.js");

const report = `(() => {
  const text = (id) => { const e = document.getElementById(id); return e ? e.textContent : null; };
  const state = document.documentElement.dataset.quireState || "idle";
  if (text("quire-error") !== null && state !== "running") return { error: text("quire-error"), state };
  if (text("quire-dump") === null) return null;
  return { dump: text("quire-dump"), printed: text("quire-printed") };
})()`;

// The same few calls of either browser: open a tab, wait for its report, close it.
async function chromium() {
  const browser = new Browser();
  return {
    browser,
    async seen(url) {
      const page = await browser.open(url);
      const seen = await waitFor(page, report);
      await page("Page.close");
      return seen;
    },
  };
}
async function firefox() {
  const browser = await new Firefox().start();
  return {
    browser,
    async seen(url) {
      const page = await browser.open(url);
      const until = Date.now() + 20000;
      let seen = null;
      while (!(seen = await page.evaluate(report)) && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
      await page.close();
      if (!seen) throw new Error(`timed out waiting for ${url.slice(0, 200)}`);
      return seen;
    },
  };
}

(async () => {
  const [casesPath, outPath, which = "chromium"] = process.argv.slice(2);
  const urls = fs.readFileSync(casesPath, "utf8").split("\n").filter((line) => line !== "");
  const { browser, seen } = await (which === "firefox" ? firefox() : chromium());
  const results = [];
  try {
    for (const url of urls) {
      const s = await seen(url);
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

// A long scripted run: how often the page answered while its keys were still being
// typed (a page that held the browser would answer only once they were done), and the
// dump it gave at the end.
//   node keeps_its_turn.js URL OUT [chromium|firefox]   (OUT: "ANSWERS DUMP")
"use strict";
const fs = require("fs");
const { startBrowser } = require("./tabs.js");

(async () => {
  const [url, out, which = "chromium"] = process.argv.slice(2);
  const browser = await startBrowser(which);
  let answers = 0, dump = null;
  try {
    const tab = await browser.open(url);
    for (const until = Date.now() + 120000; dump === null && Date.now() < until;) {
      // Nothing comes back while the page is still being loaded in place of the blank tab.
      const [state, shown] = (await tab.evaluate(
        `[document.documentElement.dataset.quireState, document.getElementById("quire-dump")?.textContent]`)) || [];
      if (shown) dump = shown;
      else if (state && state !== "idle") ++answers;
      await new Promise((r) => setTimeout(r, 20));
    }
  } finally {
    await browser.close();
  }
  fs.writeFileSync(out, `${answers} ${dump}\n`);
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});

// A long scripted run: how often the page answered while its keys were still being
// typed (a page that held the browser would answer only once they were done), and the
// dump it gave at the end.
//   node keeps_its_turn.js URL OUT   (OUT: "ANSWERS DUMP")
"use strict";
const fs = require("fs");
const { Browser } = require("./browser.js");

(async () => {
  const [url, out] = process.argv.slice(2);
  const browser = new Browser();
  let answers = 0, dump = null;
  try {
    const page = await browser.open(url);
    for (const until = Date.now() + 120000; dump === null && Date.now() < until;) {
      const { result } = await page("Runtime.evaluate", { returnByValue: true, expression:
        `[document.documentElement.dataset.quireState, document.getElementById("quire-dump")?.textContent]` });
      const [state, shown] = result.value;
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

// Loads a page again and again in headless Chromium and prints the time from the start
// of loading to the first screen the reader drew (the page notes it on its root).
//   node web_first_screen.js PAGE [TIMES]
"use strict";
const path = require("path");
const { Browser, waitFor } = require("../web/browser.js");

(async () => {
  const [page, times = "7"] = process.argv.slice(2);
  const browser = new Browser();
  const took = [];
  try {
    for (let k = 0; k < Number(times); ++k) {
      const tab = await browser.open(`file://${path.resolve(page)}`);
      took.push(Number(await waitFor(tab, "document.documentElement.dataset.quireFirstScreenMs")));
      await tab("Page.close");
    }
  } finally {
    await browser.close();
  }
  took.sort((a, b) => a - b);
  console.log(`${path.basename(page)}: first screen after ${took[took.length >> 1]} ms (median of ${took.length}; ` +
              `fastest ${took[0]}, slowest ${took[took.length - 1]})`);
})();

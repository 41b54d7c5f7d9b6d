// Which cells of a page's screen change as it blinks: the page is watched for two
// seconds or more, and the cells whose pixels differ from the first look are written out
// as screen offsets (row * 80 + column), one line. A screen fitted again meanwhile (a
// window that takes its size late, on a loaded machine) is watched afresh from its
// first look at the new size.
//   node blinking_cells.js URL OUT [chromium|firefox]
"use strict";
const fs = require("fs");
const { startBrowser } = require("./tabs.js");

// Each cell's pixels summed: the glyphs are bitmaps drawn in whole pixels, so no cell's
// ink reaches into its neighbour.
const cellSums = `(() => {
  const c = document.getElementById("quire-screen");
  const pixels = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
  const w = c.width / 80, h = c.height / 25, sums = new Array(2000).fill(0);
  for (let y = 0; y < c.height; ++y)
    for (let x = 0; x < c.width; ++x) {
      const at = (y * c.width + x) * 4;
      sums[Math.floor(y / h) * 80 + Math.floor(x / w)] += pixels[at] * 3 + pixels[at + 1] * 5 + pixels[at + 2] * 7;
    }
  return { size: c.width + "x" + c.height, sums };
})()`;

(async () => {
  const [url, out, which = "chromium"] = process.argv.slice(2);
  const browser = await startBrowser(which);
  const changed = new Set();
  try {
    const tab = await browser.open(url);
    // The script's end, and the screen drawn: the page draws at the browser's next frame.
    await tab.waitFor(`!!document.getElementById("quire-dump") && !!document.documentElement.dataset.quireFirstScreenMs`);
    const look = () => tab.evaluate(cellSums);
    let first = await look();
    // Two seconds and ten looks at least, so that a loaded machine, whose looks come
    // slowly, still sees both phases; then on while cells are still found to change.
    const until = Date.now() + 60000;
    let start = Date.now(), looks = 0, lastNew = start;
    while (Date.now() < until && Date.now() - start < 10000 &&
           (Date.now() - start < 2000 || looks < 10 || Date.now() - lastNew < 1000)) {
      await new Promise((r) => setTimeout(r, 150));
      const now = await look();
      if (now.size !== first.size) {
        first = now;
        changed.clear();
        start = lastNew = Date.now();
        looks = 0;
        continue;
      }
      const before = changed.size;
      now.sums.forEach((sum, k) => sum !== first.sums[k] && changed.add(k));
      if (changed.size > before) lastNew = Date.now();
      ++looks;
    }
  } finally {
    await browser.close();
  }
  fs.writeFileSync(out, [...changed].sort((a, b) => a - b).join(" ") + "\n");
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});

// The page in window after window: for each size (and pixel ratio), where the canvas
// stands and how many device pixels it has, one line each:
//   WIDTH HEIGHT RATIO LEFT TOP RIGHT BOTTOM CANVAS_WIDTH CANVAS_HEIGHT
//   node fit_sweep.js URL OUT [chromium|firefox]
"use strict";
const fs = require("fs");
const { startBrowser } = require("./tabs.js");

const sizes = [];
for (let w = 640; w <= 1920; w += 97) for (let h = 400; h <= 1200; h += 89) sizes.push([w, h, 1]);
sizes.push([1024, 768, 1], [1030, 768, 1], [1100, 768, 1], [1280, 800, 1], [1366, 768, 1], [1920, 1080, 1],
           [660, 1400, 1], [640, 400, 1], [639, 399, 1], [500, 300, 1], [1030, 768, 1.5], [1030, 768, 2], [1366, 768, 1.25]);

const shown = `new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => {
  const c = document.getElementById("quire-screen"), b = c.getBoundingClientRect();
  r([innerWidth, innerHeight, devicePixelRatio, b.left, b.top, b.right, b.bottom, c.width, c.height].join(" "));
})))`;
// A new ratio alone brings no resize event; the page fits again on its next beat.
const fitted = `(() => { const c = document.getElementById("quire-screen");
  return Math.abs(c.getBoundingClientRect().width * devicePixelRatio - c.width) < 1; })()`;

(async () => {
  const [url, out, which = "chromium"] = process.argv.slice(2);
  const browser = await startBrowser(which);
  const lines = [];
  try {
    const tab = await browser.open(url);
    await tab.waitFor(`document.documentElement.dataset.quireState === "paused"`);
    for (const [width, height, ratio] of sizes) {
      await tab.resize(width, height, ratio);
      // As long as a loaded machine needs, not a time: a page that never fits ends the
      // sweep, its line the last.
      const fits = await tab.waitFor(fitted).then(() => true, () => false);
      lines.push(await tab.evaluate(shown));
      if (!fits) break;
    }
  } finally {
    await browser.close();
  }
  if (browser.problems.length) lines.push(`problems ${JSON.stringify(browser.problems)}`);
  fs.writeFileSync(out, lines.join("\n") + "\n");
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});

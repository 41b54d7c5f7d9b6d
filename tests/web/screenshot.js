// A picture of a page in headless Chromium once its scripted keys have run.
//   node screenshot.js URL OUT.png [WIDTH HEIGHT]
"use strict";
const fs = require("fs");
const { Browser, waitFor } = require("./browser.js");

(async () => {
  const [url, out, width = "1000", height = "560"] = process.argv.slice(2);
  const browser = new Browser();
  try {
    const page = await browser.open(url);
    await page("Emulation.setDeviceMetricsOverride", { width: Number(width), height: Number(height), deviceScaleFactor: 1, mobile: false });
    await waitFor(page, `document.getElementById("quire-dump") || document.getElementById("quire-error")`);
    await page("Runtime.evaluate", {
      expression: "new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))", awaitPromise: true });
    const { data } = await page("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(out, Buffer.from(data, "base64"));
  } finally {
    await browser.close();
  }
  console.log(`wrote ${out}`);
})();

// Where the reader left off: reads to a chapter's line with real keys, reloads the page,
// and writes what the page showed then beside the screens it is compared with.
//   node left_off.js PAGE KEYS OUT.json   (KEYS: a key list of Down, Right and Enter, as #keys takes it)
"use strict";
const fs = require("fs");
const path = require("path");
const { Browser, waitFor } = require("./browser.js");

const keys = {
  Down: { key: "ArrowDown", code: "ArrowDown", keyCode: 40 },
  Right: { key: "ArrowRight", code: "ArrowRight", keyCode: 39 },
  Enter: { key: "Enter", code: "Enter", keyCode: 13, text: "\r" },
};

(async () => {
  const [pageFile, keyList, out] = process.argv.slice(2);
  const url = `file://${path.resolve(pageFile)}`;
  const browser = new Browser();
  const seen = {};
  try {
    const picture = async (page, until) => {
      await waitFor(page, until);
      const { result } = await page("Runtime.evaluate", {
        expression: `new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() =>
          r(document.getElementById("quire-screen").toDataURL()))))`,
        awaitPromise: true, returnByValue: true });
      return result.value;
    };
    const paused = `document.documentElement.dataset.quireState === "paused"`;
    const stored = `JSON.stringify(Object.entries(localStorage))`;
    const evaluate = async (page, expression) =>
      (await page("Runtime.evaluate", { expression, returnByValue: true })).result.value;

    const page = await browser.open(url);
    seen.fresh = await picture(page, paused);
    const presses = keyList.split(",").flatMap((item) => {
      const [name, times = "1"] = item.split("*");
      return Array(Number(times)).fill(name);
    });
    for (const name of presses) {
      const k = keys[name];
      const event = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode };
      await page("Input.dispatchKeyEvent", { type: k.text ? "keyDown" : "rawKeyDown", ...event, text: k.text });
      await page("Input.dispatchKeyEvent", { type: "keyUp", ...event });
    }
    await waitFor(page, paused);
    seen.read = await picture(page, paused);
    await evaluate(page, "window.quireBeforeReload = true");
    await page("Page.reload");
    seen.reloaded = await picture(page, `!window.quireBeforeReload && ${paused}`);
    seen.stored = await evaluate(page, stored);

    // Beside it: a scripted run of the same keys, a #keys run of none, and #from-start.
    const script = await browser.open(`${url}#keys=${encodeURIComponent(keyList)}`);
    seen.scripted = await picture(script, `document.getElementById("quire-dump")`);
    const none = await browser.open(`${url}#keys=`);
    await waitFor(none, `document.getElementById("quire-dump")`);
    seen.noKeysDump = await evaluate(none, `document.getElementById("quire-dump").textContent`);
    seen.storedAfterKeys = await evaluate(none, stored);
    const fromStart = await browser.open(`${url}#from-start`);
    seen.fromStart = await picture(fromStart, paused);
  } finally {
    await browser.close();
  }
  seen.problems = browser.problems;
  fs.writeFileSync(out, JSON.stringify(seen));
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});

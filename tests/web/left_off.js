// Where the reader left off: reads to a chapter's line with real keys, reloads the page,
// and writes what the page showed then beside the screens it is compared with.
//   node left_off.js PAGE KEYS OUT.json [chromium|firefox]
//   (KEYS: a key list of Down, Right and Enter, as #keys takes it)
"use strict";
const fs = require("fs");
const path = require("path");
const { startBrowser } = require("./tabs.js");

const keyOf = { Down: "ArrowDown", Right: "ArrowRight", Enter: "Enter" };
const paused = `document.documentElement.dataset.quireState === "paused"`;
const stored = `JSON.stringify(Object.entries(localStorage))`;
const picture = `new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() =>
  r(document.getElementById("quire-screen").toDataURL()))))`;

(async () => {
  const [pageFile, keyList, out, which = "chromium"] = process.argv.slice(2);
  const url = `file://${path.resolve(pageFile)}`;
  const browser = await startBrowser(which);
  const seen = {};
  const shown = async (tab, until) => {
    await tab.waitFor(until);
    return tab.evaluate(picture);
  };
  try {
    const tab = await browser.open(url);
    seen.fresh = await shown(tab, paused);
    for (const item of keyList.split(",")) {
      const [name, times = "1"] = item.split("*");
      for (let k = 0; k < Number(times); ++k) await tab.press(keyOf[name]);
    }
    seen.read = await shown(tab, paused);
    await tab.evaluate("window.quireBeforeReload = true");
    await tab.reload();
    seen.reloaded = await shown(tab, `!window.quireBeforeReload && ${paused}`);
    seen.stored = await tab.evaluate(stored);

    // Beside it: a scripted run of the same keys, a #keys run of none, and #from-start.
    const script = await browser.open(`${url}#keys=${encodeURIComponent(keyList)}`);
    seen.scripted = await shown(script, `!!document.getElementById("quire-dump")`);
    const none = await browser.open(`${url}#keys=`);
    seen.noKeysDump = await none.waitFor(`document.getElementById("quire-dump")?.textContent`);
    seen.storedAfterKeys = await none.evaluate(stored);
    const fromStart = await browser.open(`${url}#from-start`);
    seen.fromStart = await shown(fromStart, paused);

    // The places of 600 other books read before this one: a load keeps the newest 500.
    await fromStart.evaluate(`for (let k = 1; k <= 600; ++k)
      localStorage.setItem("quire-place-other" + k, JSON.stringify({ view: 0, indexTop: 0, row: 1, top: 0, at: k }));
      window.quireBeforeReload = true`);
    await fromStart.reload();
    await fromStart.waitFor(`!window.quireBeforeReload && ${paused}`);
    seen.keptPlaces = await fromStart.evaluate(`[Object.keys(localStorage).filter((k) => k.startsWith("quire-place-")).length,
      localStorage.getItem("quire-place-other101") !== null, localStorage.getItem("quire-place-other102") !== null]`);

    // 600 more, dated far in the future: the order of use, not their dates, says what goes.
    // This book was read last, and the others the earlier loads knew came before these.
    const thisBook = await fromStart.evaluate(`JSON.parse(localStorage.getItem("quire-places-order"))[0]`);
    await fromStart.evaluate(`for (let k = 1; k <= 600; ++k)
      localStorage.setItem("quire-place-future" + k, JSON.stringify({ view: 0, indexTop: 0, row: 1, top: 0, at: 4e12 + k }));
      window.quireBeforeReload = true`);
    await fromStart.reload();
    await fromStart.waitFor(`!window.quireBeforeReload && ${paused}`);
    seen.keptInOrderOfUse = await fromStart.evaluate(`[Object.keys(localStorage).filter((k) => k.startsWith("quire-place-")).length,
      localStorage.getItem(${JSON.stringify(thisBook)}) !== null, localStorage.getItem("quire-place-other600") !== null,
      localStorage.getItem("quire-place-future600") !== null, localStorage.getItem("quire-place-future2") !== null]`);
    seen.thisBook = thisBook;
  } finally {
    await browser.close();
  }
  seen.problems = browser.problems;
  fs.writeFileSync(out, JSON.stringify(seen));
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});

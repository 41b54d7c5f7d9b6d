// Tabs of either browser behind the same few calls, for the scripts that run in both:
// evaluate an expression (a promise is awaited), wait until one holds, press a key as a
// keyboard sends it (by its KeyboardEvent.key), reload, resize, close.
//   const browser = await startBrowser("chromium" | "firefox");
//   const tab = await browser.open(url); await tab.evaluate("..."); await tab.close();
"use strict";
const { Browser } = require("./browser.js");

// What Chromium's DevTools protocol needs of a key beside its name: its code, its
// virtual key code and the text it types.
const devtoolsKeys = {
  ArrowDown: { code: "ArrowDown", keyCode: 40 },
  ArrowRight: { code: "ArrowRight", keyCode: 39 },
  Enter: { code: "Enter", keyCode: 13, text: "\r" },
};
const { Firefox } = require("./firefox.js");

// Up to a minute, as the C++ tests wait: a loaded machine may take many seconds.
async function waitUntil(evaluate, expression, ms = 60000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    // A page being loaded in place of the blank tab may not answer yet: asked again.
    const value = await evaluate(expression).catch(() => null);
    if (value) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${expression.slice(0, 200)}`);
}

async function chromium() {
  const browser = new Browser();
  return {
    problems: browser.problems,
    close: () => browser.close(),
    async open(url) {
      const page = await browser.open(url);
      const evaluate = async (expression) =>
        (await page("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true })).result.value;
      return {
        evaluate,
        waitFor: (expression, ms) => waitUntil(evaluate, expression, ms),
        resize: (width, height, ratio) =>
          page("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: ratio, mobile: false }),
        async press(key) {
          const k = devtoolsKeys[key];
          const event = { key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode };
          await page("Input.dispatchKeyEvent", { type: k.text ? "keyDown" : "rawKeyDown", ...event, text: k.text });
          await page("Input.dispatchKeyEvent", { type: "keyUp", ...event });
        },
        reload: () => page("Page.reload"),
        close: () => page("Page.close"),
      };
    },
  };
}

async function firefox() {
  const browser = await new Firefox().start();
  return {
    problems: browser.problems,
    close: () => browser.close(),
    async open(url) {
      const { tab, evaluate, close } = await browser.open(url);
      return {
        evaluate,
        waitFor: (expression, ms) => waitUntil(evaluate, expression, ms),
        resize: (width, height, ratio) => tab.setViewport({ width, height, deviceScaleFactor: ratio }),
        press: (key) => tab.keyboard.press(key),
        reload: () => tab.reload(),
        close,
      };
    },
  };
}

const startBrowser = (which) => (which === "firefox" ? firefox() : chromium());

module.exports = { startBrowser };

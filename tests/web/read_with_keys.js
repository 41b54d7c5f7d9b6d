// A reader at the page with real key events: reads a chapter, goes to the index, opens
// the printout dialog, prints, leaves, and starts the book again with one more key.
// Writes screenshots and what the page showed into OUT_DIR for the test to check.
//   node read_with_keys.js PAGE OUT_DIR
"use strict";
const fs = require("fs");
const path = require("path");
const { Browser, waitFor } = require("./browser.js");

// Key events as a keyboard sends them: key, code, virtual key code, and the text typed.
const keys = {
  Down: { key: "ArrowDown", code: "ArrowDown", keyCode: 40 },
  PageDown: { key: "PageDown", code: "PageDown", keyCode: 34 },
  Numpad2: { key: "2", code: "Numpad2", keyCode: 98, text: "2" },
  Right: { key: "ArrowRight", code: "ArrowRight", keyCode: 39 },
  Enter: { key: "Enter", code: "Enter", keyCode: 13, text: "\r" },
  Escape: { key: "Escape", code: "Escape", keyCode: 27 },
  p: { key: "p", code: "KeyP", keyCode: 80, text: "p" },
  Space: { key: " ", code: "Space", keyCode: 32, text: " " },
};

(async () => {
  const [pageFile, outDir] = process.argv.slice(2);
  const browser = new Browser();
  const seen = {};
  try {
    const page = await browser.open(`file://${path.resolve(pageFile)}`);
    const waitState = (want) => waitFor(page, `document.documentElement.dataset.quireState === ${JSON.stringify(want)}`);
    // A frame drawn after the last key: two animation frames, so the canvas is current.
    const settle = () => page("Runtime.evaluate", {
      expression: "new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))", awaitPromise: true });
    const press = async (name) => {
      const k = keys[name];
      const event = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode };
      await page("Input.dispatchKeyEvent", { type: k.text ? "keyDown" : "rawKeyDown", ...event, text: k.text });
      await page("Input.dispatchKeyEvent", { type: "keyUp", ...event });
    };
    const shot = async (name) => {
      await settle();
      const { data } = await page("Page.captureScreenshot", { format: "png" });
      fs.writeFileSync(path.join(outDir, `${name}.png`), Buffer.from(data, "base64"));
    };
    const evaluate = async (expression) =>
      (await page("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true })).result.value;

    await waitState("paused");
    seen.focused = await evaluate("document.activeElement && document.activeElement.id");
    await shot("start");
    for (const k of ["Down", "Numpad2", "PageDown", "Right"]) await press(k);
    await shot("chapter");
    await press("Enter");
    await shot("index");
    seen.canvas = await evaluate(`(() => { const c = document.getElementById("quire-screen").getBoundingClientRect();
      return { left: c.left, top: c.top, width: c.width, height: c.height }; })()`);
    await press("p");
    await shot("dialog");
    await press("Enter");
    await waitFor(page, `!document.getElementById("quire-printout").hidden`);
    seen.offer = await evaluate(`document.getElementById("quire-printout-what").textContent`);
    seen.saved = await evaluate(`fetch(document.getElementById("quire-save").href).then((r) => r.text())`);
    seen.sheets = await evaluate(`document.querySelectorAll("#quire-paper pre").length`);
    await press("Escape");
    await waitState("closed");
    await shot("closed");
    await evaluate(`document.getElementById("quire-dismiss").click()`);
    await press("Space");
    await waitState("paused");
    await shot("again");
  } finally {
    await browser.close();
  }
  seen.problems = browser.problems;
  fs.writeFileSync(path.join(outDir, "seen.json"), JSON.stringify(seen, null, 1));
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});

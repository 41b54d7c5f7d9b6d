// A headless Firefox (Debian's firefox-esr) driven over WebDriver BiDi, which it speaks
// itself, through puppeteer-core (tests/web/package.json; tools/test.sh installs it).
// It answers the calls the tests make of a page as browser.js's Chromium does.
"use strict";
const path = require("path");

function puppeteer() {
  try {
    return require(path.join(__dirname, "node_modules", "puppeteer-core"));
  } catch (_) {
    throw new Error("puppeteer-core is missing: run npm ci in tests/web (tools/test.sh does)");
  }
}

class Firefox {
  async start() {
    this.browser = await puppeteer().launch({
      browser: "firefox", protocol: "webDriverBiDi", headless: true,
      executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
      defaultViewport: { width: 1000, height: 560 },
      // Waits for Firefox's start and for each page's load are as long as the other
      // tests' waits: on a loaded machine they take many seconds.
      timeout: 60000,
    });
    this.problems = [];
    return this;
  }

  // A new tab at `url`; evaluate(expression) gives the expression's value in it.
  async open(url, viewport = { width: 1000, height: 560 }) {
    const tab = await this.browser.newPage();
    tab.on("pageerror", (error) => this.problems.push(String(error)));
    tab.on("console", (message) => message.type() === "error" && this.problems.push(message.text()));
    tab.setDefaultNavigationTimeout(60000);
    await tab.setViewport(viewport);
    await tab.goto(url);
    return {
      tab,
      evaluate: (expression) => tab.evaluate(expression),
      close: () => tab.close(),
    };
  }

  async close() {
    await this.browser.close();
  }
}

module.exports = { Firefox };

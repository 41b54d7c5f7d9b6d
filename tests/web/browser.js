// A headless Chromium driven through the DevTools protocol on a pipe (fds 3 and 4), so
// the web page's tests need no package beyond Node.js and Chromium themselves.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "quire-chromium-"));
    this.child = spawn(process.env.CHROMIUM || "chromium",
      ["--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe", "--no-first-run",
       `--user-data-dir=${this.profile}`, "--window-size=1000,560", "about:blank"],
      // Its own process group, so that closing it ends its helper processes too.
      { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"], detached: true });
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.problems = [];
    let pending = "";
    this.child.stdio[4].on("data", (chunk) => {
      pending += chunk.toString("utf8");
      let end;
      while ((end = pending.indexOf("\0")) >= 0) {
        const message = JSON.parse(pending.slice(0, end));
        pending = pending.slice(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const { resolve, reject } = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else {
          for (const listen of this.listeners) listen(message);
        }
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  // A new tab at `url`, its errors and console messages collected.
  async open(url) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = (method, params) => this.send(method, params, sessionId);
    this.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === "Runtime.exceptionThrown") this.problems.push(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text);
      if (m.method === "Runtime.consoleAPICalled" && m.params.type === "error") this.problems.push(m.params.args.map((a) => a.value).join(" "));
    });
    await page("Runtime.enable");
    await page("Page.enable");
    await page("Emulation.setDeviceMetricsOverride", { width: 1000, height: 560, deviceScaleFactor: 1, mobile: false });
    await page("Page.navigate", { url });
    return page;
  }

  async close() {
    const gone = new Promise((resolve) => this.child.once("exit", resolve));
    await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 2000))]).catch(() => {});
    this.child.kill();
    await gone;
    try {
      process.kill(-this.child.pid, "SIGKILL");
    } catch (_) {
      // The whole group has gone already.
    }
    // A helper may still be writing into the profile for a moment; a profile left in the
    // temporary folder is no failure of the page.
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (error) {
      process.stderr.write(`left ${this.profile}: ${error.message}\n`);
    }
  }
}

// Evaluates `expression` in the page until it is truthy (or `ms` pass, a minute unless
// told, for a loaded machine); returns its value.
async function waitFor(page, expression, ms = 60000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const { result } = await page("Runtime.evaluate", { expression, returnByValue: true });
    if (result.value) return result.value;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${expression}`);
}

module.exports = { Browser, waitFor };

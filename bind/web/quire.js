// The page's side of quire: it runs the reader's WebAssembly module, draws the screen
// memory the reader writes, turns key events into PC keys, and offers printouts.
// The module waits for a key by unwinding its stack (binaryen's asyncify); the page
// rewinds it when a key comes, so the browser is never blocked.
"use strict";
(() => {
  const fontFamily = '"Quire DejaVu Sans Mono", monospace';
  const blinkMs = 500;
  const canvas = document.getElementById("quire-screen");
  const pen = canvas.getContext("2d", { alpha: false });

  function bytesOf(id) {
    const text = atob(document.getElementById(id).textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
    return bytes;
  }
  // The module and the font come gzipped; the browser unpacks them itself.
  async function unpacked(id) {
    const stream = new Blob([bytesOf(id)]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  function base64(bytes) {
    let text = "";
    for (let k = 0; k < bytes.length; k += 0x8000) text += String.fromCharCode(...bytes.subarray(k, k + 0x8000));
    return btoa(text);
  }

  // #keys=LIST&tail=TEXT&mono: the values URL-encoded.
  function fragment() {
    const asked = { keys: null, tail: "", mono: false };
    for (const part of location.hash.replace(/^#/, "").split("&")) {
      const eq = part.indexOf("=");
      const name = eq < 0 ? part : part.slice(0, eq);
      const value = eq < 0 ? "" : decodeURIComponent(part.slice(eq + 1));
      if (name === "keys") asked.keys = value;
      else if (name === "tail") asked.tail = value;
      else if (name === "mono") asked.mono = true;
    }
    return asked;
  }

  // ---- the screen ----
  const shown = { cells: new Uint8Array(4000), pos: 0, shape: 0x2000, looks: QUIRE_COLOUR_LOOKS };
  const cell = { w: 9, h: 18, font: 15, ascent: 14 };
  let blinkOn = true;
  let drawPending = false;

  // The rows the frame's vertical line covers, in a font of 100px: its ink, found by
  // drawing it, since the font's own boxes are rounded outwards and would leave gaps.
  function lineInk() {
    const probe = document.createElement("canvas");
    probe.width = 100;
    probe.height = 300;
    const ink = probe.getContext("2d", { willReadFrequently: true });
    ink.font = `100px ${fontFamily}`;
    ink.textBaseline = "alphabetic";
    ink.fillStyle = "#fff";
    ink.fillText("\u2502", 10, 200);
    const pixels = ink.getImageData(0, 0, probe.width, probe.height).data;
    let top = -1, bottom = -1;
    for (let y = 0; y < probe.height; ++y)
      for (let x = 0; x < probe.width; ++x)
        if (pixels[(y * probe.width + x) * 4] > 127) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    if (top < 0) return { high: 1.17, ascent: 0.93 };
    return { high: (bottom + 1 - top) / 100, ascent: (200 - top) / 100 };
  }

  // The largest cells that fit the window, in the font's own proportions: a cell is one
  // advance wide and as high as the frame's vertical line, so that frames join up.
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const room = { w: window.innerWidth * ratio, h: (window.innerHeight - (bar.hidden ? 0 : bar.offsetHeight + 8)) * ratio };
    pen.font = `100px ${fontFamily}`;
    const advance = pen.measureText("\u2588").width / 100 || 0.6;
    const { high, ascent } = cell.ink || (cell.ink = lineInk());
    // Whole pixels a cell, the glyphs stretched to them, so that neighbours meet exactly.
    cell.h = Math.max(8, Math.floor(Math.min(room.h / 25, (room.w / 80 / advance) * high)));
    cell.font = cell.h / high;
    cell.w = Math.max(4, Math.round(cell.font * advance));
    cell.stretch = cell.w / (cell.font * advance);
    cell.ascent = Math.round(ascent * cell.font);
    canvas.width = cell.w * 80;
    canvas.height = cell.h * 25;
    canvas.style.width = `${canvas.width / ratio}px`;
    canvas.style.height = `${canvas.height / ratio}px`;
    draw();
  }

  // Backgrounds first, then the glyphs unclipped over them: a line's antialiased edge
  // may fall in the next cell, and must not be painted over by it.
  function draw() {
    drawPending = false;
    const { cells, looks } = shown;
    for (let k = 0; k < 2000; ++k) {
      pen.fillStyle = looks[cells[k * 2 + 1]][1];
      pen.fillRect((k % 80) * cell.w, Math.floor(k / 80) * cell.h, cell.w, cell.h);
    }
    pen.font = `${cell.font}px ${fontFamily}`;
    pen.textBaseline = "alphabetic";
    for (let k = 0; k < 2000; ++k) {
      const [fg, , flags] = looks[cells[k * 2 + 1]];
      if (flags & 2 || (flags & 1 && !blinkOn)) continue;
      const glyph = QUIRE_GLYPHS[cells[k * 2]];
      if (glyph === " " || glyph === "\u00A0") continue;
      pen.fillStyle = fg;
      pen.setTransform(cell.stretch, 0, 0, 1, (k % 80) * cell.w, Math.floor(k / 80) * cell.h + cell.ascent);
      pen.fillText(glyph, 0, 0);
    }
    pen.setTransform(1, 0, 0, 1, 0, 0);
    drawCursor();
    if (firstScreen && state !== "idle") {
      // For the benchmark: how long the page took to show the book.
      firstScreen = false;
      document.documentElement.dataset.quireFirstScreenMs = performance.now().toFixed(1);
    }
  }

  // Shape bit 5 hides the cursor; its start and end lines count in a cell of 8 lines
  // (as the BIOS's 0x0607), or of 16 when a line beyond the eighth is named.
  function drawCursor() {
    const start = (shown.shape >> 8) & 0x1F, end = shown.shape & 0x1F;
    if (shown.shape & 0x2000 || !blinkOn) return;
    const row = shown.pos >> 8, col = shown.pos & 0xFF;
    if (row >= 25 || col >= 80) return;
    const lines = end >= 8 || start >= 8 ? 16 : 8;
    const top = Math.min(start, end), bottom = Math.max(start, end);
    const [fg] = shown.looks[shown.cells[(row * 80 + col) * 2 + 1]];
    const y0 = Math.round(row * cell.h + (cell.h * top) / lines);
    const y1 = Math.round(row * cell.h + (cell.h * (bottom + 1)) / lines);
    pen.fillStyle = fg;
    pen.fillRect(col * cell.w, y0, cell.w, Math.max(1, y1 - y0));
  }

  let firstScreen = true;
  function present(cells, pos, shape) {
    shown.cells.set(cells);
    shown.pos = pos;
    shown.shape = shape;
    if (!drawPending) {
      drawPending = true;
      requestAnimationFrame(draw);
    }
  }

  // ---- the printout ----
  const printout = { parts: [], size: 0, all: [] };
  const bar = document.getElementById("quire-printout");

  function printedText(bytes) {
    let text = "";
    for (const b of bytes) text += b === 0x0D || b === 0x0A || b === 0x0C ? String.fromCharCode(b) : QUIRE_GLYPHS[b];
    return text;
  }
  function joined(parts, size) {
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    return bytes;
  }
  function offerPrintout() {
    const bytes = joined(printout.parts, printout.size);
    printout.parts = [];
    printout.size = 0;
    if (bytes.length === 0) return;
    const text = printedText(bytes);
    // A form feed ends a page; the one after the last chapter starts no page of its own.
    const pages = text.split("\f");
    if (pages.length > 1 && pages[pages.length - 1] === "") pages.pop();
    const paper = document.getElementById("quire-paper");
    paper.replaceChildren();
    for (const page of pages) {
      const sheet = document.createElement("pre");
      sheet.textContent = page.replace(/\r\n/g, "\n");
      paper.append(sheet);
    }
    const lines = text.split("\r\n").length - 1;
    document.getElementById("quire-printout-what").textContent =
      `Printout: ${lines} line${lines === 1 ? "" : "s"}, ${pages.length} page${pages.length === 1 ? "" : "s"}`;
    const save = document.getElementById("quire-save");
    if (save.dataset.made) URL.revokeObjectURL(save.dataset.made);
    save.dataset.made = URL.createObjectURL(new Blob([text], { type: "text/plain;charset=utf-8" }));
    save.setAttribute("href", save.dataset.made);
    save.download = `${(document.title || "book").replace(/[^\w.-]+/g, "-")}-printout.txt`;
    bar.hidden = false;
    fitScreen();
    // The reader asked for a printout: the browser's print dialog is where it goes, once
    // the module has finished its work and the screen is drawn.
    setTimeout(() => window.print(), 0);
  }
  document.getElementById("quire-print").addEventListener("click", () => {
    window.print();
    canvas.focus();
  });
  document.getElementById("quire-save").addEventListener("click", () => setTimeout(() => canvas.focus(), 0));
  document.getElementById("quire-dismiss").addEventListener("click", () => {
    bar.hidden = true;
    fitScreen();
    canvas.focus();
  });

  // ---- the keys: browser key events as the names of quire's key table ----
  const navigation = {
    ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right",
    PageUp: "PgUp", PageDown: "PgDn", Home: "Home", End: "End", Insert: "Ins", Delete: "Del",
  };
  const plain = { Enter: "Enter", Escape: "Esc", Backspace: "Backspace", Tab: "Tab", " ": "Space" };
  const keypadAlways = { NumpadAdd: "KP+", NumpadSubtract: "KP-", NumpadEnter: "KPEnter" };
  const withCtrl = new Set(["Left", "Right", "End", "PgDn", "Home", "PgUp", "Up", "Down"]);

  // The key's name, and whether the browser keeps its own meaning for it.
  function pcKey(e) {
    if (e.metaKey || e.isComposing) return null;
    const browsers = e.ctrlKey || e.altKey;
    if (keypadAlways[e.code]) return { name: keypadAlways[e.code], browsers };
    if (e.code.startsWith("Numpad")) {
      // Num Lock on: the key's digit; off: its arrow or page key, as the PC's keypad gives.
      if (/^[0-9]$/.test(e.key)) return { name: `KP${e.key}`, browsers };
      if (e.key === "." || e.key === ",") return { name: "KP.", browsers };
      if (e.key === "Clear") return { name: "KP5", browsers };
    }
    const nav = navigation[e.key];
    if (nav && e.altKey) return null;  // Alt+Left and Alt+Right are the browser's back and forward
    if (nav) return { name: e.ctrlKey && withCtrl.has(nav) ? `Ctrl+${nav}` : nav, browsers };
    if (/^F([1-9]|1[0-2])$/.test(e.key)) return { name: e.key, browsers: true };
    if (plain[e.key]) return { name: plain[e.key], browsers };
    if (e.key.length === 1 && e.key >= " " && e.key <= "~") {
      const letter = /^[a-zA-Z]$/.test(e.key);
      if (e.ctrlKey && letter) return { name: `Ctrl+${e.key}`, browsers: true };
      if (e.altKey && letter) return { name: `Alt+${e.key}`, browsers: true };
      if (e.ctrlKey || e.altKey) return null;
      return { name: e.key, browsers: false };
    }
    return null;
  }

  // ---- the module ----
  const textCoder = new TextEncoder();
  let wasm = null;
  let memory = null;
  // idle, running, unwinding, paused (waiting for a key), rewinding, closed (the user
  // left, or the keys of #keys= ran out). Shown on the page's root for those who drive it.
  let state = "idle";
  function enter(next) {
    state = next;
    document.documentElement.dataset.quireState = next;
  }
  const asked = fragment();
  const book = bytesOf("quire-book");

  function put(bufferAt, capacity, bytes) {
    const n = Math.min(bytes.length, capacity);
    new Uint8Array(memory.buffer, bufferAt, n).set(bytes.subarray(0, n));
    return n;
  }

  const imports = {
    quire: {
      present(cells, pos, shape) {
        present(new Uint8Array(memory.buffer, cells, 4000), pos, shape);
      },
      bell() {
        bell();
      },
      printed(at, count) {
        const bytes = new Uint8Array(memory.buffer, at, count).slice();
        printout.parts.push(bytes);
        printout.size += bytes.length;
        printout.all.push(bytes);
      },
      printout_ended() {
        if (asked.keys === null) offerPrintout();
      },
      wait_for_key() {
        if (state === "rewinding") {
          wasm.asyncify_stop_rewind();
          enter("running");
          return;
        }
        const at = wasm.pause_buffer();
        const frame = new Int32Array(memory.buffer, at, 2);
        frame[0] = at + 8;
        frame[1] = at + wasm.pause_capacity();
        wasm.asyncify_start_unwind(at);
        enter("unwinding");
      },
    },
  };

  let sound = null;
  function bell() {
    try {
      sound = sound || new AudioContext();
      const tone = sound.createOscillator();
      const level = sound.createGain();
      tone.frequency.value = 800;
      level.gain.value = 0.1;
      tone.connect(level).connect(sound.destination);
      tone.start();
      tone.stop(sound.currentTime + 0.15);
    } catch (_) {
      // No sound on this page: the bell is only heard, never needed.
    }
  }

  // A run starts on a fresh copy of the book: the reader keeps its state in the image.
  const sizes = { image: 0, tail: 0 };
  function fresh() {
    sizes.image = put(wasm.image_buffer(), wasm.image_capacity(), book);
    sizes.tail = put(wasm.tail_buffer(), wasm.tail_capacity(), textCoder.encode(asked.tail));
  }

  // Runs (or, after a pause, resumes) the reader until it waits for a key or ends.
  function proceed() {
    const result = wasm.run(sizes.image, sizes.tail);
    if (state === "unwinding") {
      wasm.asyncify_stop_unwind();
      enter("paused");
      return;
    }
    enter("closed");
    present(new Uint8Array(memory.buffer, wasm.screen_cells(), 4000), wasm.cursor_pos(), wasm.cursor_shape());
    if (asked.keys !== null) return finishScript(result);
    wasm.show_closed();
  }

  function start() {
    wasm.prepare(asked.mono ? 1 : 0, -1);
    fresh();
    enter("running");
    proceed();
  }

  function typed(e) {
    if (e.target instanceof HTMLButtonElement || e.target instanceof HTMLAnchorElement) return;
    const key = pcKey(e);
    if (!key) return;
    if (!key.browsers) e.preventDefault();
    if (asked.keys !== null) return;
    if (state === "closed") return start();
    if (state !== "paused") return;
    const name = textCoder.encode(key.name);
    if (!wasm.key_named(put(wasm.list_buffer(), wasm.list_capacity(), name))) return;
    enter("rewinding");
    wasm.asyncify_start_rewind(wasm.pause_buffer());
    proceed();
  }

  // The scripted run's results, as quire --keys --dump cells gives them.
  function finishScript() {
    const dump = new Uint8Array(4004);
    dump.set(new Uint8Array(memory.buffer, wasm.screen_cells(), 4000));
    const pos = wasm.cursor_pos(), shape = wasm.cursor_shape();
    dump.set([pos & 0xFF, pos >> 8, shape & 0xFF, shape >> 8], 4000);
    report("quire-dump", base64(dump));
    report("quire-printed", base64(joined(printout.all, printout.all.reduce((n, p) => n + p.length, 0))));
  }
  function report(id, text) {
    const out = document.createElement("pre");
    out.id = id;
    out.textContent = text;
    document.body.append(out);
  }

  function runScript() {
    const list = textCoder.encode(asked.keys);
    if (list.length > wasm.list_capacity()) return report("quire-error", "the key list is too long");
    const unknown = wasm.prepare(asked.mono ? 1 : 0, put(wasm.list_buffer(), wasm.list_capacity(), list));
    if (unknown) {
      const item = new Uint8Array(memory.buffer, wasm.list_buffer(), unknown & 0x3FFFFFFF);
      return report("quire-error", `unknown key '${new TextDecoder().decode(item)}' in the key list`);
    }
    fresh();
    enter("running");
    proceed();
  }

  async function begin() {
    const { instance } = await WebAssembly.instantiate(await unpacked("quire-module"), imports);
    wasm = instance.exports;
    memory = wasm.memory;
    wasm.__wasm_call_ctors();
    try {
      const face = new FontFace("Quire DejaVu Sans Mono", await unpacked("quire-font"));
      document.fonts.add(await face.load());
    } catch (_) {
      // The browser's own monospace font stands in.
    }
    if (asked.mono) shown.looks = QUIRE_MONO_LOOKS;
    fitScreen();
    window.addEventListener("resize", fitScreen);
    window.addEventListener("keydown", typed);
    canvas.addEventListener("pointerdown", () => canvas.focus());
    setInterval(() => {
      blinkOn = !blinkOn;
      draw();
    }, blinkMs);
    canvas.focus();
    if (asked.keys !== null) runScript();
    else start();
  }

  begin().catch((error) => report("quire-error", String(error)));
})();

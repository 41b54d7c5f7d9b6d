// The page's side of quire: it runs the reader's WebAssembly module, draws the screen
// memory the reader writes, turns key events into PC keys, and offers printouts.
// The module waits for a key by unwinding its stack (binaryen's asyncify); the page
// rewinds it when a key comes, so the browser is never blocked. The page runs it after
// unpacking it (web/page.html), with quireUnpacked for the parts it carries.
"use strict";
(() => {
  const blinkMs = 500;
  // The PC's text screen: 80x25 cells of the VGA font's 8x16 pixels.
  const glyphW = 8, glyphH = 16, screenW = 80 * glyphW, screenH = 25 * glyphH;
  const canvas = document.getElementById("quire-screen");
  const pen = canvas.getContext("2d", { alpha: false });

  function base64(bytes) {
    let text = "";
    for (let k = 0; k < bytes.length; k += 0x8000) text += String.fromCharCode(...bytes.subarray(k, k + 0x8000));
    return btoa(text);
  }

  // #keys=LIST&tail=TEXT&mono&from-start: the values URL-encoded. An address the browser
  // cannot decode (a stray %) is named on the page, and the book opens as typed.
  function fragment() {
    const asked = { keys: null, tail: "", mono: false, fromStart: false, problem: null };
    for (const part of location.hash.replace(/^#/, "").split("&")) {
      const eq = part.indexOf("=");
      const name = eq < 0 ? part : part.slice(0, eq);
      let value = "";
      try {
        value = eq < 0 ? "" : decodeURIComponent(part.slice(eq + 1));
      } catch (_) {
        asked.problem = `the address's ${name || "fragment"} is not URL-encoded text: ${part.slice(0, 80)}`;
        return { keys: null, tail: "", mono: asked.mono, fromStart: asked.fromStart, problem: asked.problem };
      }
      if (name === "keys") asked.keys = value;
      else if (name === "tail") asked.tail = value;
      else if (name === "mono") asked.mono = true;
      else if (name === "from-start") asked.fromStart = true;
    }
    return asked;
  }

  // ---- the screen ----
  // Each cell is drawn from its glyph's bitmap into a picture of the screen at the font's
  // own size, which the canvas shows in whole device pixels for each of the font's, with
  // no smoothing; only a window too small for that scales it down, smoothly.
  const shown = { cells: new Uint8Array(4000), pos: 0, shape: 0x2000, looks: [] };
  let glyphs = new Uint8Array(256 * glyphH);
  const picture = document.createElement("canvas");
  picture.width = screenW;
  picture.height = screenH;
  const painter = picture.getContext("2d");
  const pixels = painter.createImageData(screenW, screenH);
  const pixelWords = new Uint32Array(pixels.data.buffer);
  let blinkOn = true;
  let drawPending = false;

  // A look table's colours as the canvas's pixel words (RGBA in memory order).
  function pixelLooks(looks) {
    const word = (hex) => {
      const v = parseInt(hex.slice(1), 16);
      return ((0xFF << 24) | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF)) >>> 0;
    };
    return looks.map(([fg, bg, flags]) => ({ fg: word(fg), bg: word(bg), flags }));
  }

  // The largest screen that fits the window (less the printout's bar, when shown).
  let fittedRatio = 1;
  function fitScreen() {
    const ratio = fittedRatio = window.devicePixelRatio || 1;
    const room = { w: window.innerWidth * ratio, h: (window.innerHeight - (bar.hidden ? 0 : bar.offsetHeight + 8)) * ratio };
    const fits = Math.min(room.w / screenW, room.h / screenH);
    const scale = fits >= 1 ? Math.floor(fits) : Math.max(fits, 0.05);
    canvas.width = Math.max(1, Math.floor(screenW * scale));
    canvas.height = Math.max(1, Math.floor(screenH * scale));
    canvas.style.width = `${canvas.width / ratio}px`;
    canvas.style.height = `${canvas.height / ratio}px`;
    // Centred on whole pixels: an odd pixel to spare goes to the left and the top, where a
    // half pixel would blur every column of the font.
    const spare = { w: window.innerWidth - canvas.width / ratio,
                    h: window.innerHeight - canvas.height / ratio - (bar.hidden ? 0 : bar.offsetHeight + 6) };
    canvas.style.marginLeft = `${Math.round(spare.w) % 2 ? 1 : 0}px`;
    canvas.style.marginTop = `${Math.round(spare.h) % 2 ? 1 : 0}px`;
    draw();
  }

  function draw() {
    drawPending = false;
    const { cells, looks } = shown;
    for (let k = 0; k < 2000; ++k) {
      const look = looks[cells[k * 2 + 1]];
      const ink = look.flags & 2 || (look.flags & 1 && !blinkOn) ? 0 : 1;
      const glyph = cells[k * 2] * glyphH;
      let at = Math.floor(k / 80) * glyphH * screenW + (k % 80) * glyphW;
      for (let y = 0; y < glyphH; ++y, at += screenW) {
        const row = ink ? glyphs[glyph + y] : 0;
        for (let x = 0; x < glyphW; ++x) pixelWords[at + x] = row & (0x80 >> x) ? look.fg : look.bg;
      }
    }
    drawCursor();
    painter.putImageData(pixels, 0, 0);
    pen.imageSmoothingEnabled = canvas.width < screenW;
    pen.imageSmoothingQuality = "high";
    pen.drawImage(picture, 0, 0, canvas.width, canvas.height);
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
    const { fg } = shown.looks[shown.cells[(row * 80 + col) * 2 + 1]];
    const y0 = Math.round((glyphH * top) / lines);
    const y1 = Math.max(y0 + 1, Math.round((glyphH * (bottom + 1)) / lines));
    for (let y = y0; y < Math.min(y1, glyphH); ++y)
      pixelWords.fill(fg, (row * glyphH + y) * screenW + col * glyphW, (row * glyphH + y) * screenW + (col + 1) * glyphW);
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
    // A character beyond ASCII (a Russian or Greek keyboard's letters): its byte in the
    // book's code page, or no key where the page lacks it.
    if ([...e.key].length === 1 && e.key > "~" && !e.ctrlKey && !e.altKey) {
      const name = inBooksPage(e.key);
      return name === e.key ? null : { name, browsers: false };
    }
    return null;
  }

  // A key list's item that is one character beyond ASCII, as 0xSSCC for its byte in the
  // book's code page (QUIRE_GLYPHS, its glyphs), with no scan code, as --keys types it;
  // any other item as it is.
  function inBooksPage(item) {
    if ([...item].length !== 1 || item <= "~") return item;
    const byte = QUIRE_GLYPHS.indexOf(item, 0x80);
    return byte < 0 ? item : "0x00" + byte.toString(16).toUpperCase();
  }
  function listInBooksPage(list) {
    return list.split(",").map((item) => {
      const repeat = /^(.+)(\*[0-9]+)$/.exec(item);
      return repeat ? inBooksPage(repeat[1]) + repeat[2] : inBooksPage(item);
    }).join(",");
  }

  // ---- the module ----
  const textCoder = new TextEncoder();
  let wasm = null;
  let memory = null;
  // idle, running, unwinding, paused (waiting for a key, or a scripted run giving the
  // browser its turn), rewinding, closed (the user left, or the keys of #keys= ran out).
  // Shown on the page's root for those who drive it.
  let state = "idle";
  function enter(next) {
    state = next;
    document.documentElement.dataset.quireState = next;
  }
  const asked = fragment();
  let book = null;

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

  // ---- where the reader left off ----
  // Kept in this browser only, under a hash of the book's bytes, so that the same book
  // opens where its reader was whatever the page's name; a #keys run neither reads nor
  // writes it, and #from-start opens as the book itself says.
  function bookHash(bytes) {
    let h1 = 0xDEADBEEF ^ bytes.length, h2 = 0x41C6CE57 ^ bytes.length;
    for (const b of bytes) {
      h1 = Math.imul(h1 ^ b, 2654435761);
      h2 = Math.imul(h2 ^ b, 1597334677);
    }
    h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
    h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
    return (h2 >>> 0).toString(16).padStart(8, "0") + (h1 >>> 0).toString(16).padStart(8, "0");
  }
  const placeKey = () => `quire-place-${bookHash(book)}`;
  // The order the books were read in, the last first: kept beside the places, since a
  // place's own date is whatever a page (or anyone) wrote there.
  const orderKey = "quire-places-order";
  function readOrder() {
    try {
      const order = JSON.parse(localStorage.getItem(orderKey));
      return Array.isArray(order) ? order.filter((key) => typeof key === "string" && key.startsWith("quire-place-")) : [];
    } catch (_) {
      return [];  // none, or spoilt: no order known
    }
  }
  // This book first, then the others in the order they were read.
  function putFirst(order) {
    const key = placeKey();
    return [key, ...order.filter((k) => k !== key)];
  }
  function rememberPlace() {
    if (asked.keys !== null) return;
    const place = [0, 1, 2, 3].map((which) => wasm.place(which));
    try {
      localStorage.setItem(placeKey(),
        JSON.stringify({ view: place[0], indexTop: place[1], row: place[2], top: place[3], at: Date.now() }));
      const order = readOrder();
      if (order[0] !== placeKey()) localStorage.setItem(orderKey, JSON.stringify(putFirst(order)));
    } catch (_) {
      // No storage for this page (a private window, storage off): the book opens at its start.
    }
  }
  // Pages of one origin share their storage: as the terminal program does, keep the places
  // of the last 500 books read, the one read least lately dropped. Once a load, not at
  // every key. The book opened now is the one read last; the order of use says which
  // came before it, and places that order does not know (kept by an earlier page) come
  // after the books it knows, newest first by their dates.
  const placesKept = 500;
  function forgetOldPlaces() {
    try {
      const stored = new Set();
      for (let k = 0; k < localStorage.length; ++k) {
        const key = localStorage.key(k);
        if (key.startsWith("quire-place-")) stored.add(key);
      }
      const known = putFirst(readOrder()).filter((key) => stored.has(key) || key === placeKey());
      const dated = [];
      for (const key of stored) {
        if (known.includes(key)) continue;
        let at = 0;
        try { at = Number(JSON.parse(localStorage.getItem(key)).at) || 0; } catch (_) { /* spoilt: oldest */ }
        dated.push({ key, at });
      }
      dated.sort((a, b) => b.at - a.at);
      const order = [...known, ...dated.map(({ key }) => key)];
      for (const key of order.slice(placesKept)) localStorage.removeItem(key);
      localStorage.setItem(orderKey, JSON.stringify(order.slice(0, placesKept)));
    } catch (_) {
      // No storage: nothing kept, nothing to forget.
    }
  }
  // Returns the chapter's top line to open at, having put the view and the selection back.
  function resumePlace() {
    if (asked.keys !== null) return 0;
    forgetOldPlaces();
    if (asked.fromStart || wasm.tail_names_chapter(sizes.tail)) return 0;
    try {
      const place = JSON.parse(localStorage.getItem(placeKey()));
      const word = (v) => Number.isInteger(v) && v >= 0 && v <= 0xFFFF;
      if (!place || ![place.view, place.indexTop, place.row, place.top].every(word)) return 0;
      return wasm.resume(place.view, place.indexTop, place.row) ? place.top : 0;
    } catch (_) {
      return 0;  // none kept, or not ours: the book opens at its start
    }
  }

  // A run starts on a fresh copy of the book: the reader keeps its state in the image.
  const sizes = { tail: 0, top: 0 };
  function fresh() {
    wasm.set_image_size(put(wasm.image_buffer(), wasm.image_capacity(), book));
    sizes.tail = put(wasm.tail_buffer(), wasm.tail_capacity(), textCoder.encode(asked.tail));
    sizes.top = resumePlace();
  }

  // Runs (or, after a pause, resumes) the reader until it waits for a key or ends. A
  // scripted run pauses too, every few thousand keys, and goes on once the browser has
  // had its turn, so that no list holds the page.
  function proceed() {
    const result = wasm.run(sizes.tail, sizes.top);
    if (state === "unwinding") {
      wasm.asyncify_stop_unwind();
      enter("paused");
      if (asked.keys !== null) nextTurn.port2.postMessage(0);
      else rememberPlace();
      return;
    }
    enter("closed");
    present(new Uint8Array(memory.buffer, wasm.screen_cells(), 4000), wasm.cursor_pos(), wasm.cursor_shape());
    if (asked.keys !== null) return finishScript(result);
    rememberPlace();
    wasm.show_closed();
  }
  // A message, not a timer: a browser slows the timers of a tab out of sight to one a
  // second, while a message comes as soon as the browser has had its turn.
  const nextTurn = new MessageChannel();
  nextTurn.port1.onmessage = () => resume();
  function resume() {
    enter("rewinding");
    wasm.asyncify_start_rewind(wasm.pause_buffer());
    proceed();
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
    resume();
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

  // A list or a tail the module has no room for, or a list that would type more keys
  // than a page should, is refused whole, never cut.
  function runScript() {
    const list = textCoder.encode(listInBooksPage(asked.keys));
    if (list.length > wasm.list_capacity()) return report("quire-error", "the key list is too long");
    if (textCoder.encode(asked.tail).length > wasm.tail_capacity())
      return report("quire-error", "the command tail is too long");
    const answer = wasm.prepare(asked.mono ? 1 : 0, put(wasm.list_buffer(), wasm.list_capacity(), list));
    if (answer & 0x40000000) {
      const item = new Uint8Array(memory.buffer, wasm.list_buffer(), answer & 0x3FFFFFFF);
      return report("quire-error", `unknown key '${new TextDecoder().decode(item)}' in the key list`);
    }
    if (answer & 0x20000000)
      return report("quire-error", `the key list types more than ${wasm.most_presses().toLocaleString("en")} keys`);
    fresh();
    enter("running");
    proceed();
  }

  async function begin() {
    const [module, font, image] = await Promise.all(["quire-module", "quire-font", "quire-book"].map(quireUnpacked));
    const { instance } = await WebAssembly.instantiate(module, imports);
    wasm = instance.exports;
    memory = wasm.memory;
    wasm.__wasm_call_ctors();
    glyphs = font;
    book = image;
    shown.looks = pixelLooks(asked.mono ? QUIRE_MONO_LOOKS : QUIRE_COLOUR_LOOKS);
    fitScreen();
    window.addEventListener("resize", fitScreen);
    window.addEventListener("keydown", typed);
    canvas.addEventListener("pointerdown", () => canvas.focus());
    // A window moved to a screen of another pixel ratio is not resized; the blink's
    // beat notices it and fits the screen again.
    setInterval(() => {
      blinkOn = !blinkOn;
      if ((window.devicePixelRatio || 1) !== fittedRatio) fitScreen();
      else draw();
    }, blinkMs);
    canvas.focus();
    if (asked.problem !== null) report("quire-error", asked.problem);
    if (asked.keys !== null) runScript();
    else start();
  }

  begin().catch((error) => report("quire-error", String(error)));
})();

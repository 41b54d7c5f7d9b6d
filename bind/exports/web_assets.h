// What the web page is made of, built into quire-bind: the reader's WebAssembly module,
// the page's HTML, style and script, its tables and its font.
#pragma once

#include <string_view>

namespace quire::web_assets {

std::string_view module();   // quire.wasm, gzipped
std::string_view page();     // web/page.html, with @QUIRE_...@ where parts go
std::string_view style();    // web/quire.css
std::string_view script();   // web/quire.js
std::string_view tables();   // the glyph and colour tables made at build time
// Each code page's font: 256 glyphs of 8x16 bitmaps, one byte a row, gzipped.
std::string_view font_437();
std::string_view font_850();
std::string_view font_852();
std::string_view font_866();
std::string_view font_737();

}  // namespace quire::web_assets

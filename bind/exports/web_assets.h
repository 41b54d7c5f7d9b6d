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
std::string_view font();     // code page 437, 8x16 bitmaps, one byte a row, gzipped

}  // namespace quire::web_assets

#include "bind/web_assets.h"

// Each file's bytes are put in the program by the assembler (the paths come from the
// build), so that a module or a font is not spelled out as a C++ array.
#define QUIRE_EMBED(name, path)                                                             \
  __asm__(".section .rodata\n.balign 16\n.global quire_asset_" #name "_begin\n"           \
          "quire_asset_" #name "_begin:\n.incbin \"" path "\"\n"                          \
          ".global quire_asset_" #name "_end\nquire_asset_" #name "_end:\n.previous\n"); \
  extern "C" const char quire_asset_##name##_begin[], quire_asset_##name##_end[];         \
  std::string_view quire::web_assets::name() {                                            \
    return {quire_asset_##name##_begin,                                                   \
            static_cast<size_t>(quire_asset_##name##_end - quire_asset_##name##_begin)};  \
  }

QUIRE_EMBED(module, QUIRE_WEB_MODULE_PATH)
QUIRE_EMBED(page, QUIRE_WEB_PAGE_PATH)
QUIRE_EMBED(style, QUIRE_WEB_STYLE_PATH)
QUIRE_EMBED(script, QUIRE_WEB_SCRIPT_PATH)
QUIRE_EMBED(tables, QUIRE_WEB_TABLES_PATH)
QUIRE_EMBED(font, QUIRE_WEB_FONT_PATH)

# The reader as a WebAssembly module for the web page, and the page's tables. The module
# is the freestanding core with web/ and the shared key names, built by clang
# for wasm32 with no C library and no runtime but our own; binaryen's asyncify then lets
# its one blocking wait (for a key) return to the browser and resume later.
find_program(QUIRE_WASM_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(QUIRE_WASM_OPT NAMES wasm-opt REQUIRED)
find_program(QUIRE_WASM_LD NAMES wasm-ld-14 wasm-ld REQUIRED)

set(QUIRE_WEB_SOURCES ${QUIRE_READER_SOURCES} ${QUIRE_KEYS_SOURCES}
  ${CMAKE_CURRENT_SOURCE_DIR}/web/web_console.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/web/web_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/web/web_memory.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/web/web_ports.cpp)
file(GLOB_RECURSE QUIRE_WEB_HEADERS CONFIGURE_DEPENDS
  image/*.h screen/*.h print/*.h views/*.h reader/*.h keys/*.h web/*.h)
set(QUIRE_WEB_WASM ${CMAKE_CURRENT_BINARY_DIR}/quire.wasm)
set(QUIRE_WEB_RAW ${CMAKE_CURRENT_BINARY_DIR}/quire-unpaused.wasm)

# wasm32-wasi only names the target whose headers Debian's libc++ for wasm32 is built
# for; nothing of WASI is linked or imported. A web page holds one volume
# (QUIRE_ONE_VOLUME).
add_custom_command(
  OUTPUT ${QUIRE_WEB_RAW}
  COMMAND ${QUIRE_WASM_CXX} --target=wasm32-wasi -DQUIRE_ONE_VOLUME -std=c++20 -O2 -ffreestanding -fno-exceptions
          -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-stack-protector
          -nostdlib -fuse-ld=${QUIRE_WASM_LD} -Wall -Wextra ${QUIRE_WERROR_FLAGS} -I${CMAKE_CURRENT_SOURCE_DIR}
          -Wl,--no-entry -Wl,--export=__wasm_call_ctors -Wl,--gc-sections -Wl,--strip-all
          -Wl,-z,stack-size=262144
          ${QUIRE_WEB_SOURCES} -o ${QUIRE_WEB_RAW}
  DEPENDS ${QUIRE_WEB_SOURCES} ${QUIRE_WEB_HEADERS}
  COMMENT "Building the reader for the web page (WebAssembly)")
add_custom_command(
  OUTPUT ${QUIRE_WEB_WASM}
  COMMAND ${QUIRE_WASM_OPT} --asyncify --pass-arg=asyncify-imports@quire.wait_for_key -O2
          ${QUIRE_WEB_RAW} -o ${QUIRE_WEB_WASM}
  DEPENDS ${QUIRE_WEB_RAW}
  COMMENT "Letting the web reader wait for keys without blocking the browser")

# The page's glyph and colour tables, from the terminal console's own.
# Pure tables: the looks the terminal console draws with, without the console's ncurses.
add_executable(quire_page_tables web/page_tables.cpp host/attribute_colours.cpp)
target_link_libraries(quire_page_tables PRIVATE quire_core)
set(QUIRE_WEB_TABLES ${CMAKE_CURRENT_BINARY_DIR}/quire_tables.js)
add_custom_command(
  OUTPUT ${QUIRE_WEB_TABLES}
  COMMAND quire_page_tables > ${QUIRE_WEB_TABLES}
  DEPENDS quire_page_tables
  COMMENT "Writing the web page's glyph and colour tables")

# The page's font: code page 437 as 8x16 bitmaps, from the VGA console fonts, merged
# by their Unicode tables (FullGreek-VGA16 lacks a few Latin letters Lat15-VGA16 has).
find_package(ZLIB REQUIRED)
add_executable(quire_page_font web/page_font.cpp screen/code_page.cpp)
target_include_directories(quire_page_font PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quire_page_font PRIVATE ZLIB::ZLIB)
set(QUIRE_CONSOLE_FONTS /usr/share/consolefonts)
set(QUIRE_WEB_FONT_SOURCES ${QUIRE_CONSOLE_FONTS}/FullGreek-VGA16.psf.gz ${QUIRE_CONSOLE_FONTS}/Lat15-VGA16.psf.gz)
foreach(font ${QUIRE_WEB_FONT_SOURCES})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "The web page's font source ${font} is missing: install console-setup-linux (tools/install-deps.sh)")
  endif()
endforeach()
set(QUIRE_WEB_FONT ${CMAKE_CURRENT_BINARY_DIR}/cp437-8x16.bin)
add_custom_command(
  OUTPUT ${QUIRE_WEB_FONT}
  COMMAND quire_page_font ${QUIRE_WEB_FONT} ${QUIRE_WEB_FONT_SOURCES}
  DEPENDS quire_page_font ${QUIRE_WEB_FONT_SOURCES}
  COMMENT "Writing the web page's font from the VGA console fonts")

# The page carries the module and the font gzipped, for the browser's own
# DecompressionStream to unpack (the book too, gzipped as the page is written).
find_program(QUIRE_GZIP NAMES gzip REQUIRED)
set(QUIRE_WEB_MODULE_PACKED ${QUIRE_WEB_WASM}.gz)
set(QUIRE_WEB_FONT_PACKED ${QUIRE_WEB_FONT}.gz)
foreach(pair "${QUIRE_WEB_WASM}|${QUIRE_WEB_MODULE_PACKED}" "${QUIRE_WEB_FONT}|${QUIRE_WEB_FONT_PACKED}")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 unpacked)
  list(GET pair 1 packed)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND ${QUIRE_GZIP} -9 -n -c ${unpacked} > ${packed}
    DEPENDS ${unpacked}
    COMMENT "Packing ${unpacked} for the web page")
endforeach()
add_custom_target(quire_web_module DEPENDS ${QUIRE_WEB_MODULE_PACKED} ${QUIRE_WEB_FONT_PACKED} ${QUIRE_WEB_TABLES})

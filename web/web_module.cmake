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
  COMMAND ${QUIRE_WASM_CXX} --target=wasm32-wasi -DQUIRE_ONE_VOLUME -DQUIRE_ASCII_KEY_LISTS -std=c++20 -O2 -ffreestanding -fno-exceptions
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

# The page's fonts: each code page's 256 glyphs as 8x16 bitmaps, from the VGA console
# fonts, merged by their Unicode tables: the first font that has a glyph gives it
# (FullGreek-VGA16 lacks a few Latin letters Lat15-VGA16 has, Lat2-VGA16 has Central
# Europe's, FullCyrSlav-VGA16 the Cyrillic). A page's glyph none has fails the build.
find_package(ZLIB REQUIRED)
add_executable(quire_page_font web/page_font.cpp screen/code_page.cpp)
target_include_directories(quire_page_font PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quire_page_font PRIVATE ZLIB::ZLIB)
set(QUIRE_CONSOLE_FONTS /usr/share/consolefonts)
set(QUIRE_WEB_FONT_SOURCES ${QUIRE_CONSOLE_FONTS}/FullGreek-VGA16.psf.gz ${QUIRE_CONSOLE_FONTS}/Lat15-VGA16.psf.gz
    ${QUIRE_CONSOLE_FONTS}/Lat2-VGA16.psf.gz ${QUIRE_CONSOLE_FONTS}/FullCyrSlav-VGA16.psf.gz)
foreach(font ${QUIRE_WEB_FONT_SOURCES})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "The web page's font source ${font} is missing: install console-setup-linux (tools/install-deps.sh)")
  endif()
endforeach()
# The page carries the module and the font gzipped, for the browser's own
# DecompressionStream to unpack (the book too, gzipped as the page is written).
find_program(QUIRE_GZIP NAMES gzip REQUIRED)
set(QUIRE_CODE_PAGES 437 850 852 866 737)
set(QUIRE_WEB_FONTS_PACKED)
foreach(page ${QUIRE_CODE_PAGES})
  set(font ${CMAKE_CURRENT_BINARY_DIR}/cp${page}-8x16.bin)
  add_custom_command(
    OUTPUT ${font}
    COMMAND quire_page_font ${page} ${font} ${QUIRE_WEB_FONT_SOURCES}
    DEPENDS quire_page_font ${QUIRE_WEB_FONT_SOURCES}
    COMMENT "Writing the web page's font of code page ${page} from the VGA console fonts")
  list(APPEND QUIRE_WEB_FONTS_PACKED ${font}.gz)
endforeach()
set(QUIRE_WEB_MODULE_PACKED ${QUIRE_WEB_WASM}.gz)
foreach(unpacked ${QUIRE_WEB_WASM} ${QUIRE_WEB_FONTS_PACKED})
  string(REGEX REPLACE "[.]gz$" "" unpacked ${unpacked})
  add_custom_command(
    OUTPUT ${unpacked}.gz
    COMMAND ${QUIRE_GZIP} -9 -n -c ${unpacked} > ${unpacked}.gz
    DEPENDS ${unpacked}
    COMMENT "Packing ${unpacked} for the web page")
endforeach()
add_custom_target(quire_web_module DEPENDS ${QUIRE_WEB_MODULE_PACKED} ${QUIRE_WEB_FONTS_PACKED} ${QUIRE_WEB_TABLES})

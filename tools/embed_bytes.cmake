# Writes the bytes of FILE as a C++ array behind a function that returns them:
#   cmake -DFILE=IN -DOUT=OUT.cpp -DHEADER=folder/name.h -DFUNCTION=name -DWHAT="..." -P embed_bytes.cmake
# for the built-in book that quire links in and the DOS reader that quire-bind carries.
file(READ ${FILE} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}
"// Made at build time from ${WHAT}.\n"
"#include \"${HEADER}\"\n\n"
"namespace quire {\n\n"
"namespace {\nconst uint8_t bytes[] = {\n${bytes}\n};\n}  // namespace\n\n"
"std::span<const uint8_t> ${FUNCTION}() { return bytes; }\n\n"
"}  // namespace quire\n")

# Writes the bytes of IMAGE as a C++ array that quire links in as its built-in book.
file(READ ${IMAGE} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}
"// Made at build time from the built-in book's image.\n"
"#include \"books/builtin_book.h\"\n\n"
"namespace quire {\n\n"
"namespace {\nconst uint8_t image[] = {\n${bytes}\n};\n}  // namespace\n\n"
"std::span<const uint8_t> builtin_book() { return image; }\n\n"
"}  // namespace quire\n")

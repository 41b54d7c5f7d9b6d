# Writes the bytes of IMAGE, the DOS reader's code region, as a C++ array for quire-bind.
file(READ ${IMAGE} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}
"// Made at build time from the DOS reader (platform/dos/).\n"
"#include \"bind/dos_reader.h\"\n\n"
"namespace quire {\n\n"
"namespace {\nconst uint8_t code[] = {\n${bytes}\n};\n}  // namespace\n\n"
"std::span<const uint8_t> dos_reader_code() { return code; }\n\n"
"}  // namespace quire\n")

# The DOS reader: the reader's core and dos/ compiled for 16-bit real mode with
# the host's g++ (-m16 makes code for a 386 or later running in real mode), linked where
# its parts run (dos.ld) and cut out as bare bytes, which quire-bind carries and puts in
# every --format exe book.
#
# In: QUIRE_READER_SOURCES (the reader's core, freestanding) and
# QUIRE_KEYS_SOURCES (the key names). Out: ${QUIRE_DOS_READER_CPP}, the
# reader's stub and its payload as C++ arrays, for quire-bind.

set(QUIRE_DOS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/dos)
# GCC's, whatever compiles the host's side (the fuzz build's clang links differently).
find_program(QUIRE_DOS_CXX NAMES g++ REQUIRED)
file(GLOB QUIRE_DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS ${QUIRE_DOS_DIR}/*.cpp ${QUIRE_DOS_DIR}/*.S)

# Small code first: the reader's bytes are room a book cannot have. Arguments go in
# registers and the stack keeps 4-byte alignment; every object is compiled here, so
# the calling convention is the program's own. Link-time optimisation takes out what
# the host's library boundaries kept. A DOS program holds one volume, so the reader
# leaves out what a book of several needs (QUIRE_ONE_VOLUME). Its key lists are ASCII (it
# refuses any other byte in them), so it leaves out the code pages' glyphs that a list's
# other characters are looked up in (QUIRE_ASCII_KEY_LISTS).
set(QUIRE_DOS_FLAGS -DQUIRE_ONE_VOLUME -DQUIRE_ASCII_KEY_LISTS -m16 -march=i386 -Os -mpreferred-stack-boundary=2 -mregparm=3 -flto -std=c++20 -ffreestanding -fno-exceptions -fno-rtti
  -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-unwind-tables -nostdlib -fno-pic
  -fno-stack-protector -fno-delete-null-pointer-checks -ffunction-sections -fdata-sections
  -Wall -Wextra -Wno-array-bounds -Wno-stringop-overflow ${QUIRE_WERROR_FLAGS}
  -DQUIRE_NO_FIELD_NAMES -I${CMAKE_CURRENT_SOURCE_DIR})
set(QUIRE_DOS_OBJ_DIR ${CMAKE_CURRENT_BINARY_DIR}/dos)
set(QUIRE_DOS_OBJECTS)
foreach(src ${QUIRE_READER_SOURCES} ${QUIRE_KEYS_SOURCES} ${QUIRE_DOS_PLATFORM_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
  string(REGEX REPLACE "[/.]" "_" name ${rel})
  set(obj ${QUIRE_DOS_OBJ_DIR}/${name}.o)
  add_custom_command(
    OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIRE_DOS_OBJ_DIR}
    COMMAND ${QUIRE_DOS_CXX} ${QUIRE_DOS_FLAGS} -MD -MF ${obj}.d -c ${src} -o ${obj}
    DEPENDS ${src}
    DEPFILE ${obj}.d
    COMMENT "Compiling ${rel} for DOS"
    VERBATIM)
  list(APPEND QUIRE_DOS_OBJECTS ${obj})
endforeach()

# The stack's reserve, from the one place that states it: the constants end below it.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/image/dos_segment.h QUIRE_DOS_STACK_LINE REGEX "dos_stack_bytes = ")
string(REGEX MATCH "= (0x[0-9A-Fa-f]+)" QUIRE_DOS_STACK_BYTES "${QUIRE_DOS_STACK_LINE}")
math(EXPR QUIRE_DOS_STACK_FLOOR "0x10000 - ${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/image/dos_segment.h)

# The stub goes into every book's code region; the constants and the code (the payload)
# behind the image, each padded to whole paragraphs.
set(QUIRE_DOS_ELF ${QUIRE_DOS_OBJ_DIR}/dos_reader.elf)
set(QUIRE_DOS_STUB_BIN ${QUIRE_DOS_OBJ_DIR}/dos_stub.bin)
set(QUIRE_DOS_PAYLOAD_BIN ${QUIRE_DOS_OBJ_DIR}/dos_payload.bin)
add_custom_command(
  OUTPUT ${QUIRE_DOS_STUB_BIN} ${QUIRE_DOS_PAYLOAD_BIN}
  COMMAND ${QUIRE_DOS_CXX} ${QUIRE_DOS_FLAGS} -static -Wl,-m,elf_i386 -Wl,-T,${QUIRE_DOS_DIR}/dos.ld
          -Wl,--defsym=dos_stack_floor=${QUIRE_DOS_STACK_FLOOR} -Wl,--no-check-sections
          -Wl,-z,noexecstack -Wl,--build-id=none -Wl,--no-warn-rwx-segments -Wl,--gc-sections
          -Wl,-Map,${QUIRE_DOS_OBJ_DIR}/dos_reader.map -o ${QUIRE_DOS_ELF} ${QUIRE_DOS_OBJECTS}
  COMMAND objcopy -O binary -j .stub ${QUIRE_DOS_ELF} ${QUIRE_DOS_STUB_BIN}
  COMMAND objcopy -O binary -j .rodata -j .text ${QUIRE_DOS_ELF} ${QUIRE_DOS_PAYLOAD_BIN}
  DEPENDS ${QUIRE_DOS_OBJECTS} ${QUIRE_DOS_DIR}/dos.ld
  COMMENT "Linking the DOS reader"
  VERBATIM)

set(QUIRE_DOS_READER_CPP ${CMAKE_CURRENT_BINARY_DIR}/dos_reader_code.cpp ${CMAKE_CURRENT_BINARY_DIR}/dos_reader_payload.cpp)
quire_embed_bytes(${CMAKE_CURRENT_BINARY_DIR}/dos_reader_code.cpp ${QUIRE_DOS_STUB_BIN} bind/images/dos_reader.h dos_reader_code
                  "the DOS reader's start-up stub, dos/")
quire_embed_bytes(${CMAKE_CURRENT_BINARY_DIR}/dos_reader_payload.cpp ${QUIRE_DOS_PAYLOAD_BIN} bind/images/dos_reader.h
                  dos_reader_payload "the DOS reader's constants and code, dos/")

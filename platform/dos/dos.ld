/* The DOS reader's code region: it begins right behind the configuration block, at
   image offset 0x02F1, which DOS loads at 0x100 + 0x02F1 of the program's segment. Code
   and constant data only: the reader keeps every byte it changes on the stack or in the
   book's own configuration block, so nothing has to lie past the book. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)
SECTIONS {
  .text 0x3F1 : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) *(.got*) *(.init_array*) *(.fini_array*) *(.ctors*) *(.dtors*) }
  .bss : { *(.bss .bss.*) *(COMMON) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
ASSERT(SIZEOF(.data) == 0, "the DOS reader has writable or start-up data: it would lie past the book")
ASSERT(SIZEOF(.bss) == 0, "the DOS reader has zeroed data: it would lie past the book")

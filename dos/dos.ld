/* The DOS reader in three parts, each linked where it runs:
   - the start-up stub, in the book's code region right behind the configuration block
     (image offset 0x02F1, which DOS loads at 0x100 + 0x02F1 of the program's segment);
   - the constants, in the program's segment right below the stack, so that the book
     may take everything beneath them (dos_stack_floor comes from the build);
   - the code, at offset 0 of a segment of its own above the save area.
   quire-bind puts the stub in the image and the constants and the code behind it, where
   DOS loads them with the image; the stub moves them to their places. Code and constants
   only: the reader keeps every byte it changes on the stack, in the book's configuration
   block or in far memory, so there is nothing to clear or copy besides. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)
SECTIONS {
  .stub 0x3F1 : AT(0x3F1) { *(.text.stub) }
  .rodata (dos_stack_floor - SIZEOF(.rodata)) & ~63 : AT(0x10000) { *(.rodata .rodata.*) . = ALIGN(16); }
  .text 0 : AT(LOADADDR(.rodata) + SIZEOF(.rodata)) { *(.text.start) *(.text .text.*) . = ALIGN(16); }
  .data : AT(0x30000) { *(.data .data.*) *(.got*) *(.init_array*) *(.fini_array*) *(.ctors*) *(.dtors*) }
  .bss : { *(.bss .bss.*) *(COMMON) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
dos_constants_at = ADDR(.rodata);
dos_constants_bytes = SIZEOF(.rodata);
dos_constants_paragraphs = SIZEOF(.rodata) / 16;
dos_constants_last = ADDR(.rodata) + SIZEOF(.rodata) - 1;
dos_code_bytes = SIZEOF(.text);
ASSERT(ADDR(.rodata) + SIZEOF(.rodata) <= dos_stack_floor, "the DOS reader's constants reach into its stack")
ASSERT(SIZEOF(.data) == 0, "the DOS reader has writable or start-up data: nothing would copy it")
ASSERT(SIZEOF(.bss) == 0, "the DOS reader has zeroed data: nothing would clear it")

# The DOS reader's entry. DOS loads the image at 0x100 of the program segment prefix's
# segment with CS = DS = ES = that segment, and behind the image, from the next
# paragraph on, the reader's constants and then its code (quire-bind puts them there).
# The header gives the stub a small stack of its own above everything the program
# uses, since the constants and the code may lie where the reader's stack will be. The
# image's first jump leads here, to the first byte of the code region.
#
# What follows the first jump is read by quire-bind: a mark that names this code, the
# image's size, which it fills in when it lays out a book, and where the parts go.
  .section .text.stub,"ax"
  .globl _start
  .globl dos_image_size
  .globl dos_page_font
  .code16
# The code's segment, in paragraphs above the program's own: past the save area and the
# copy of the text screen (dos_shown_distance + 4,000 bytes, image/dos_segment.h).
  .set dos_code_distance, 0x11F4
  .set dos_start_stack, 256
_start:
  jmp 1f
  .ascii "quire DOS reader"
dos_image_size:
  .word 0
  .word dos_constants_at
  .word dos_constants_bytes
  .word dos_code_bytes
  .word dos_code_distance
  .word dos_start_stack
# Where the image holds its code page's glyphs of 0x80-0xFF (8x16, 2,048 bytes), which
# quire-bind fills in for a book in another page than 437; 0: the adapter's own font.
dos_page_font:
  .word 0
1:
  # A 386 first, in instructions an 8086 runs too: the 8086 keeps the top four bits of
  # FLAGS set, the 286 in real mode keeps them clear; a 386 lets them change. The
  # flags are put back as they were.
  pushf
  pushf
  popw %ax
  andw $0x0FFF, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  andw $0xF000, %ax
  cmpw $0xF000, %ax
  je no_386
  orw $0x7000, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  testw $0x7000, %ax
  jz no_386
  popf

  # The constants lie from the paragraph behind the image on, the code behind them.
  # Both move up, so each is copied from its end down.
  movw dos_image_size, %ax
  addw $15, %ax
  shrw $4, %ax
  movw %ds, %bx
  addw %bx, %ax
  addw $0x10, %ax
  movw %ax, %dx
  addw $dos_constants_paragraphs, %ax
  movw %ax, %ds
  addw $dos_code_distance, %bx
  movw %bx, %es
  movw $dos_code_bytes, %cx
  movw %cx, %si
  decw %si
  movw %si, %di
  std
  rep movsb
  movw %dx, %ds
  movw %cs, %ax
  movw %ax, %es
  movw $dos_constants_bytes, %cx
  movw %cx, %si
  decw %si
  movw $dos_constants_last, %di
  rep movsb
  cld
  movw %ax, %ds
  pushw %bx
  pushw $dos_code_entry
  lret

no_386:
  popf
  movb $0x09, %ah
  movw $needs_386, %dx
  int $0x21
  movw $0x4C01, %ax
  int $0x21
needs_386:
  .ascii "This book needs a 386 or later.\r\n$"

# The code's own segment: the stack moves to the top of the program's segment, and the
# code the compiler made for 16-bit mode, which uses 32-bit registers for addresses,
# finds the stack pointer's top half clear.
  .section .text.start,"ax"
dos_code_entry:
  movw %ds, %ax
  cli
  movw %ax, %ss
  movw $0xFFFE, %sp
  sti
  .code16gcc
  movzwl %sp, %esp
  cld
  calll dos_main
  # dos_main ends the program itself.
2:
  hlt
  jmp 2b

# The DOS reader's entry. DOS loads the image at 0x100 of the program segment prefix's
# segment with CS = DS = ES = SS = that segment and SP = 0xFFFE (the header asks so); the
# image's first jump leads here, to the first byte of the code region.
#
# The code the compiler makes for 16-bit mode uses 32-bit registers for addresses, so the
# stack pointer's top half is cleared before the first call. What follows the jump is
# read by quire-bind: a mark that names this code, and the image's size, which it fills
# in when it lays out a book.
  .section .text.start,"ax"
  .globl _start
  .globl dos_image_size
  .code16
_start:
  jmp 1f
  .ascii "quire DOS reader"
dos_image_size:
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

  .code16gcc
  movzwl %sp, %esp
  cld
  calll dos_main
  # dos_main ends the program itself.
2:
  hlt
  jmp 2b

  .code16
no_386:
  movb $0x09, %ah
  movw $needs_386, %dx
  int $0x21
  movw $0x4C01, %ax
  int $0x21
needs_386:
  .ascii "This book needs a 386 or later.\r\n$"

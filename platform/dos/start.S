# The DOS reader's entry. DOS loads the image at 0x100 of the program segment prefix's
# segment with CS = DS = ES = SS = that segment and SP = 0xFFFE (the header asks so); the
# image's first jump leads here, to the first byte of the code region.
#
# The code the compiler makes for 16-bit mode uses 32-bit registers for addresses, so the
# stack pointer's top half is cleared before the first call. What follows the jump is
# read by quire-bind: a mark that names this code, and the image's size, which it fills
# in when it lays out a book.
  .code16gcc
  .section .text.start,"ax"
  .globl _start
  .globl dos_image_size
_start:
  jmp 1f
  .ascii "quire DOS reader"
dos_image_size:
  .word 0
1:
  movzwl %sp, %esp
  cld
  calll dos_main
  # dos_main ends the program itself.
2:
  hlt
  jmp 2b

#!/usr/bin/env bash
# The DOS program's figures: the reader's code and constants, its largest functions, the
# stack's reserve and the deepest use the DOS table measured (when its tests are built),
# the room it leaves a book, and the cost of one Down at the end of the longest chapter
# that fits beside it:
#   - on the host, the reader's instructions per Down under callgrind (the scripted
#     console: the core's work alone), and
#   - under DOSBox, the emulated instructions per Down of the DOS program itself (its
#     console copying the changed cells to video memory included), from the BIOS clock
#     at a fixed number of instructions per millisecond.
#   bash tests/bench/dos_size.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${bench_packages[@]}" dosbox
build=${1:-$root/build}
cmake --build "$build" --target quire quire-bind >/dev/null
bind=$build/quire-bind quire=$build/quire
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/c"

elf=$build/dos/dos_reader.elf
section() { size -A "$elf" | awk -v s="$1" '$1 == s { print $2 }'; }
code=$(section .text) constants=$(section .rodata) stub=$(section .stub)
"$bind" build "$root/books/guide.qbook" --format exe -o "$tmp/c/GUIDE.EXE"
room_line=$("$bind" info "$tmp/c/GUIDE.EXE" | grep '^DOS program:')
room=$(sed -E 's/.* of the ([0-9]+) they leave it.*/\1/' <<<"$room_line")
stack=$(sed -E 's/.* its stack ([0-9]+) beside.*/\1/' <<<"$room_line")
deepest="(build the tests: $build/tests/quire_dos_tests)"
if [[ -x $build/tests/quire_dos_tests ]]; then
  deepest=$("$build/tests/quire_dos_tests" 2>/dev/null | awk '/ stack [0-9]+ bytes$/ { if ($(NF - 1) > m) m = $(NF - 1) } END { print m " bytes" }')
fi

# The longest chapter that fits: lines of 71 characters, as many as the room holds.
lines=$(((room - 40) / 72))
{
  printf '@title  Longest \n@chapter The longest chapter\n'
  for ((k = 0; k < lines; k++)); do printf 'Line %5d of the longest chapter that fits beside the DOS reader......\n' "$k"; done
} >"$tmp/long.qbook"
"$bind" build "$tmp/long.qbook" --format exe -o "$tmp/c/LONG.EXE"
book=$("$bind" info "$tmp/c/LONG.EXE" | sed -nE 's/^Image: ([0-9]+) bytes.*/\1/p')

n=20 k=200
callgrind() {
  valgrind -q --tool=callgrind --callgrind-out-file="$1" "${@:2}" >/dev/null 2>&1
  awk '/^summary:/ { print $2 }' "$1"
}
up="End,Up*$((n + k + 10)),"
a=$(callgrind "$tmp/cg.a" "$quire" --book "$tmp/c/LONG.EXE" --keys "${up}Down*$n")
b=$(callgrind "$tmp/cg.b" "$quire" --book "$tmp/c/LONG.EXE" --keys "${up}Down*$((n + k))")
host=$(((b - a) / k))

# A tiny DOS program that prints the BIOS clock (ticks since midnight, 18.2 a second).
cat >"$tmp/ticks.s" <<'ASM'
  .code16
  .globl _start
_start:
  movw $0x40, %ax
  movw %ax, %es
  movl %es:0x6C, %ebx
  movw $8, %cx
1:
  roll $4, %ebx
  movb %bl, %dl
  andb $0x0F, %dl
  addb $0x30, %dl
  cmpb $0x39, %dl
  jbe 2f
  addb $7, %dl
2:
  movb $2, %ah
  int $0x21
  loop 1b
  movw $0x4C00, %ax
  int $0x21
ASM
as --32 -o "$tmp/ticks.o" "$tmp/ticks.s"
ld -m elf_i386 -Ttext 0x100 --oformat binary -o "$tmp/c/TICKS.COM" "$tmp/ticks.o"

cycles=20000 downs=5000
printf '%s' "${up}Down*$n" >"$tmp/c/KA.TXT"
printf '%s' "${up}Down*$((n + downs))" >"$tmp/c/KB.TXT"
cat >"$tmp/dosbox.conf" <<CONF
[sdl]
output=surface
[mixer]
nosound=true
[cpu]
core=normal
cycles=fixed $cycles
[autoexec]
mount c $tmp/c
c:
set QUIRE_DUMP=D.BIN
set QUIRE_KEYS=@KA.TXT
TICKS > TA0.TXT
LONG.EXE
TICKS > TA1.TXT
set QUIRE_KEYS=@KB.TXT
TICKS > TB0.TXT
LONG.EXE
TICKS > TB1.TXT
exit
CONF
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 dosbox -conf "$tmp/dosbox.conf" -noconsole >/dev/null 2>&1
ticks() { echo $((16#$(tr -d '\r\n' <"$tmp/c/$1.TXT"))); }
run_a=$(($(ticks TA1) - $(ticks TA0)))
run_b=$(($(ticks TB1) - $(ticks TB0)))
# One tick is 65536 / 1193182 s; DOSBox runs `cycles` instructions per millisecond.
dos=$(awk -v a="$run_a" -v b="$run_b" -v c="$cycles" -v d="$downs" \
  'BEGIN { printf "%d", (b - a) * 65536 / 1193182 * 1000 * c / d }')

printf '%-52s %s\n' "the DOS reader's code (a segment of its own)" "$code bytes"
printf '%-52s %s\n' "its constants (below the stack)" "$constants bytes"
printf '%-52s %s\n' "code and constants" "$((code + constants)) bytes"
printf '%-52s %s\n' "its start-up stub (the book's code region)" "$stub bytes"
printf '%-52s %s\n' "the stack it keeps below the segment's top" "$stack bytes"
printf '%-52s %s\n' "the deepest use the DOS table measured" "$deepest"
printf '%-52s %s\n' "room left for a book (64 KiB - 256 - 753 - stub - constants - stack)" "$room bytes"
printf '%-52s %s\n' "the longest chapter that fits: lines, image" "$lines lines, $book bytes"
printf '%-52s %s\n' "Down at its end, host reader (callgrind)" "$host instructions"
printf '%-52s %s\n' "Down at its end, DOS program (DOSBox, +-1 tick)" "$dos instructions ($((run_b - run_a)) ticks for $downs)"
echo
echo "the largest functions and tables (bytes, from the reader's symbols):"
nm -S --size-sort -C "$elf" | awk '$3 ~ /^[tTrR]$/' | tail -15 | tac |
  while read -r _ size _ name; do printf '  %6d  %s\n' "$((16#$size))" "${name:0:100}"; done

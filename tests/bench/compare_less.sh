#!/usr/bin/env bash
# quire beside less on the same text in the same 80x25 pseudo-terminal (TERM=xterm-256color,
# LANG=C.UTF-8): bytes written to the terminal at start-up and per key (on a long chapter
# of words and on the GPL-3 text as one chapter), the time to the first full screen, the
# time from the quitting key (Esc, q) to the end, CPU instructions per Down (callgrind)
# at the start and at the end of the chapter, and peak memory. Prints one table.
#   bash tests/bench/compare_less.sh [BUILD_DIR]     (default: build; RUNS=N timing runs, default 9)
#
# The text is one chapter of about 60 KB: as long as a chapter can be (scan_limit is a
# 16-bit word), so that Down near its end shows the cost of finding the first line by
# scanning from the chapter's start. less reads the same lines from a plain file.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${bench_packages[@]}"
build=${1:-$root/build}
runs=${RUNS:-9}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target pty_meter quire quire-bind >/dev/null
build=$(cd "$build" && pwd)
meter=$build/tests/bench/pty_meter
quire=$build/quire
tmp=$(mktemp -d)
# Measured runs keep no reading state of the user's.
export QUIRE_STATE=off
trap 'rm -rf "$tmp"' EXIT

# Lines of about 60 characters of words, single blanks only, so that the stored chapter
# and the text file have the same bytes (a NUL where the file has a newline).
awk 'BEGIN { srand(7)
  n = split("the a book chapter screen reader line page frame index key cursor terminal " \
            "quire text scroll colour glyph border bar subject prints keeps shows moves reads " \
            "writes every one each blue grey white brown ends starts", w, " ")
  for (total = 0; total < 60000; total += length(s) + 1) {
    s = sprintf("%04d", ++i); while (length(s) < 60) s = s " " w[int(rand() * n) + 1]; print s } }' \
  >"$tmp/text.txt"
{ printf '@title  Bench \n@display_flags 0\n@chapter One long chapter\n'; cat "$tmp/text.txt"; } >"$tmp/book.qbook"
"$build/quire-bind" build "$tmp/book.qbook" -o "$tmp/book.img" --format image
scan_limit=$(od -An -tu2 -j $((0x3A)) -N2 "$tmp/book.img" | tr -d ' ')
lines=$(wc -l <"$tmp/text.txt")

quire_cmd=("$quire" --book "$tmp/book.img" 1)
less_cmd=(less "$tmp/text.txt")
export LESSHISTFILE=- LESS=  # less as it comes, keeping no history
# The keys as an xterm in application cursor mode sends them (both programs ask for it).
keys=(--key 'Down=\eOB' --key 'Up=\eOA' --key 'PgDn=\e[6~' --key 'PgUp=\e[5~' --key 'Home=\eOH' --key 'End=\eOF')

# measure NAME FILE: the value of one "name value" line of pty_meter's output.
measure() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Bytes and memory: one run each (the bytes do not vary); times: the median of RUNS.
"$meter" "${keys[@]}" --press 'Down*20' --press 'PgDn*10' --press Home --press 'PgDn*5' --press Home \
  --quit '\e' -- "${quire_cmd[@]}" >"$tmp/quire.bytes"
"$meter" "${keys[@]}" --press 'Down*20' --press 'PgDn*10' --press Home --press 'PgDn*5' --press Home \
  --quit 'q' -- "${less_cmd[@]}" >"$tmp/less.bytes"
# The GPL-3 text as one chapter, as quire-bind makes it (frame, status and marks shown).
gpl=/usr/share/common-licenses/GPL-3
"$build/quire-bind" build "$gpl" -o "$tmp/gpl.img" --format image
gpl_presses=(--press 'Down*20' --press 'Up*20' --press 'PgDn*10' --press 'PgUp*10')
"$meter" "${keys[@]}" "${gpl_presses[@]}" --quit '\e' -- "$quire" --book "$tmp/gpl.img" 1 >"$tmp/gpl.quire"
"$meter" "${keys[@]}" "${gpl_presses[@]}" --quit 'q' -- less "$gpl" >"$tmp/gpl.less"
for _ in $(seq "$runs"); do
  "$meter" --quiet-ms 100 --quit '\e' -- "${quire_cmd[@]}" >>"$tmp/quire.times"
  "$meter" --quiet-ms 100 --quit 'q' -- "${less_cmd[@]}" >>"$tmp/less.times"
done
time_of() { grep "^$1 " "$2" | awk '{ print $2 }' | median; }

# Instructions per Down: N Downs against N+K, the difference over K; at the start of the
# chapter, and at its end (End, then back up past the Downs to come). quire's reader
# alone through --keys, then both programs whole in the pseudo-terminal (quire's
# terminal console included).
n=100 k=50
callgrind() {  # OUT COMMAND...: the program's instruction count
  local out=$1
  shift
  valgrind -q --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
  awk '/^summary:/ { print $2 }' "$out"
}
reader_per_down() {  # KEYS-BEFORE: instructions per Down after those keys
  local a b
  a=$(callgrind "$tmp/cg.a" "$quire" --book "$tmp/book.img" --keys "$1Down*$n" 1)
  b=$(callgrind "$tmp/cg.b" "$quire" --book "$tmp/book.img" --keys "$1Down*$((n + k))" 1)
  echo $(((b - a) / k))
}
reader_start=$(reader_per_down "")
reader_end=$(reader_per_down "End,Up*$((n + k + 10)),")
pty_n=10 pty_k=30
in_pty() {  # OUT QUIT DOWNS BEFORE COMMAND...: instructions of the whole program under the meter
  local out=$1 quit=$2 downs=$3 before=$4
  shift 4
  local presses=()
  [ "$before" = end ] && presses=(--press End --press "Up*$((pty_n + pty_k + 5))")
  "$meter" --quiet-ms 300 "${keys[@]}" "${presses[@]}" --press "Down*$downs" --quit "$quit" -- \
    valgrind -q --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null
  awk '/^summary:/ { print $2 }' "$out"
}
pty_per_down() {  # QUIT START|END COMMAND...
  local quit=$1 where=$2 a b
  shift 2
  a=$(in_pty "$tmp/p.a" "$quit" $pty_n "$where" "$@")
  b=$(in_pty "$tmp/p.b" "$quit" $((pty_n + pty_k)) "$where" "$@")
  echo $(((b - a) / pty_k))
}
quire_start=$(pty_per_down '\e' start "${quire_cmd[@]}")
quire_end=$(pty_per_down '\e' end "${quire_cmd[@]}")
less_start=$(pty_per_down 'q' start "${less_cmd[@]}")
less_end=$(pty_per_down 'q' end "${less_cmd[@]}")

echo "quire $("$quire" --version | awk '{ print $2 }') beside $(less --version | head -1)"
echo "one chapter of $lines lines, $(wc -c <"$tmp/text.txt") bytes (scan_limit $scan_limit); 80x25, TERM=xterm-256color"
echo
row() { printf '%-46s %12s %12s\n' "$@"; }
row "measure" "quire" "less"
row "bytes to the terminal at start-up" "$(measure startup_bytes "$tmp/quire.bytes")" "$(measure startup_bytes "$tmp/less.bytes")"
row "bytes per Down (20 from the top)" "$(measure Down_bytes_per_key "$tmp/quire.bytes")" "$(measure Down_bytes_per_key "$tmp/less.bytes")"
row "bytes per PgDn (15)" "$(measure PgDn_bytes_per_key "$tmp/quire.bytes")" "$(measure PgDn_bytes_per_key "$tmp/less.bytes")"
row "bytes per Home (2, each after PgDn)" "$(measure Home_bytes_per_key "$tmp/quire.bytes")" "$(measure Home_bytes_per_key "$tmp/less.bytes")"
row "ms from start to first full screen (median)" "$(time_of startup_ms "$tmp/quire.times")" "$(time_of startup_ms "$tmp/less.times")"
row "ms from quit key to exit, Esc / q (median)" "$(time_of quit_ms "$tmp/quire.times")" "$(time_of quit_ms "$tmp/less.times")"
row "instructions per Down, reader only, start" "$reader_start" "-"
row "instructions per Down, reader only, end" "$reader_end" "-"
row "instructions per Down, whole program, start" "$quire_start" "$less_start"
row "instructions per Down, whole program, end" "$quire_end" "$less_end"
row "peak memory, KiB" "$(measure peak_rss_kib "$tmp/quire.bytes")" "$(measure peak_rss_kib "$tmp/less.bytes")"
echo
echo "$(basename "$gpl") as one chapter ($(wc -l <"$gpl") lines): bytes to the terminal"
row "start-up" "$(measure startup_bytes "$tmp/gpl.quire")" "$(measure startup_bytes "$tmp/gpl.less")"
for key in Down Up PgDn PgUp; do
  row "per $key" "$(measure ${key}_bytes_per_key "$tmp/gpl.quire")" "$(measure ${key}_bytes_per_key "$tmp/gpl.less")"
done

#!/usr/bin/env bash
# quire FILE beside less FILE on a long Markdown document (nodejs's fs.md, 262 KB, or one
# of that size made here when this machine lacks it), in the same 80x25 pseudo-terminal
# (TERM=xterm-256color, LANG=C.UTF-8): the time from start to the first full screen, with
# quire making the book in memory, and the peak memory. Beside them, quire on the first
# volume already bound, to show what the making costs. Prints one table.
#   bash tests/bench/open_document.sh [BUILD_DIR]     (default: build; RUNS=N timing runs, default 15)
set -euo pipefail
RUNS_DEFAULT=15
. "$(dirname "$0")/pty_bench.sh"

doc=/usr/share/doc/nodejs/api/fs.md
if [ ! -f "$doc" ]; then
  doc=$tmp/fs.md
  awk 'BEGIN { print "# Long document\n"
    for (s = 1; total < 262000; ++s) {
      line = sprintf("## Section %d\n", s); printf "%s\n", line; total += length(line) + 1
      for (p = 1; p <= 12; ++p) {
        line = sprintf("Paragraph %d of section %d says what every paragraph here says.", p, s)
        printf "%s\n\n", line; total += length(line) + 2 } } }' >"$doc"
fi
"$build/quire-bind" build "$doc" --split -o "$tmp/fs.book" 2>/dev/null
volumes=$(ls "$tmp"/fs-*.book | wc -l)

export LESSHISTFILE=- LESS=  # less as it comes, keeping no history
measure() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for _ in $(seq "$runs"); do
  "$meter" --quiet-ms 100 --quit '\e' -- "$quire" "$doc" >>"$tmp/quire.runs" 2>/dev/null
  "$meter" --quiet-ms 100 --quit '\e' -- "$quire" --book "$tmp/fs-1.book" >>"$tmp/bound.runs"
  "$meter" --quiet-ms 100 --quit 'q' -- less "$doc" >>"$tmp/less.runs"
done
time_of() { grep "^first_screen_ms " "$1" | awk '{ print $2 }' | median; }
peak_of() { grep "^peak_rss_kib " "$1" | awk '{ print $2 }' | sort -n | tail -1; }

echo "quire $("$quire" --version | awk '{ print $2 }') beside $(less --version | head -1)"
echo "$doc: $(wc -c <"$doc") bytes, $(wc -l <"$doc") lines, $volumes volumes; 80x25, TERM=xterm-256color; $runs runs"
echo
row() { printf '%-44s %12s %14s %12s\n' "$@"; }
row "measure" "quire FILE" "quire volume 1" "less FILE"
row "ms from start to first full screen (median)" "$(time_of "$tmp/quire.runs")" "$(time_of "$tmp/bound.runs")" "$(time_of "$tmp/less.runs")"
row "peak memory, KiB (largest run)" "$(peak_of "$tmp/quire.runs")" "$(peak_of "$tmp/bound.runs")" "$(peak_of "$tmp/less.runs")"

#!/usr/bin/env bash
# What one word of another script costs a document: a 100 KB text and a 100 KB Markdown
# document, alone and with one Han or one Cyrillic word at their start, each made into a
# book by quire-bind build and opened by quire (its first screen under --keys, the book
# made in memory). Prints the median time of each and its difference from the document
# without the word, which should be a few milliseconds at most.
#   bash tests/bench/script_cost.sh [BUILD_DIR]     (default: build; RUNS=N, default 21)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-21}
[ -f "$build/build.ninja" ] && cmake --build "$build" --target quire quire-bind >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUIRE_STATE=off

# Sentences of plain words to 100 KB, the same for every variant.
awk 'BEGIN { split("tea leaf water green black cup pot steep brew morning", w, " "); srand(1)
  while (total < 100000) { line = ""; for (k = 0; k < 12; ++k) line = line w[int(rand() * 10) + 1] " "
    print line "."; total += length(line) + 2 } }' >"$tmp/body"
for kind in txt md; do
  cp "$tmp/body" "$tmp/plain.$kind"
  { printf '\xe4\xb8\xad\xe6\x96\x87 '; cat "$tmp/body"; } >"$tmp/han.$kind"              # 中文
  { printf '\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0 '; cat "$tmp/body"; } >"$tmp/cyrillic.$kind"  # Москва
done

ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N); echo $(((t1 - t0) / 1000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }
for _ in $(seq "$runs"); do
  for kind in txt md; do
    for doc in plain han cyrillic; do
      ms "$build/quire-bind" build "$tmp/$doc.$kind" --split -o "$tmp/out.book" >>"$tmp/bind.$doc.$kind"
      ms "$build/quire" --keys Esc "$tmp/$doc.$kind" >>"$tmp/open.$doc.$kind"
    done
  done
done

echo "$build; 100 KB documents; median of $runs runs, ms"
printf '%-28s %10s %18s %18s\n' "" plain "+ Han" "+ Cyrillic"
for what in bind open; do
  for kind in txt md; do
    p=$(median <"$tmp/$what.plain.$kind"); h=$(median <"$tmp/$what.han.$kind"); c=$(median <"$tmp/$what.cyrillic.$kind")
    label=$([ $what = bind ] && echo "quire-bind build" || echo "quire --keys Esc")
    printf '%-28s %10s %18s %18s\n' "$label, .$kind" "$p" "$h ($(awk -v a="$h" -v b="$p" 'BEGIN { printf "%+.1f", a - b }'))" \
      "$c ($(awk -v a="$c" -v b="$p" 'BEGIN { printf "%+.1f", a - b }'))"
  done
done

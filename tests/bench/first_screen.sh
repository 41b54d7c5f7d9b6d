#!/usr/bin/env bash
# quire FILE beside less FILE on generated documents of 10 KB, 1 MB, 30 MB and 300 MB,
# plain text and Markdown, in the same 80x25 pseudo-terminal (TERM=xterm-256color,
# LANG=C.UTF-8): the time from start to the first full screen of each (median of the
# runs), their ratio, and quire's peak memory (largest run), both when it is left at its
# first screen and for the whole document read (End under --keys), beside the most its
# built volumes can hold (64 KiB each). Prints one table, and after it the reading's own
# figures (quire-bind beside cmark-gfm, text in MB/s, the cost of a word of another
# script).
#   bash tests/bench/first_screen.sh [BUILD_DIR]
#     RUNS=N    timing runs per document (default 5; the 300 MB ones run once)
#     SIZES="10000 1000000 ..."   the documents' sizes in bytes
#     KINDS="txt md"              the kinds
#     ROAD=0                      without the reading's own figures at the end
set -euo pipefail
RUNS_DEFAULT=5
. "$(dirname "$0")/pty_bench.sh"
. "$root/tests/bench/bench_documents.sh"
sizes=${SIZES:-10000 1000000 30000000 300000000}
kinds=${KINDS:-txt md}


export LESSHISTFILE=- LESS=  # less as it comes, keeping no history
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
time_of() { grep "^first_screen_ms " "$1" | awk '{ print $2 }' | median; }
peak_of() { grep "^peak_rss_kib " "$1" | awk '{ print $2 }' | sort -n | tail -1; }
label() { awk -v b="$1" 'BEGIN { if (b >= 1e6) printf "%g MB", b / 1e6; else printf "%g KB", b / 1e3 }'; }

echo "quire $("$quire" --version | awk '{ print $2 }') beside $(less --version | head -1); 80x25, TERM=xterm-256color"
echo
row() { printf '%-16s %14s %8s %10s %10s %10s %14s\n' "$@"; }
row "document" "quire first ms" "less ms" "quire/less" "peak MiB" "whole MiB" "volumes MiB <="
for kind in $kinds; do
  for size in $sizes; do
    doc=$tmp/doc-$size.$kind
    generated_document "$kind" "$size" "$doc"
    n=$runs
    [ "$size" -ge 100000000 ] && n=1
    rm -f "$tmp/quire.runs" "$tmp/less.runs"
    for _ in $(seq "$n"); do
      "$meter" --quiet-ms 300 --quit '\e' -- "$quire" "$doc" >>"$tmp/quire.runs" 2>/dev/null
      "$meter" --quiet-ms 300 --quit 'q' -- less "$doc" >>"$tmp/less.runs"
    done
    # The peak of reading the whole document: End under --keys, which reads all of it
    # before the first key, as the terminal does behind its first screen.
    /usr/bin/time -o "$tmp/whole.run" -f "peak_rss_kib %M" "$quire" --keys End "$doc" >/dev/null 2>&1 || true
    # What the book holds: its volumes, each an image of at most 64 KiB (the count from
    # the first volume's title, "Title (1/N)").
    count=$("$quire" --keys '' "$doc" 2>/dev/null | head -1 | sed -n 's|.*(1/\([0-9]*\)).*|\1|p')
    volumes=$(awk -v n="${count:-1}" 'BEGIN { printf "%.1f", n * 64 / 1024 }')
    q=$(time_of "$tmp/quire.runs") l=$(time_of "$tmp/less.runs")
    row "$(label "$size") $kind" "$q" "$l" "$(awk -v q="$q" -v l="$l" 'BEGIN { printf "%.1fx", q / l }')" \
      "$(peak_of "$tmp/quire.runs" | awk '{ printf "%.1f", $1 / 1024 }')" \
      "$(peak_of "$tmp/whole.run" | awk '{ printf "%.1f", $1 / 1024 }')" "$volumes"
    rm -f "$doc"
  done
done

# Beside them, the reading's own figures: quire-bind's road against cmark-gfm -e table on
# 30 MB of Markdown, text in MB/s, and what one Han or Cyrillic word costs a document.
# ROAD=0 leaves them out.
if [ "${ROAD:-1}" = 1 ]; then
  echo
  road=$(MEMORY_MIB=1 RUNS=$runs bash "$root/tests/bench/document_speed.sh" "$build")
  printf '%s\n' "$road" | sed '/^$/q'
  RUNS=$((runs * 4 + 1)) bash "$root/tests/bench/script_cost.sh" "$build"
fi

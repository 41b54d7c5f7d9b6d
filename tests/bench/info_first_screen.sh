#!/usr/bin/env bash
# quire FILE beside info FILE on a 1 MB info manual (coreutils', gzipped, the largest one
# in one file that every Debian machine has), in the same 80x25 pseudo-terminal
# (TERM=xterm-256color, LANG=C.UTF-8): the time from start to the first full screen,
# quire making the book of every node in memory, and the peak memory. Beside them, quire
# on the tmux manual page from its source, which man formats first, beside man itself.
# Prints one table; a program this machine lacks is left out of it.
#   bash tests/bench/info_first_screen.sh [BUILD_DIR]     (default: build; RUNS=N timing runs, default 15)
set -euo pipefail
RUNS_DEFAULT=15
. "$(dirname "$0")/pty_bench.sh"

manual=/usr/share/info/coreutils.info.gz
page=/usr/share/man/man1/tmux.1.gz
[ -f "$manual" ] || { echo "$manual is not installed (coreutils' info manual)" >&2; exit 1; }
export INFOPATH=/nonexistent MANPAGER=less LESSHISTFILE=- LESS=
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for _ in $(seq "$runs"); do
  "$meter" --quiet-ms 100 --quit '\e' -- "$quire" "$manual" >>"$tmp/quire-info.runs" 2>/dev/null
  if command -v info >/dev/null; then
    "$meter" --quiet-ms 100 --quit 'q' -- info -f "$manual" >>"$tmp/info.runs" 2>/dev/null
  fi
  if [ -f "$page" ] && command -v man >/dev/null; then
    "$meter" --quiet-ms 100 --quit '\e' -- "$quire" "$page" >>"$tmp/quire-man.runs" 2>/dev/null
    "$meter" --quiet-ms 100 --quit 'q' -- man -l "$page" >>"$tmp/man.runs" 2>/dev/null
  fi
done
time_of() { [ -s "$1" ] && grep "^startup_ms " "$1" | awk '{ print $2 }' | median || echo "-"; }
peak_of() { [ -s "$1" ] && grep "^peak_rss_kib " "$1" | awk '{ print $2 }' | sort -n | tail -1 || echo "-"; }

echo "quire $("$quire" --version | awk '{ print $2 }') beside $(info --version 2>/dev/null | head -1 || echo "no info") and $(man --version 2>/dev/null || echo "no man")"
echo "$manual: $(zcat "$manual" | wc -c) bytes unpacked; $page: $(zcat "$page" | wc -c) bytes; 80x25, TERM=xterm-256color; $runs runs"
echo
row() { printf '%-44s %12s %12s %14s %12s\n' "$@"; }
row "measure" "quire info" "info -f" "quire tmux.1" "man -l"
row "ms from start to first full screen (median)" "$(time_of "$tmp/quire-info.runs")" "$(time_of "$tmp/info.runs")" \
  "$(time_of "$tmp/quire-man.runs")" "$(time_of "$tmp/man.runs")"
row "peak memory, KiB (largest run)" "$(peak_of "$tmp/quire-info.runs")" "$(peak_of "$tmp/info.runs")" \
  "$(peak_of "$tmp/quire-man.runs")" "$(peak_of "$tmp/man.runs")"

#!/usr/bin/env bash
# quire on a 1 MB HTML page and on the EPUB pandoc makes of it, in an 80x25
# pseudo-terminal (TERM=xterm-256color, LANG=C.UTF-8): the time from start to the first
# full screen, the book made in memory, and the peak memory; beside them the time
# `w3m -dump` and `lynx -dump` take to write the page's text, where they are installed.
# Prints one table.
#   bash tests/bench/open_ebook.sh [BUILD_DIR]     (default: build; RUNS=N timing runs, default 9)
set -euo pipefail
RUNS_DEFAULT=9
. "$(dirname "$0")/pty_bench.sh"
bash "$root/tools/install-deps.sh" "${ebook_bench_packages[@]}"

# Sections of paragraphs with emphasis and links, a list and a table in every tenth.
page=$tmp/page.html
awk 'BEGIN { print "<!DOCTYPE html>\n<html><head><title>A long page</title>"
  print "<style>p { margin: 1em }</style></head><body>\n<h1>A long page</h1>"
  for (s = 1; total < 1000000; ++s) {
    line = sprintf("<h2 id=\"s%d\">Section %d</h2>", s, s); print line; total += length(line) + 1
    for (p = 1; p <= 8; ++p) {
      line = sprintf("<p>Paragraph %d of section %d says, in <em>some</em> words and <b>a few</b> more, what every " \
                     "paragraph here says, with a <a href=\"https://example.org/%d/%d\">link</a> &amp; an entity.</p>", p, s, s, p)
      print line; total += length(line) + 1 }
    if (s % 10 == 0) {
      print "<ul><li>one item</li><li>another item</li><li>a third</li></ul>"
      print "<table><tr><th>Name</th><th>Value</th></tr><tr><td>first</td><td>1</td></tr><tr><td>second</td><td>2</td></tr></table>"
      total += 200 } }
  print "</body></html>" }' >"$page"
epub=$tmp/page.epub
pandoc "$page" -o "$epub"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
dump_ms() {  # the wall time of one run of the command, in ms
  local start end
  start=$(date +%s%N); "$@" >/dev/null 2>&1; end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
for _ in $(seq "$runs"); do
  "$meter" --quiet-ms 100 --quit '\e' -- "$quire" "$page" >>"$tmp/html.runs" 2>/dev/null
  "$meter" --quiet-ms 100 --quit '\e' -- "$quire" "$epub" >>"$tmp/epub.runs" 2>/dev/null
  if command -v w3m >/dev/null; then dump_ms w3m -dump -cols 80 "$page" >>"$tmp/w3m.runs"; fi
  if command -v lynx >/dev/null; then dump_ms lynx -dump -width=80 "$page" >>"$tmp/lynx.runs"; fi
done
time_of() { grep "^first_screen_ms " "$1" | awk '{ print $2 }' | median; }
peak_of() { grep "^peak_rss_kib " "$1" | awk '{ print $2 }' | sort -n | tail -1; }
or_none() { [ -s "$1" ] && median <"$1" || echo "-"; }

echo "quire $("$quire" --version | awk '{ print $2 }'); $page: $(wc -c <"$page") bytes; $epub: $(wc -c <"$epub") bytes"
echo "80x25, TERM=xterm-256color; $runs runs"
echo
row() { printf '%-44s %12s %12s %14s %14s\n' "$@"; }
row "measure" "quire HTML" "quire EPUB" "w3m -dump" "lynx -dump"
row "ms to first full screen (dump: to its end)" "$(time_of "$tmp/html.runs")" "$(time_of "$tmp/epub.runs")" \
  "$(or_none "$tmp/w3m.runs")" "$(or_none "$tmp/lynx.runs")"
row "peak memory, KiB (largest run)" "$(peak_of "$tmp/html.runs")" "$(peak_of "$tmp/epub.runs")" "-" "-"

#!/usr/bin/env bash
# Whether two quire-binds make the same books: every document below built by both, whole
# and with --split, and the books, the messages and the exit statuses compared byte for
# byte. For a change that is meant to make books faster or smaller, not different.
#   bash tools/same_books.sh BEFORE_QUIRE_BIND AFTER_QUIRE_BIND
#   (DOCS=N: how many documents of each kind under /usr/share/doc, default 150)
# The documents: the benchmarks' generated and concatenated ones, tests/documents, the
# project's own Markdown, the test fixtures, and Markdown, text, HTML, info manuals and
# manual pages from the system.
set -uo pipefail
before=${1:?usage: same_books.sh BEFORE_QUIRE_BIND AFTER_QUIRE_BIND}
after=${2:?usage: same_books.sh BEFORE_QUIRE_BIND AFTER_QUIRE_BIND}
before=$(realpath "$before") after=$(realpath "$after")
root=$(cd "$(dirname "$0")/.." && pwd)
docs=${DOCS:-150}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The benchmarks' documents, made as they make them.
. "$root/tests/bench/bench_documents.sh"
mkdir -p "$tmp/in"
generated_document md 1000000 "$tmp/in/generated.md"
generated_document txt 1000000 "$tmp/in/generated.txt"
real_documents
concatenated_document "$tmp/in/concatenated.md" 30000000 "${markdown[@]}"
concatenated_document "$tmp/in/concatenated.txt" 30000000 "${texts[@]}"
flood_document one-line.md 1048576 "$tmp/in/one-line.md"
flood_document capitals.txt 1048576 "$tmp/in/capitals.txt"

list=$tmp/list
{
  ls "$tmp"/in/*
  find "$root/tests/documents" "$root/tests/dos/fixtures" "$root/tests/fuzz/corpus" -type f 2>/dev/null | sort
  find "$root" -path "$root/build*" -prune -o -name '*.md' -print | sort
  printf '%s\n' "${markdown[@]}" | head -n "$docs"
  printf '%s\n' "${texts[@]}" | head -n "$docs"
  find /usr/share/doc -type f \( -name '*.html' -o -name '*.htm' \) 2>/dev/null | sort | head -n "$docs"
  find /usr/share/doc -type f -name '*.txt*' 2>/dev/null | sort | head -n "$docs"
  find /usr/share/info -type f -name '*.info*' 2>/dev/null | sort | head -n 40
  find /usr/share/man/man1 -type f 2>/dev/null | sort | head -n 40
} >"$list"

build() {  # BIND DOC OUT ARGS...: the book files, the messages and the status, in OUT/
  local bind=$1 doc=$2 out=$3; shift 3
  mkdir -p "$out"
  (cd "$out" && "$bind" build "$doc" -o book "$@" >stdout 2>stderr; echo $? >status)
  # The messages name the output files by the folder they were written in.
  sed -i "s|$out|OUT|g" "$out/stderr"
}
checked=0 differ=0
while read -r doc; do
  for split in "" --split; do
    build "$before" "$doc" "$tmp/a" $split
    build "$after" "$doc" "$tmp/b" $split
    checked=$((checked + 1))
    if ! diff -r -q "$tmp/a" "$tmp/b" >/dev/null; then
      differ=$((differ + 1))
      echo "differs: $doc $split"
      diff -r -q "$tmp/a" "$tmp/b" | head -3
    fi
    rm -rf "$tmp/a" "$tmp/b"
  done
done <"$list"
echo "$checked builds compared ($(wc -l <"$list") documents, whole and --split), $differ differ"
[ "$differ" -eq 0 ]

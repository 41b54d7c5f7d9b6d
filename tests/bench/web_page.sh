#!/usr/bin/env bash
# The exported web page: its size for the guide and for a book of about 60 KiB, and how
# long headless Chromium takes from loading it to the reader's first screen.
#   bash tests/bench/web_page.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# About 60 KiB of text: 66 chapters of 24 lines.
{
  echo "@title A book of sixty kilobytes"
  for c in $(seq 66); do
    echo "@chapter Chapter $c"
    for l in $(seq 24); do echo "Line $l of chapter $c, a little text."; done
  done
} >"$work/big.qbook"
"$build/quire-bind" build "$work/big.qbook" -o "$work/big.img" --format image
"$build/quire-bind" export "$build/guide.img" --as web -o "$work/guide.html"
"$build/quire-bind" export "$work/big.img" --as web -o "$work/big.html"

for book in guide big; do
  printf '%s: image %d bytes, page %d bytes\n' "$book" \
    "$(stat -c %s "$([ $book = guide ] && echo "$build/guide.img" || echo "$work/big.img")")" \
    "$(stat -c %s "$work/$book.html")"
done
printf 'of the page: module %d bytes, font %d bytes (both gzipped, before base64)\n' \
  "$(stat -c %s "$build/quire.wasm.gz")" "$(stat -c %s "$build/cp437-8x16.bin.gz")"
node "$root/tests/bench/web_first_screen.js" "$work/guide.html"
node "$root/tests/bench/web_first_screen.js" "$work/big.html"

#!/usr/bin/env bash
# Printing whole books to a file: quire's printout (time, and the screen cells that
# changed, which is what the terminal receives) beside cat writing the same bytes.
#   bash tests/bench/print_bench.sh [BUILD_DIR]     (default: build; RUNS=N for the cat loops)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-20}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp

cmake --build "$build" --target print_bench quire >/dev/null
"$build/tests/bench/print_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

time_loop() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$@"; done
  end=$(date +%s%N)
  echo "$(( (end - start) / runs / 1000 )) us per run"
}
for prn in "$tmp/builtin.prn" "$tmp/five.prn"; do
  echo "$(basename "$prn"): $(stat -c %s "$prn") bytes"
  printf '  cat FILE > COPY:              '
  time_loop sh -c "cat '$prn' > '$tmp/copy'"
  printf '  dd bs=1 (one write per byte): '
  time_loop sh -c "dd if='$prn' of='$tmp/copy' bs=1 status=none"
done

# The whole binary: P, C for all chapters, Enter, with the built-in book.
"$build/quire" --keys 'p,c,Enter' --lpt1 "$tmp/quire.prn" >/dev/null
if cmp -s "$tmp/quire.prn" "$tmp/builtin.prn"; then
  printf 'quire --keys p,c,Enter --lpt1 FILE (whole run): '
  time_loop sh -c "rm -f '$tmp/q.prn'; '$build/quire' --keys 'p,c,Enter' --lpt1 '$tmp/q.prn' >/dev/null"
else
  echo "quire --keys p,c,Enter did not print the book: the views do not open the dialog in this build"
fi

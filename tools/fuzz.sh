#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 10) on its
# corpus; new inputs go to a scratch folder, so the repository's corpus only grows by
# hand (a crash found becomes a regression input in tests/fuzz/corpus/TARGET/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
# QUIRE_WERROR=ON in the environment fails the build on a warning, as tools/test.sh asks.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DQUIRE_FUZZ=ON \
  -DQUIRE_BENCHMARKS=OFF -DQUIRE_WERROR="${QUIRE_WERROR:-OFF}" >/dev/null
cmake --build "$root/build-fuzz" --target fuzzers
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "$root"/build-fuzz/tests/fuzz/fuzz_*; do
  name=$(basename "$target")
  mkdir -p "$scratch/$name" "$root/tests/fuzz/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/$name-" \
    "$scratch/$name" "$root/tests/fuzz/corpus/$name" 2>"$scratch/$name.log" || {
      tail -40 "$scratch/$name.log"; echo "fuzz target $name failed" >&2; exit 1; }
  grep -E "stat::number_of_executed_units|cov:" "$scratch/$name.log" | tail -2
done

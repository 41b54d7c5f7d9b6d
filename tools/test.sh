#!/usr/bin/env bash
# Builds quire and runs every test: once as users get it, once more with
# AddressSanitizer and UndefinedBehaviorSanitizer watching every read and write.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${test_packages[@]}"
jobs=$(nproc)

cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DQUIRE_SANITIZE=ON -DQUIRE_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
# ncurses keeps its terminal tables until the process ends, by design: not a leak of ours.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

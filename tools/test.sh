#!/usr/bin/env bash
# Builds quire and runs every test: a short run of each fuzz target, the suite with
# AddressSanitizer and UndefinedBehaviorSanitizer watching every read and write, and the
# suite as users get it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${test_packages[@]}"
# The web tests' client for Firefox, as its lock file names it.
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
jobs=$(nproc)

# Every build here fails on a compiler warning (QUIRE_WERROR): the host's with g++ and
# with clang, the DOS reader's and the web module's.
# A short run of every fuzz target first: what it finds fails the run.
QUIRE_WERROR=ON bash "$root/tools/fuzz.sh" "${QUIRE_FUZZ_SECONDS:-10}"

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DQUIRE_SANITIZE=ON -DQUIRE_BENCHMARKS=OFF -DQUIRE_WERROR=ON >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
# ncurses keeps its terminal tables until the process ends, by design: not a leak of ours.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"
unset LSAN_OPTIONS UBSAN_OPTIONS

cmake -S "$root" -B "$root/build" -G Ninja -DQUIRE_TESTS=ON -DQUIRE_BENCHMARKS=ON -DQUIRE_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# Builds quire and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${test_packages[@]}"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"

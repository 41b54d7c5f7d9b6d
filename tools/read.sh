#!/usr/bin/env bash
# Builds quire and quire-bind and opens quire's built-in book in this terminal.
# Arguments go to quire.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${build_packages[@]}"
cmake -S "$root" -B "$root/build" -G Ninja -DQUIRE_TESTS=OFF -DQUIRE_BENCHMARKS=OFF >/dev/null
# The build's progress shows as it goes: the first build takes a minute or two.
echo "Building quire and quire-bind in $root/build" >&2
cmake --build "$root/build" --target quire quire-bind
exec "$root/build/quire" "$@"

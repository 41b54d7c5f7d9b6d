#!/usr/bin/env bash
# Builds quire and quire-bind and installs them, with their manual pages, under PREFIX:
# the first argument, else /usr/local as root and ~/.local for anyone else (whose
# ~/.local/bin on PATH lets `man quire` find ~/.local/share/man too).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -gt 0 ]; then prefix=$1; elif [ "$(id -u)" = 0 ]; then prefix=/usr/local; else prefix=$HOME/.local; fi
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${build_packages[@]}"
cmake -S "$root" -B "$root/build" -G Ninja -DQUIRE_TESTS=OFF -DQUIRE_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build" --target quire quire-bind >/dev/null
cmake --install "$root/build" --prefix "$prefix" >/dev/null
echo "installed $prefix/bin/quire and $prefix/bin/quire-bind; man quire and man quire-bind tell the rest"

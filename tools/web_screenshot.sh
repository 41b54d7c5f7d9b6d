#!/usr/bin/env bash
# Takes the README's picture of the web page: the guide exported with --as web, in
# headless Chromium, after the keys given (default: Right, chapter 2).
#   bash tools/web_screenshot.sh [OUT.png] [KEYS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/quire-web.png}
keys=${2:-Right}

. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${test_packages[@]}"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target quire-bind >/dev/null
page=$(mktemp --suffix=.html)
trap 'rm -f "$page"' EXIT
"$root/build/quire-bind" export "$root/build/guide.img" --as web -o "$page"
node "$root/tests/web/screenshot.js" "file://$page#keys=$keys" "$out" 1000 560

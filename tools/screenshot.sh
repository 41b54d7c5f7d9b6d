#!/usr/bin/env bash
# Takes the README's picture: quire in a real xterm on a virtual X screen, saved as a PNG.
#   bash tools/screenshot.sh [OUT.png] [QUIRE ARGS...]
# Default: docs/quire.png of the built-in book's chapter 2. Needs Debian's xvfb, xterm,
# x11-apps (xwd) and imagemagick, which it installs when run as root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/quire.png}
shift || true
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(2)

. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${screenshot_packages[@]}"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target quire >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xterm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xwd -root -display "$display" -silent >/dev/null 2>&1 && break; sleep 0.1; done

# The xterm is given the PC's own sixteen colours (screen/pc_colours.h, in the PC's order),
# in the terminal's (ANSI) order, so that the picture looks as the book does on a PC;
# quire itself never sets a palette.
mapfile -t pc < <(grep -oE '^ *0x[0-9A-F]{6}' "$root/screen/pc_colours.h" | sed 's/ *0x//')
[ ${#pc[@]} -eq 16 ] || { echo "screen/pc_colours.h: expected 16 colours, found ${#pc[@]}" >&2; exit 1; }
pc_of_ansi=(0 4 2 6 1 5 3 7)  # ANSI red first, the PC blue first
palette=()
for n in $(seq 0 15); do palette+=(-xrm "XTerm*color$n: #${pc[$(((n & 8) | pc_of_ansi[n & 7]))]}"); done

DISPLAY=$display LANG=C.UTF-8 xterm "${palette[@]}" -T quire -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs 13 \
  -bg black -fg '#aaaaaa' -b 0 -fbx -tn xterm-256color -e "$root/build/quire" "${args[@]}" &
xterm=$!
sleep 2
xwd -display "$display" -name quire -silent | /usr/bin/convert xwd:- "$out"
echo "wrote $out"

#!/usr/bin/env bash
# Takes the README's picture of the DOS program: the built-in book's guide made with
# `quire-bind build --format exe`, run in DOSBox on a virtual X screen, saved as a PNG.
#   bash tools/dos_screenshot.sh [OUT.png] [CHAPTER]
# Default: docs/quire-dos.png of chapter 2. Needs Debian's dosbox, xvfb, xdotool, x11-apps
# (xwd) and imagemagick, which it installs when run as root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/quire-dos.png}
chapter=${2:-2}

. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${dos_screenshot_packages[@]}"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target quire-bind >/dev/null

work=$(mktemp -d)
mkdir "$work/c"
"$root/build/quire-bind" build "$root/books/guide.qbook" --format exe -o "$work/c/GUIDE.EXE"
cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[mixer]
nosound=true
[cpu]
cycles=max
[autoexec]
mount c $work/c
c:
cls
CONF

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
dosbox=
trap 'kill $dosbox $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do xwd -root -display "$display" -silent >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" >/dev/null 2>&1 &
dosbox=$!
window=
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --name DOSBox 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
sleep 1
# Typed at the DOS prompt, as a user would.
DISPLAY=$display xdotool type --delay 60 "GUIDE $chapter"
DISPLAY=$display xdotool key Return
sleep 2
xwd -display "$display" -id "$window" -silent | /usr/bin/convert xwd:- "$out"
echo "wrote $out"

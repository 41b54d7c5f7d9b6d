# Sourced by the benchmarks that run quire beside less in a pseudo-terminal, with the
# build folder as $1 (default build) and RUNS_DEFAULT set: installs what they need,
# builds pty_meter, quire and quire-bind, and sets root, build, runs, meter, quire and a
# scratch folder tmp, removed at exit.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${bench_packages[@]}"
build=${1:-$root/build}
runs=${RUNS:-$RUNS_DEFAULT}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target pty_meter quire quire-bind >/dev/null
build=$(cd "$build" && pwd)
meter=$build/tests/bench/pty_meter
quire=$build/quire
tmp=$(mktemp -d)
# Measured runs keep no reading state of the user's.
export QUIRE_STATE=off
trap 'rm -rf "$tmp"' EXIT

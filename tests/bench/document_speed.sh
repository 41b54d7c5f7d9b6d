#!/usr/bin/env bash
# How fast documents become books, and in how much memory: a 30 MB Markdown document made
# of the Markdown under /usr/share/doc, read by quire's road to its volumes
# (tests/bench/document_road: reading, chapters, the split and every volume laid out, in
# one process) beside cmark-gfm -e table alone on the same file; a 30 MB text made of the
# texts there, in MB/s; and the peak memory of sources made to cost memory: empty
# headings, one-line chapters, capital headings, and --strict on a text of nothing but €;
# and the peak of the 30 MB documents read whole, beside what their volumes hold.
#   bash tests/bench/document_speed.sh [BUILD_DIR]
#   (RUNS=N timing runs, default 5; MEMORY_MIB=N the size of the memory cases, default 32)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/packages.sh"
bash "$root/tools/install-deps.sh" "${bench_packages[@]}"
build=${1:-$root/build}
runs=${RUNS:-5}
memory_mib=${MEMORY_MIB:-32}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DQUIRE_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target document_road quire-bind >/dev/null
road=$build/tests/bench/document_road
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

. "$root/tests/bench/bench_documents.sh"
real_documents
concatenated_document "$tmp/doc.md" 30000000 "${markdown[@]}"
concatenated_document "$tmp/doc.txt" 30000000 "${texts[@]}"

seconds() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo $(((t1 - t0) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] / 1000 }'; }
for _ in $(seq "$runs"); do
  seconds cmark-gfm -e table "$tmp/doc.md" >>"$tmp/cmark"
  seconds "$road" "$tmp/doc.md" >>"$tmp/road.md"
  seconds "$road" "$tmp/doc.txt" >>"$tmp/road.txt"
done
cmark=$(median <"$tmp/cmark"); md=$(median <"$tmp/road.md"); txt=$(median <"$tmp/road.txt")
echo "$build; ${#markdown[@]} Markdown and ${#texts[@]} text files to 30 MB each; median of $runs runs"
printf '%-44s %8s s\n' "cmark-gfm -e table, 30 MB Markdown" "$cmark"
printf '%-44s %8s s  %sx cmark-gfm\n' "quire's road, 30 MB Markdown" "$md" "$(awk -v a="$md" -v b="$cmark" 'BEGIN { printf "%.2f", a / b }')"
printf '%-44s %8s s  %s MB/s\n' "quire's road, 30 MB text" "$txt" "$(awk -v a="$txt" 'BEGIN { printf "%.0f", 30 / a }')"

# The memory cases, each as large as a source may be (or MEMORY_MIB), through the same road.
bytes=$((memory_mib << 20))
for flood in empty.md one-line.md capitals.txt euro.txt; do flood_document "$flood" "$bytes" "$tmp/$flood"; done
peak() { { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -1; }
echo
printf '%-44s %10s %8s\n' "source ($memory_mib MiB)" "peak KiB" "x source"
for c in "empty.md:" "one-line.md:" "capitals.txt:" "euro.txt:--strict"; do
  file=${c%%:*} args=${c#*:}
  if [ -n "$args" ]; then kib=$(peak "$build/quire-bind" build "$tmp/$file" $args --split -o "$tmp/out.book"); else kib=$(peak "$road" "$tmp/$file"); fi
  printf '%-44s %10s %8s\n' "$file $args" "$kib" "$(awk -v k="$kib" -v b="$bytes" 'BEGIN { printf "%.1f", k * 1024 / b }')"
done

# The real documents read whole: the peak beside what the volumes made of them hold,
# which the road keeps to its end (the aim: at most 64 MiB more than those).
echo
printf '%-44s %10s %8s %12s\n' "document (30 MB), read whole" "peak KiB" "x source" "volumes KiB"
for file in doc.md doc.txt; do
  kib=$(peak "$road" "$tmp/$file")
  volumes=$("$road" "$tmp/$file" | awk '{ printf "%d", $3 / 1024 }')
  printf '%-44s %10s %8s %12s\n' "$file" "$kib" "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k * 1024 / 30000000 }')" "$volumes"
done

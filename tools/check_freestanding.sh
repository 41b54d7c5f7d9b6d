#!/usr/bin/env bash
# The reader's core builds for the PC and for the browser as well as for the host, from
# the same sources: no exceptions, no RTTI, no heap, no call into a hosted library, and
# of the C++ library only headers that need nothing of it at run time. This compiles the
# core as the DOS and web builds do, but for the host, and fails on anything it would
# need from outside besides the four memory functions GCC asks of any freestanding
# target, which each target brings itself.
#
# Usage: check_freestanding.sh SOURCE_DIR CXX SOURCE...
set -euo pipefail
root=$1
cxx=$2
shift 2

allowed_headers='^(array|span|string_view|optional|algorithm|cstdint|cstddef)$'
allowed_symbols='^(memcpy|memset|memmove|memcmp|__cxa_pure_virtual)$'
flags=(-std=c++20 -O2 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
       -fno-asynchronous-unwind-tables -nostdlib -fno-stack-protector -I "$root")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

objects=()
for src in "$@"; do
  obj="$work/${#objects[@]}-$(basename "$src" .cpp).o"
  "$cxx" "${flags[@]}" -MD -MF "$obj.d" -c "$src" -o "$obj" &
  objects+=("$obj")
done
for _ in "${objects[@]}"; do wait -n || status=1; done
[[ $status == 0 ]] || exit 1

# Every header the core reaches, its own and through its own, includes only these.
cat "$work"/*.d | tr ' \\' '\n\n' | grep -E "^$root/.*\.(h|cpp)$" | sort -u >"$work/files"
while read -r file; do
  while read -r header; do
    if ! [[ $header =~ $allowed_headers ]]; then
      echo "${file#"$root"/}: includes <$header>, which the core cannot have on every target"
      status=1
    fi
  done < <(sed -n 's/^#include <\([^>]*\)>.*/\1/p' "$file")
done <"$work/files"

ld -r -o "$work/core.o" "${objects[@]}"
while read -r symbol; do
  if ! [[ $symbol =~ $allowed_symbols ]]; then
    echo "the core needs $(c++filt "$symbol") from outside"
    status=1
  fi
done < <(nm -u "$work/core.o" | awk '{print $2}')

[[ $status == 0 ]] && echo "the core of ${#objects[@]} files builds freestanding"
exit "$status"

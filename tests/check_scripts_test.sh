#!/usr/bin/env bash
# The suite's own checks catch what they are for: the layer check and the freestanding
# check each fail on a copy of the tree with one include planted where it may not be,
# naming the file; and docs/design.md lists the layers the layer check enforces.
#
# Usage: check_scripts_test.sh SOURCE_DIR CXX CORE_SOURCE...
set -euo pipefail
root=$1
cxx=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checks=0 failures=0
check() { checks=$((checks + 1)); }
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# docs/design.md's table: rows "| N | `folder/` | ...".
check
doc_layers=$(sed -nE 's/^\| *([0-9]+) *\| *`([a-z]+)\/` *\|.*/\1 \2/p' "$root/docs/design.md")
script_layers=$(bash "$root/tools/check_layers.sh" --list)
[[ $doc_layers == "$script_layers" ]] ||
  fail "docs/design.md's layers differ from tools/check_layers.sh's:"$'\n'"$(diff <(echo "$doc_layers") <(echo "$script_layers"))"

copy=$work/tree
mkdir -p "$copy"
for folder in $(bash "$root/tools/check_layers.sh" --list | awk '{ print $2 }'); do
  [[ -d $root/$folder ]] && cp -r "$root/$folder" "$copy/"
done
check
bash "$root/tools/check_layers.sh" "$copy" >"$work/clean.out" || fail "the layer check fails on an unchanged copy: $(tail -3 "$work/clean.out")"

# A core file that reaches up into the host's folder.
check
plant=screen/draw.cpp
sed -i '0,/^#include "/s//#include "host\/utf8.h"\n#include "/' "$copy/$plant"
if bash "$root/tools/check_layers.sh" "$copy" >"$work/layers.out" 2>&1; then
  fail "the layer check passes with $plant including host/utf8.h"
elif ! grep -q "^$plant:[0-9]*: screen/ (layer 2) includes host/ (layer 6)" "$work/layers.out"; then
  fail "the layer check does not name $plant: $(tail -3 "$work/layers.out")"
fi
cp "$root/$plant" "$copy/$plant"

# A core header that needs the hosted library.
check
plant=screen/screen_memory.h
sed -i '0,/^#include </s//#include <vector>\n#include </' "$copy/$plant"
sources=()
for src in "$@"; do sources+=("$copy/${src#"$root"/}"); done
if bash "$root/tools/check_freestanding.sh" "$copy" "$cxx" "${sources[@]}" >"$work/free.out" 2>&1; then
  fail "the freestanding check passes with $plant including <vector>"
elif ! grep -q "^$plant: includes <vector>" "$work/free.out"; then
  fail "the freestanding check does not name $plant: $(tail -3 "$work/free.out")"
fi

echo "$((checks - failures)) passed, $failures failed"
((failures == 0))

#!/usr/bin/env bash
# The folders stand in layers, each using only those below it, so that the code reads
# bottom-up and the reader's core builds without anything above it. Lists the folders
# each folder includes, and fails on an include that points up or sideways.
#
#   books     the built-in book's declaration
#   image     the configuration block, the image and its state
#   screen    screen memory, the console, stored strings, drawing, text lines
#   print     the printer ports, what a printout works with, the printout
#   keys      the key names and the walk of a key list, shared by every console
#   views     the run's context, the index and chapter views, their keys and boxes
#   reader    start-up, the dispatcher, exit
#   host      what only the host does: loading and checking a book file, UTF-8, the
#             scripted console, the printer ports' targets
#   terminal, dos, web and bind, side by side: the three screens, and quire-bind
#   quire     quire's own program: what it opens, its command line, the run of a
#             book's volumes, the reading state, and its entry
# tests/ stands above all of them and is not checked.
#
# Usage: check_layers.sh [SOURCE_DIR]
#        check_layers.sh --list    the layers, one "NUMBER FOLDER" a line (docs/design.md's
#                                  table is compared with them)
set -euo pipefail
list_only=0
if [[ ${1:-} == --list ]]; then
  list_only=1
  shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

order=(books image screen print keys views reader host terminal dos web bind quire)
declare -A layer=([books]=0 [image]=1 [screen]=2 [print]=3 [keys]=3 [views]=4 [reader]=5 [host]=6
  [terminal]=7 [dos]=7 [web]=7 [bind]=7 [quire]=8)

if ((list_only)); then
  for from in "${order[@]}"; do echo "${layer[$from]} $from"; done
  exit 0
fi

upward=0
for from in "${order[@]}"; do
  [[ -d $root/$from ]] || continue
  declare -A uses=()
  while IFS=: read -r file line text; do
    to=${text#*\"}
    to=${to%%/*}
    [[ $to == "$from" ]] && continue
    uses[$to]=1
    rel=${file#"$root"/}
    if [[ -z ${layer[$to]+set} ]]; then
      echo "$rel:$line: includes from $to/, which is no layer of quire"
      upward=1
    elif ((layer[$to] >= layer[$from])); then
      echo "$rel:$line: $from/ (layer ${layer[$from]}) includes $to/ (layer ${layer[$to]}): ${text#\#include }"
      upward=1
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "$root/$from" --include='*.h' --include='*.cpp' || true)
  used=""
  for to in "${order[@]}"; do [[ -n ${uses[$to]+set} ]] && used+=" $to/"; done
  echo "$from/ (layer ${layer[$from]}) includes:${used:- nothing else}"
  unset uses
done
if ((upward)); then
  echo "Each folder may include only folders of lower layers (see tools/check_layers.sh)." >&2
  exit 1
fi
echo "No folder includes one above or beside it."

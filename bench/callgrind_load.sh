#!/usr/bin/env bash
# Instructions of one load of each map of the load benchmark's table (the tile layer maps at
# 16 x 16 and 512 x 512 cells a layer, and 2048 x 2048 with --scale; the element form, the
# objects, the JSON twins), TTiledMap::LoadFromTMX or LoadFromJSON against the floor, counted by
# callgrind (the wall clock of shared cores is too noisy for small ratios). Each count is of a
# second load, by a map document and a floor that have loaded the map once before. Needs
# valgrind and a Release build of load_bench.
#
#   bench/callgrind_load.sh [BUILD_DIR] [--scale] [NAME...]   (default: build-bench; NAME: csv@16, json-array, ...)
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
build=$project/build-bench
if [ $# -gt 0 ] && [ -d "$1" ]; then
  build=$1
  shift
fi
bench=$(realpath "$build")/bench/load_bench
scale=()
if [ "${1:-}" = "--scale" ]; then
  scale=(--scale)
  shift
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --write-maps="$work/maps" "${scale[@]}"

# Instructions inside the calls of the named function (and everything they call).
count() {
  local what=$1 map=$2 out="$work/callgrind.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*${what}Once*" \
    "$bench" "--$(echo "$what" | tr 'A-Z' 'a-z')-once=$map" >/dev/null 2>&1
  sed -n 's/^totals: *//p; s/^summary: *//p' "$out" | head -n 1
}

printf '| case | Load instructions | Floor instructions | ratio |\n|---|---:|---:|---:|\n'
for map in "$work"/maps/*.tmx "$work"/maps/*.tmj; do
  name=$(basename "$map")
  name=${name%.*}
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qxF "$name"; then
    continue
  fi
  load=$(count Load "$map")
  floor=$(count Floor "$map")
  printf '| %s | %s | %s | %s |\n' "$name" "$load" "$floor" "$(awk -v a="$load" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')"
done

#!/usr/bin/env bash
# Instructions of one load of each map of the load benchmark's table (the 512 x 512 x 4 tile
# layer maps, the element form, the objects, the JSON twins), TTiledMap::LoadFromTMX or
# LoadFromJSON against the floor, counted by callgrind (the wall clock of 2 shared cores is too
# noisy for small ratios). Needs valgrind and a Release build of load_bench.
#
#   bench/callgrind_load.sh [BUILD_DIR]     (default: build-bench)
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
bench=$(realpath "${1:-$project/build-bench}")/bench/load_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --write-maps="$work/maps"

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
  load=$(count Load "$map")
  floor=$(count Floor "$map")
  printf '| %s | %s | %s | %s |\n' "$name" "$load" "$floor" "$(awk -v a="$load" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')"
done

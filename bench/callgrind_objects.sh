#!/usr/bin/env bash
# Instructions of one frame of the objects benchmark (bench/objects_bench.cpp): 100,000 tile
# objects over 4 repeated image layers in the viewer's 1080 x 715 window and zoomed out 8 times,
# against the floor that draws the same quads through SDL; and the same map with still and with
# animated tiles at its far corner, which the window does not show. Counted by callgrind, each the
# mean of 3 frames after a first one. Needs valgrind and a build of objects_bench.
#
#   bench/callgrind_objects.sh [BUILD_DIR]   (default: build)
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$project/build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/out" "$build/bench/objects_bench" --callgrind \
  >"$work/stdout" 2>"$work/stderr") || { cat "$work/stdout" "$work/stderr" >&2; exit 1; }
cat "$work/stdout"
counts=$(callgrind_annotate --inclusive=yes --threshold=100 "$work/out" 2>/dev/null)
# One frame of the named function: its inclusive count over 3 runs.
frame() {
  printf '%s\n' "$counts" | grep -E "^ *[0-9,]+ .*::Counted$1\(" | head -n 1 | awk '{ gsub(",", "", $1); printf "%.0f", $1 / 3 }'
}
printf '| frame | window | zoomed out |\n|---|---:|---:|\n'
for what in Floor Plain Still Animated; do
  printf '| %s | %s | %s |\n' "$what" "$(frame "${what}Window")" "$(frame "${what}ZoomedOut")"
done

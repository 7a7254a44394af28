#!/usr/bin/env bash
# Instructions of a steady frame of the viewer for each case of viewer_bench's ViewedMap (the desert
# map and the big map, panned and zoomed, in both modes), counted by callgrind under Xvfb with
# SDL's software renderer: the whole paint, and per visible cell. The wall clock of shared cores
# moves by a third from run to run; these counts do not. Needs valgrind and a Release build of
# viewer_bench; run from the project folder or give the folder that holds testdata/.
#
#   bench/callgrind_viewer.sh [BUILD_DIR [FOLDER [CASE...]]]   (CASE: 0 to 15, all by default)
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$project/build}")
folder=$(realpath "${2:-$project}")
shift $(($# < 2 ? $# : 2))
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=($(seq 0 15))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$folder"

printf '| case | cells | instructions a frame | a visible cell |\n|---|---:|---:|---:|\n'
for c in "${cases[@]}"; do
  rm -f "$work"/callgrind.out.*
  line=$(env -u DISPLAY -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software SDL_RENDER_BATCHING=1 SDL_FRAMEBUFFER_ACCELERATION=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out.%p" \
    --toggle-collect='*PaintCountedFrames*' "$build/bench/viewer_bench" "--count-frames=$c" 2>/dev/null)
  IFS=$'\t' read -r label cells frames <<<"$line"
  # The benchmark's own process is the one that counted anything.
  total=$(sed -n 's/^totals: *//p; s/^summary: *//p' "$work"/callgrind.out.* | sort -n | tail -n 1)
  awk -v l="$label" -v c="$cells" -v f="$frames" -v t="$total" \
    'BEGIN { printf "| %s | %d | %.0f | %.0f |\n", l, c, t / f, t / f / c }'
done

#!/usr/bin/env bash
# Runs the viewer benchmark under Xvfb with SDL's software renderer, from the folder that holds
# testdata/ (the project folder unless another is given).
#
#   bench/viewer_bench.sh [BUILD_DIR [FOLDER [BENCHMARK OPTIONS...]]]
#
# The big map of ViewedMap is written into a scratch folder by the benchmark itself.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$project/build}")
folder=$(realpath "${2:-$project}")
cd "$folder"
# SDL stops batching when a render driver is named; batching is asked for again so that the
# benchmark can tell our drawing from SDL's filling of the quads.
exec env -u DISPLAY -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software SDL_RENDER_BATCHING=1 SDL_FRAMEBUFFER_ACCELERATION=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/viewer_bench" "${@:3}"

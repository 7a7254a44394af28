#!/usr/bin/env bash
# fuzz.sh TARGET SECONDS [libFuzzer options...]: runs one fuzz target (tmx, json, tsx, template or
# decoders) for SECONDS, and fails on any crash, leak, sanitizer report, out-of-memory (2048 MB) or
# input that takes more than 10 s. fuzz.sh build: only builds the targets.
# The targets are built with clang, libFuzzer, AddressSanitizer and UBSan in build-fuzz/. The seed
# corpus is made afresh from testdata/ into build-fuzz/seeds/; what a run learns is kept in
# build-fuzz/corpus/TARGET/ for the next one, and what it finds goes to build-fuzz/findings/TARGET/
# (replay one with: build-fuzz/fuzz/fuzz_TARGET FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?"usage: fuzz.sh TARGET SECONDS [libFuzzer options...] | fuzz.sh build"}

# Several runs may start at once (one per core): they take turns at configuring and building.
build=build-fuzz
mkdir -p "$build"
exec 9>"$build/.lock"
flock 9
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTMX_FUZZ=ON -DTMX_BENCHMARKS=OFF >/dev/null
fi
if [ "$target" = build ]; then
  cmake --build "$build" --target fuzz_tmx fuzz_json fuzz_tsx fuzz_template fuzz_decoders
  exit 0
fi
seconds=${2:?seconds}
shift 2
cmake --build "$build" --target "fuzz_$target"
flock -u 9
exec 9>&-

seeds=$build/seeds/$target
rm -rf "$seeds"
python3 fuzz/make_corpus.py testdata "$build/seeds" "$target"
dict=fuzz/tmx.dict
[ "$target" = decoders ] && dict=fuzz/decoders.dict
[ "$target" = json ] && dict=fuzz/json.dict
# A template is XML or JSON: both dictionaries.
if [ "$target" = template ]; then
  dict=$build/template.dict
  cat fuzz/tmx.dict fuzz/json.dict >"$dict"
fi
corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
# The targets write each input into a private folder under TMPDIR; one that a crash left behind
# is cleared here.
export TMPDIR=$PWD/$build/tmp/$target
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export SDL_VIDEODRIVER=dummy LC_ALL=C
exec "$build/fuzz/fuzz_$target" -dict="$dict" -rss_limit_mb=2048 -timeout=10 -max_total_time="$seconds" \
  -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus" "$seeds"

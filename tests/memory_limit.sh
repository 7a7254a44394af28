#!/usr/bin/env bash
# Loading under an address-space limit of 1 GiB (`ulimit -v`): each of our own test maps and each
# input of the fuzz seed corpus is loaded, dumped and drawn, and maps made to need more memory
# than that are loaded too. Every run must succeed, or fail cleanly: exit status 1 with a
# message, never a crash, an abort or a bare std::bad_alloc.
#
#   memory_limit.sh SOURCE_DIR TMXDUMP TMXRENDER FUZZ_BIN_DIR
set -euo pipefail

source_dir=$(realpath "$1")
tmxdump=$(realpath "$2")
tmxrender=$(realpath "$3")
fuzz=$(realpath "$4")
readonly LIMIT_KB=1048576

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run EXPECT LABEL COMMAND...: EXPECT is "clean" (status 0, or 1 with a message), or a text
# that the message of a failure (status 1) must hold.
run() {
  local expect=$1 label=$2 status=0
  shift 2
  (ulimit -v "$LIMIT_KB" && exec "$@") >/dev/null 2>"$work/err" || status=$?
  local message
  message=$(head -c 300 "$work/err")
  if [ "$status" -eq 0 ] && [ "$expect" = clean ]; then
    echo "ok   $label"
    return
  fi
  if [ "$status" -eq 1 ] && [ -n "$message" ] && ! grep -qx "std::bad_alloc" "$work/err" &&
    { [ "$expect" = clean ] || grep -qF "$expect" "$work/err"; }; then
    echo "ok   $label: fails cleanly: $message"
    return
  fi
  echo "FAIL $label: exit status $status, expected $expect: $message"
  failures=$((failures + 1))
}

python3 "$source_dir/fuzz/make_corpus.py" "$source_dir/testdata" "$work/seeds"

# Our maps through the tools.
while IFS= read -r -d '' map; do
  run clean "tmxdump $(basename "$map")" "$tmxdump" "$map"
  run clean "tmxrender $(basename "$map")" "$tmxrender" "$map" "$work/picture.png"
done < <(find "$source_dir/testdata" -name '*.tmx' -print0 | sort -z)
# The seed corpus through the fuzz targets themselves (plain programs in this build), which load,
# dump and draw each map and tileset, and decode each layer's data.
for target in tmx json tsx template decoders; do
  run clean "fuzz_$target seed corpus" "$fuzz/fuzz_$target" "$work"/seeds/$target/*
done

# Maps that need more than the limit: layers whose data inflates to a quarter of a GiB each.
python3 - "$work" <<'EOF'
import base64, sys, zlib
inflated = 256 << 20  # a quarter of a GiB of empty cells per layer
c = zlib.compressobj(9)
text = base64.b64encode(b"".join([c.compress(bytes(1 << 20)) for _ in range(inflated >> 20)] + [c.flush()])).decode()
layer = f'<layer><data encoding="base64" compression="zlib">{text}</data></layer>\n'
for layers in (1, 5):
    with open(f"{sys.argv[1]}/layers{layers}.tmx", "w") as f:
        f.write(f'<map width="1" height="1" tilewidth="16" tileheight="16">\n{layer * layers}</map>\n')
# One layer claiming a whole GiB: past the limit of decoded data, found within it.
c = zlib.compressobj(9)
text = base64.b64encode(b"".join([c.compress(bytes(1 << 20)) for _ in range(1024)] + [c.flush()])).decode()
with open(f"{sys.argv[1]}/bomb.tmx", "w") as f:
    f.write('<map width="1" height="1" tilewidth="16" tileheight="16">\n'
            f'<layer><data encoding="base64" compression="zlib">{text}</data></layer></map>\n')
EOF
run clean "tmxrender with 1 such layer" "$tmxrender" "$work/layers1.tmx" "$work/picture.png"
run "Not enough memory to load \"$work/layers5.tmx\"" "tmxdump with 5 such layers" "$tmxdump" "$work/layers5.tmx"
run "Not enough memory to load \"$work/layers5.tmx\"" "tmxrender with 5 such layers" \
  "$tmxrender" "$work/layers5.tmx" "$work/picture.png"

run "Layer data decodes to more than 256 MiB" "tmxdump with 1 GiB in one layer" "$tmxdump" "$work/bomb.tmx"

if [ "$failures" -gt 0 ]; then
  echo "$failures runs did not end cleanly"
  exit 1
fi

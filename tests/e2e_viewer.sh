#!/usr/bin/env bash
# End to end: starts the real viewer under a virtual X display from a folder that holds testdata/,
# checks where the "Load Map" button is, clicks it with a real X input event, and compares the
# window's pixels with the picture mappicture works out for the map without the renderer, and
# with what tmxrender draws for it, outside the controls and panels.
#
#   e2e_viewer.sh TMXVIEWER TMXRENDER MAPPICTURE TESTDATA_DIR [RENDERER]
#
# RENDERER is the SDL render driver the viewer is made to use: "software" (the default), whose
# pixels must match exactly; "opengl" (Mesa under Xvfb), whose blending in 8-bit fixed point may
# leave a translucent pixel one level off; or "any", the viewer's own choice, which on Mesa's CPU
# rasteriser is the software renderer and so must match exactly too.
# Pictures of a failed run are left in ./viewer_e2e/.
set -euo pipefail

if [ -z "${VIEWER_E2E_DISPLAY:-}" ]; then
  exec env -u DISPLAY VIEWER_E2E_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

viewer=$(realpath "$1")
render=$(realpath "$2")
mappicture=$(realpath "$3")
testdata=$(realpath "$4")
renderer=${5:-software}

readonly CLIENT_W=1080 CLIENT_H=715
readonly BUTTON="97x22+16+16"          # the button's rectangle in the client area, WxH+X+Y
readonly BUTTON_BOX="16,16 112,37"     # the same, as corners for ImageMagick's -draw
readonly CONTROLS="626x22+16+16"       # the button, the path field and the checkbox beside it, before a map
# What covers the map once it is shown: the button, the field and the checkbox, the closed layers panel at the
# top right, the line along the bottom.
readonly COVERS=("16,16 641,37" "784,16 1063,47" "0,693 1079,714")
readonly BACKGROUND=white              # the window's own background under the map
readonly TRIES=60                      # half-second polls; the sanitizer build is slow
readonly BACKGROUND_ARGB=0xFFFFFFFF
if [ "$renderer" = opengl ]; then FUZZ=1%; else FUZZ=0; fi
readonly FUZZ

artifacts="$PWD/viewer_e2e"
rm -rf "$artifacts"
mkdir -p "$artifacts"
run=$(mktemp -d)
viewer_pid=""
cleanup() {
  if [ -n "$viewer_pid" ] && kill -0 "$viewer_pid" 2>/dev/null; then kill -KILL "$viewer_pid"; fi
  rm -rf "$run"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- viewer's output:" >&2
  cat "$artifacts/viewer.log" >&2 || true
  exit 1
}

ln -s "$testdata" "$run/testdata"
cd "$run"
# With the software renderer, SDL_FRAMEBUFFER_ACCELERATION=0 keeps SDL from loading Mesa only to
# ask whether it could back the window with GL: Mesa's leaks would hide behind a library unloaded
# before the leak report.
driver=(SDL_RENDER_DRIVER="$renderer")
[ "$renderer" = any ] && driver=()
env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER "${driver[@]}" SDL_FRAMEBUFFER_ACCELERATION=0 "$viewer" \
  >"$artifacts/viewer.log" 2>&1 &
viewer_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name "^TMX Viewer$" | head -n1) ||
  fail "the viewer's window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = "$CLIENT_W" ] && [ "$HEIGHT" = "$CLIENT_H" ] ||
  fail "client area is ${WIDTH}x${HEIGHT}, not ${CLIENT_W}x${CLIENT_H}"

# The client area of the window as it is on screen now.
screenshot() {
  import -window root "$artifacts/screen.png"
  convert "$artifacts/screen.png" -crop "${CLIENT_W}x${CLIENT_H}+${X}+${Y}" +repage "$1"
}
# Pixels that differ between two pictures, what covers the map left out of both.
differing_outside_button() {
  local draw=()
  for box in "${COVERS[@]}"; do draw+=(-draw "rectangle $box"); done
  convert "$1" -fill black "${draw[@]}" "$artifacts/a.png"
  convert "$2" -fill black "${draw[@]}" "$artifacts/b.png"
  compare -fuzz "$FUZZ" -metric AE "$artifacts/a.png" "$artifacts/b.png" null: 2>&1 || true
}
# Pixels of the button's rectangle that differ between two pictures.
differing_in_button() {
  convert "$1" -crop "$BUTTON" +repage "$artifacts/a.png"
  convert "$2" -crop "$BUTTON" +repage "$artifacts/b.png"
  compare -fuzz "$FUZZ" -metric AE "$artifacts/a.png" "$artifacts/b.png" null: 2>&1 || true
}

# Before the click: nothing but the background and the controls beside the button.
for ((i = 0; ; i++)); do
  screenshot "$artifacts/before.png"
  box=$(convert "$artifacts/before.png" -format "%@" info: 2>/dev/null)
  [ "$box" = "$CONTROLS" ] && break
  [ "$i" -lt "$TRIES" ] || fail "before the click, what is not background is $box, not the controls at $CONTROLS"
  sleep 0.5
done

# What the window should show once the map is loaded, worked out without the renderer.
"$mappicture" testdata/desert.tmx testdata "$artifacts/expected.png" "$CLIENT_W" "$CLIENT_H" "$BACKGROUND_ARGB" ||
  fail "mappicture failed"
convert "$artifacts/expected.png" -alpha off "$artifacts/expected.png"
# tmxrender's picture of the map as the viewer draws it, over the background, to be compared as well.
"$render" testdata/desert.tmx "$artifacts/map.png" --asset-root testdata/ --like-viewer || fail "tmxrender failed"
convert -size "${CLIENT_W}x${CLIENT_H}" "xc:$BACKGROUND" "$artifacts/map.png" -geometry +0+0 -composite \
  -alpha off "$artifacts/rendered.png"

xdotool mousemove --window "$window" 64 27 click 1

for ((i = 0; ; i++)); do
  screenshot "$artifacts/after.png"
  outside=$(differing_outside_button "$artifacts/after.png" "$artifacts/expected.png")
  [ "$outside" = "0" ] && break
  [ "$i" -lt "$TRIES" ] || fail "after the click, $outside pixels outside the controls differ from the map's picture"
  sleep 0.5
done
from_tmxrender=$(differing_outside_button "$artifacts/after.png" "$artifacts/rendered.png")
[ "$from_tmxrender" = "0" ] || fail "$from_tmxrender pixels outside the controls differ from tmxrender's map"

inside=$(differing_in_button "$artifacts/after.png" "$artifacts/expected.png")
[ "$inside" -ge $((97 * 22 * 9 / 10)) ] || fail "only $inside pixels of the button's rectangle cover the map"

# SDL turns SIGTERM into a quit request: the viewer closes as when its window is closed, and in
# the sanitizer build LeakSanitizer makes the exit status non-zero if anything leaked.
kill -TERM "$viewer_pid"
status=0
wait "$viewer_pid" || status=$?
viewer_pid=""
[ "$status" = "0" ] || fail "the viewer exited with status $status"
grep -qE "Sanitizer|runtime error" "$artifacts/viewer.log" && fail "the sanitizers reported a fault"
rm -rf "$artifacts"
echo "viewer e2e ($renderer): button at $BUTTON, map matches its worked-out picture and tmxrender outside the controls, clean exit"

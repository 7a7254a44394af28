#!/usr/bin/env bash
# End to end: starts the real viewer under a virtual X display from a folder that holds testdata/,
# checks where the "Load Map" button is, clicks it with a real X input event, and compares the
# window's pixels with what tmxrender draws for the same map.
#
#   e2e_viewer.sh TMXVIEWER TMXRENDER TESTDATA_DIR
#
# Pictures of a failed run are left in ./viewer_e2e/.
set -euo pipefail

if [ -z "${VIEWER_E2E_DISPLAY:-}" ]; then
  exec env -u DISPLAY VIEWER_E2E_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

viewer=$(realpath "$1")
render=$(realpath "$2")
testdata=$(realpath "$3")

readonly CLIENT_W=1080 CLIENT_H=715
readonly BUTTON="97x22+16+16"          # the button's rectangle in the client area, WxH+X+Y
readonly BUTTON_BOX="16,16 112,37"     # the same, as corners for ImageMagick's -draw
readonly BACKGROUND=white              # the window's own background under the map
readonly TRIES=60                      # half-second polls; the sanitizer build is slow
# tmxrender draws onto a transparent picture, where SDL's blending leaves an alpha of 254 here and
# there; put back over the background, such a pixel may be a level or two off the window's.
readonly FUZZ=2%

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
# SDL's software renderer for pixels that tmxrender reproduces exactly. Without the second setting
# SDL would load Mesa only to ask whether it could back the window with GL, and Mesa's leaks
# would hide behind a library unloaded before the leak report.
env -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$viewer" >"$artifacts/viewer.log" 2>&1 &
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
# Pixels that differ between two pictures, the button's rectangle left out of both.
differing_outside_button() {
  convert "$1" -fill black -draw "rectangle $BUTTON_BOX" "$artifacts/a.png"
  convert "$2" -fill black -draw "rectangle $BUTTON_BOX" "$artifacts/b.png"
  compare -fuzz "$FUZZ" -metric AE "$artifacts/a.png" "$artifacts/b.png" null: 2>&1 || true
}
# Pixels of the button's rectangle that differ between two pictures.
differing_in_button() {
  convert "$1" -crop "$BUTTON" +repage "$artifacts/a.png"
  convert "$2" -crop "$BUTTON" +repage "$artifacts/b.png"
  compare -fuzz "$FUZZ" -metric AE "$artifacts/a.png" "$artifacts/b.png" null: 2>&1 || true
}

# Before the click: nothing but the background and the button.
for ((i = 0; ; i++)); do
  screenshot "$artifacts/before.png"
  box=$(convert "$artifacts/before.png" -format "%@" info: 2>/dev/null)
  [ "$box" = "$BUTTON" ] && break
  [ "$i" -lt "$TRIES" ] || fail "before the click, what is not background is $box, not the button at $BUTTON"
  sleep 0.5
done

# What the window should show once the map is loaded: tmxrender's picture over the background.
"$render" testdata/desert.tmx "$artifacts/map.png" --asset-root testdata/ || fail "tmxrender failed"
convert -size "${CLIENT_W}x${CLIENT_H}" "xc:$BACKGROUND" "$artifacts/map.png" -geometry +0+0 -composite \
  -alpha off "$artifacts/expected.png"

xdotool mousemove --window "$window" 64 27 click 1

for ((i = 0; ; i++)); do
  screenshot "$artifacts/after.png"
  outside=$(differing_outside_button "$artifacts/after.png" "$artifacts/expected.png")
  [ "$outside" = "0" ] && break
  [ "$i" -lt "$TRIES" ] || fail "after the click, $outside pixels outside the button differ from tmxrender's map"
  sleep 0.5
done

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
echo "viewer e2e: button at $BUTTON, map matches tmxrender outside it, clean exit"

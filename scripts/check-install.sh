#!/usr/bin/env bash
# Installs the libraries built in build/ into a temporary prefix and builds examples/ against that
# prefix alone, once through the CMake package and once through pkg-config. The map reader's
# example must not link SDL. Runs after scripts/test.sh, which builds build/.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install build --prefix "$work/prefix" >/dev/null

fail() {
  echo "examples ($1): $2" >&2
  exit 1
}

for finder in cmake pkg-config; do
  out="$work/examples-$finder"
  with_pkgconfig=OFF
  [ "$finder" = pkg-config ] && with_pkgconfig=ON
  cmake -S examples -B "$out" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DTMX_EXAMPLES_WITH_PKGCONFIG="$with_pkgconfig" >/dev/null
  cmake --build "$out" --verbose >"$out/build.log"

  link=$(grep -e '-o maplist ' "$out/build.log")
  if grep -qi sdl <<<"$link"; then fail "$finder" "maplist's link line names SDL: $link"; fi
  if ldd "$out/maplist" | grep -qi sdl; then fail "$finder" "maplist loads SDL"; fi

  listed=$("$out/maplist" testdata/desert.tmx)
  expected=$'tileset Desert: gids from 1, 48 tiles of 32 x 32\nltLayer Ground\nltLayer Decorations\nltObjectGroup Zones'
  [ "$listed" = "$expected" ] || fail "$finder" "maplist printed: $listed"
  drawn=$(SDL_VIDEODRIVER=dummy "$out/mapdraw" testdata/desert.tmx)
  [ "$drawn" = "65536 of 65536 pixels drawn" ] || fail "$finder" "mapdraw printed: $drawn"
  echo "examples ($finder): built against the installed tree alone; maplist links nothing of SDL"
done

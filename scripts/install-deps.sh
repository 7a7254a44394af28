#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the viewer need.
# Idempotent: apt is asked only for what is missing, and its lists are refreshed only then.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libpugixml-dev zlib1g-dev libzstd-dev libdeflate-dev
  libsdl2-dev libsdl2-image-dev libimgui-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick
  xfonts-base  # SDL's X11 message box draws with core X fonts; without them no error box shows
  # Mesa's OpenGL on the CPU, for SDL's OpenGL renderer under Xvfb (the pixel tests run on it too):
  # the GL loader, its GLX vendor library, and the DRI drivers that Xvfb's GLX and the client load.
  libgl1 libglx-mesa0 libgl1-mesa-dri
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Builds the viewer and starts it from the project folder, where it finds testdata/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -x build/app/tmxviewer ]; then
  exec build/app/tmxviewer
fi
echo "The viewer window is not built yet; the map reader and its tools are (build/tools/)."

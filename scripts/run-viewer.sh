#!/usr/bin/env bash
# Builds the viewer and starts it from the project folder, where it finds testdata/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tmxviewer
exec build/app/tmxviewer

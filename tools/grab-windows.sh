#!/usr/bin/env bash
# Makes the README's pictures: docs/mainwindow.png (the main window after a chip read),
# docs/regmap.png and docs/service.png, from the program run against an emulated board preset
# from tools/default.hex. No display is needed. ZR_BUILD_DIR (default build) is the build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=${ZR_BUILD_DIR:-build}
[[ $build = /* ]] || build=$top/$build

tools/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target grab-windows
# at 96 dpi: the program scales its windows on a desktop of another DPI
QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 "$build/tools/grabwindows/grab-windows" tools/default.hex docs

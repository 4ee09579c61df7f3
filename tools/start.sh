#!/usr/bin/env bash
# Builds the configurator and starts it in run/, whose default.hex it loads at start.
#
#   tools/start.sh [--board] [CONFIGURATOR ARGS...]
#
# Without the kit the configurator runs against an emulated evaluation board (emu-run of
# tests/emuboard), preset from run/default.hex, so every transfer works at once; --board, or
# ZR_BOARD=real, runs it against the board on the USB bus instead. run/default.hex is made
# from tools/default.hex only when it is missing, so a map saved over it is kept.
# ZR_BUILD_DIR (default build) and ZR_RUN_DIR (default run) choose the directories. Without a
# display it runs itself under xvfb-run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

board=${ZR_BOARD:-emulated}
args=()
for arg in "$@"; do
  case $arg in
    --board) board=real ;;
    *) args+=("$arg") ;;
  esac
done
case $board in
  emulated|real) ;;
  *) echo "ZR_BOARD must be emulated or real, not '$board'" >&2; exit 2 ;;
esac

build=${ZR_BUILD_DIR:-build}
[[ $build = /* ]] || build=$top/$build
run=${ZR_RUN_DIR:-run}
[[ $run = /* ]] || run=$top/$run

tools/install-deps.sh
# Without a display (and without a platform chosen) the program runs on a virtual one.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$top/tools/start.sh" "$@"
fi
# The emulated board lives with the tests, so they are configured (not all built).
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_BUILD_TESTS=ON >/dev/null
targets=(configurator)
[ "$board" = emulated ] && targets+=(emu-run)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$run"
[ -e "$run/default.hex" ] || cp tools/default.hex "$run/default.hex"
cd "$run"

if [ "$board" = real ]; then
  exec "$build/app/configurator" "${args[@]}"
fi
exec "$build/tests/emuboard/emu-run" --load default.hex -- "$build/app/configurator" "${args[@]}"

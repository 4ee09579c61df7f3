#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own, without window manager:
#   with-xvfb.sh WIDTHxHEIGHT DPI COMMAND [ARGS...]
# DPI is the screen's and the toolkit's font DPI (QT_FONT_DPI, as a scaled desktop's Xft.dpi
# sets it). The command's exit status is the script's; the X server ends with it.
set -euo pipefail
size=$1
dpi=$2
shift 2
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp 3>"$work/display" \
  >"$work/log" 2>&1 &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
display=
read -r display <"$work/display" || true
if [ -z "$display" ]; then
  echo "with-xvfb.sh: the X server did not start:" >&2
  cat "$work/log" >&2
  exit 1
fi
status=0
DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_FONT_DPI="$dpi" "$@" || status=$?
exit "$status"

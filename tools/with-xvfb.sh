#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own, by default without window manager:
#   with-xvfb.sh [--wm] WIDTHxHEIGHT DPI COMMAND [ARGS...]
# DPI is the screen's and the toolkit's font DPI (QT_FONT_DPI, as a scaled desktop's Xft.dpi
# sets it). --wm starts the window manager openbox on the screen and runs the command once it
# manages the screen, so that windows get frames and title bars as on a desktop. The command's
# exit status is the script's; the X server and the window manager end with it.
set -euo pipefail
wm=
if [ "${1:-}" = --wm ]; then
  wm=openbox
  shift
fi
size=$1
dpi=$2
shift 2
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp 3>"$work/display" \
  >"$work/log" 2>&1 &
server=$!
manager=
cleanup() {
  if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
  fi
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
export DISPLAY=":$display"
# the server may name its display a moment before it takes connections, under load
for _ in $(seq 200); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.05
done
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if [ -n "$wm" ]; then
  # Under load openbox now and then fails to open a display that takes connections: it is
  # started again, up to three times.
  for attempt in 1 2 3; do
    # its own configuration directories: nothing of the user's desktop applies
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
      openbox --sm-disable >"$work/wm.log" 2>&1 &
    manager=$!
    # a window manager announces itself on the root window once it manages the screen
    for _ in $(seq 200); do
      managed && break
      kill -0 "$manager" 2>/dev/null || break
      sleep 0.05
    done
    managed && break
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    manager=
    if [ "$attempt" = 3 ]; then
      echo "with-xvfb.sh: openbox did not take the screen:" >&2
      cat "$work/wm.log" "$work/log" >&2
      exit 1
    fi
    sleep 0.2
  done
fi
status=0
QT_QPA_PLATFORM=xcb QT_FONT_DPI="$dpi" "$@" || status=$?
exit "$status"

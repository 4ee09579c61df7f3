#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the emulated board need.
# Only what is missing is installed; a non-root user is shown the command instead.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5serialport5-dev
  libusb-1.0-0-dev
  umockdev libumockdev-dev libglib2.0-dev
  xvfb xauth fonts-dejavu-core
  openbox x11-utils  # tools/with-xvfb.sh --wm: a window manager, and xprop to see it run
  libxcb1-dev  # tst_windowplace asks the window manager to move and close windows
  fonts-dejavu-extra  # DejaVu Sans Condensed, the program's font
  gcc-arm-none-eabi qemu-system-arm python3
  clang-format  # tools/check-format.sh, run by the test command
  clang libclang-rt-14-dev llvm  # libFuzzer for fuzz_mapload; llvm-symbolizer names its coverage
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo sh -c "$cmd"
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root: $cmd" >&2
    exit 1
  fi
else
  sh -c "$cmd"
fi

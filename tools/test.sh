#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a normal build,
# once with AddressSanitizer and UndefinedBehaviorSanitizer; then a clang build of the map-file
# fuzzer alone, its libraries instrumented, fuzzes for a minute. Fails on any failure or report.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/install-deps.sh
tools/check-format.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_WERROR=ON
cmake --build build -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZR_SANITIZE=ON -DZR_WERROR=ON
cmake --build build-asan -j"$jobs"

if [ -f firmware/CMakeLists.txt ]; then
  cmake -S firmware -B build-firmware -DZR_WERROR=ON
  cmake --build build-firmware -j"$jobs"
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_SANITIZE=ON \
  -DZR_FUZZ=ON -DZR_WERROR=ON
cmake --build build-fuzz -j"$jobs" --target fuzz_mapload

(cd build-asan &&
  ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions="$top/tools/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs")

if [ -f firmware/CMakeLists.txt ]; then
  (cd build-firmware && ctest --output-on-failure -j"$jobs")
fi

(cd build && ctest --output-on-failure -j"$jobs")

(cd build-fuzz && ctest --output-on-failure -L fuzz)

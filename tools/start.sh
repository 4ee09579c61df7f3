#!/usr/bin/env bash
# Installs what is missing, builds the configurator and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target configurator
exec build/app/configurator "$@"

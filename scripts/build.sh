#!/usr/bin/env bash
# Configures (once) and builds the cross build.
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
fi
cmake --build "$build" -j "$(nproc)"

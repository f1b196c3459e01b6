#!/usr/bin/env bash
# Configures (once) and builds the cross builds: build.sh [win32|win64 ...],
# both by default. Each is cross-compiled on any machine.
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [ -f "$builds/build.ninja" ]; then
  echo "build: $builds holds a build of the former single-folder layout; the builds are now" \
       "$builds/win32 and $builds/win64 (the former files can be removed)" >&2
fi
selected=("$@")
[ ${#selected[@]} -gt 0 ] || selected=(win32 win64)
for name in "${selected[@]}"; do
  dir=$(build_dir "$name")
  toolchain=$(toolchain_of "$name")
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  fi
  cmake --build "$dir" -j "$(nproc)"
done

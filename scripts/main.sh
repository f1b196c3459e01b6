#!/usr/bin/env bash
# The main job: builds the module and loads it under Wine the way the host does.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
wine_session_start
i686-w64-mingw32-objdump -f "$build/bin/ExtFuncs.dll" | grep -E 'file format|architecture'
cd "$build/bin"
wine dllexports.exe ExtFuncs.dll

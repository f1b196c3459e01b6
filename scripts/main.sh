#!/usr/bin/env bash
# The main job: builds the module and runs the scripted host's demo under Wine:
# ExtFuncs.dll loaded, initialised, called and unloaded the way the host does,
# against the example plant project (examples/demo.qorhost, docs/scripted-host.md).
# It runs on the 32-bit build, or on the 64-bit one where this machine cannot run
# 32-bit code. Arguments go to the host (--trace, --calls, --keep-going, --sweep).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$root/scripts/setup.sh"
name=$(running_build)
"$root/scripts/build.sh" "$name"
wine_session_start "$name"
run="$(build_dir "$name")/wine-run.sh"
cd "$(build_dir "$name")/bin"
script=$("$run" winepath.exe -w "$root/examples/demo.qorhost")
"$run" qorhost.exe "$@" "${script%$'\r'}"

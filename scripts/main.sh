#!/usr/bin/env bash
# The main job: builds the module and runs the scripted host's demo under Wine:
# ExtFuncs.dll loaded, initialised, called and unloaded the way the host does,
# against the example plant project (examples/demo.qorhost, docs/scripted-host.md).
# Arguments go to the host (--trace, --calls, --keep-going, --sweep).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
wine_session_start
cd "$build/bin"
wine qorhost.exe "$@" "$(winepath -w "$root/examples/demo.qorhost")"

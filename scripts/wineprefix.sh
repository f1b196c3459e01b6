#!/usr/bin/env bash
# Sets up a build's Wine prefix: created once (wineboot), then the project's
# settings below. Called by the build's wine-run.sh, which sets WINEARCH and
# WINELOADER for the build's width; safe to call from parallel processes.
# Usage: wineprefix.sh PREFIX-DIR BIN-DIR   (BIN-DIR: the build's programs and DLLs)
#
# The prefix's .qor-ready holds the SHA-1 of this script: a change here (a new
# setting, a COM server to register) is applied to existing prefixes as well,
# so every step of set_up_prefix must be safe to repeat.
set -euo pipefail
prefix=${1:?prefix directory}
bin=${2:?bin directory of the build}
: "${WINEARCH:?set by wine-run.sh}" "${WINELOADER:?set by wine-run.sh}"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

wine() { "$WINELOADER" "$@" >/dev/null 2>&1 </dev/null; }

# The project's settings of every prefix, both widths. A COM server of the build
# is registered here as an installer would: wine regsvr32.exe /s "$bin/name.dll".
set_up_prefix() {
  # No display: windows and dialogs run on the null graphics driver.
  wine reg.exe add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
  # A crashing test ends with its status instead of waiting in a dialog.
  wine reg.exe add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
}

setup=$(sha1sum "${BASH_SOURCE[0]}" | cut -d' ' -f1)
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
ready=$(cat "$prefix/.qor-ready" 2>/dev/null || true)
[ "$ready" = "$setup" ] && exit 0
if [ ! -f "$prefix/.qor-booted" ]; then
  wine wineboot.exe -i
  wineserver -w
  touch "$prefix/.qor-booted"
fi
set_up_prefix
wineserver -w
echo "$setup" >"$prefix/.qor-ready"

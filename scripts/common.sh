# Sourced by the scripts: paths, Wine settings and the Wine session.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QOR_BUILD_DIR:-$root/build}
export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
export LC_ALL=C.UTF-8

# One persistent wineserver for the whole run; Wine's own services start here
# with their output detached, so they never hold a caller's pipe open.
wine_session_start() {
  "$root/scripts/wineprefix.sh" "$WINEPREFIX"
  wineserver -p
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  wine cmd /c rem >/dev/null 2>&1 </dev/null
}

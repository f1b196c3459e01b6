#!/usr/bin/env bash
# Takes the pictures of docs/images/: the symbol-help dialog at its start size
# and enlarged, with a symbol selected and its aliases listed, and the module's
# message box with two texts that wrap over several lines.
# It runs tools/dialog_pictures.cpp under Xvfb with Wine's X11 driver, inside
# Wine's virtual desktop (Wine draws the captions there), in a Wine prefix of
# its own: the build's prefix runs the null driver, which draws nothing.
# Needs xvfb and imagemagick (scripts/setup.sh installs them).
set -euo pipefail
source "$(dirname "$0")/common.sh"

name=$(running_build)
dir=$(build_dir "$name")
"$root/scripts/build.sh" "$name" >/dev/null
out="$root/docs/images"
mkdir -p "$out"

# The build's loader and width, as its wine-run.sh sets them.
loader=$(sed -n 's/.*WINELOADER=\([^ ]*\).*/\1/p' "$dir/wine-run.sh")
arch=$(sed -n 's/.*WINEARCH=\([^ ]*\) .*/\1/p' "$dir/wine-run.sh")
export WINEPREFIX="$dir/wineprefix-x11" WINEARCH="$arch" WINELOADER="$loader" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# A display of our own.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done

if [ ! -f "$WINEPREFIX/.qor-booted" ]; then
  "$loader" wineboot.exe -i >/dev/null 2>&1
  "$loader" reg.exe add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.qor-booted"
fi
# The caption buttons' glyphs come from the Marlett font, which Wine has among its own fonts.
for font in /usr/share/wine/fonts/marlett.ttf; do
  [ -f "$font" ] && cp -f "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done

program=$("$loader" winepath.exe -w "$dir/bin/dialog_pictures.exe" 2>/dev/null)
folder=$("$loader" winepath.exe -w "$work" 2>/dev/null)
(cd "$dir/bin" && "$loader" explorer.exe /desktop=shot,1100x760 "$program" "$folder" >/dev/null 2>&1) &
run=$!

# Each state: the dialog's rectangle on the desktop, then its picture.
for state in start resized message; do
  for _ in $(seq 600); do [ -s "$work/$state.ready" ] && break; sleep 0.1; done
  if [ ! -s "$work/$state.ready" ]; then
    echo "dialog-pictures: the dialog did not show its $state state" >&2
    exit 1
  fi
  read -r left top width height <"$work/$state.ready"
  picture=symbol-help-$state.png
  [ "$state" != message ] || picture=message-box.png
  import -display "$DISPLAY" -window root -crop "${width}x${height}+${left}+${top}" +repage "$out/$picture"
  touch "$work/$state.done"
  echo "dialog-pictures: docs/images/$picture (${width}x${height})"
done
wait "$run" || true

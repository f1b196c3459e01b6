#!/usr/bin/env bash
# Installs what both builds and their tests need on a Debian 12 machine.
# Idempotent: does nothing when everything is present.
set -euo pipefail
source "$(dirname "$0")/common.sh"

# wine64-preloader reserves Wine's fixed addresses before anything else is
# mapped; without it a 64-bit program now and then fails to start ("failed to
# map the shared user data").
packages=(g++-mingw-w64-i686-posix g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix wine wine64 wine64-preloader
          cmake ninja-build googletest libboost-dev nlohmann-json3-dev xvfb imagemagick)
# The 32-bit Wine runs the tests of the 32-bit build; a machine that cannot run
# 32-bit code has no use for it (its i386 packages cannot even run their own
# configuration steps there).
runs32=0
if runs_32bit_code; then
  runs32=1
  packages+=(wine32:i386)
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

not_installed() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

mapfile -t missing < <(not_installed)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$runs32" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get update -q
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"; then
    # Where 32-bit code cannot run, i386 packages already on the machine (or pulled
    # in as recommendations) fail to configure; what the builds need may be complete.
    [ "$runs32" = 0 ] || exit 1
    mapfile -t missing < <(not_installed)
    if [ ${#missing[@]} -gt 0 ]; then
      echo "setup: not installed: ${missing[*]}" >&2
      exit 1
    fi
    echo "setup: apt-get reported errors of packages the builds do not need; continuing" >&2
  fi
fi

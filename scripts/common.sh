# Sourced by the scripts: paths, the two builds and their Wine sessions.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# One folder per build below it: win32 (the product) and win64 (the test build
# of machines that cannot run 32-bit code), each with its own Wine prefix.
builds=${QOR_BUILD_DIR:-$root/build}
export LC_ALL=C.UTF-8

build_dir() { echo "$builds/$1"; }

toolchain_of() {
  case $1 in
    win32) echo "$root/cmake/mingw-i686.cmake" ;;
    win64) echo "$root/cmake/mingw-x86_64.cmake" ;;
    *) echo "no build $1" >&2; return 1 ;;
  esac
}

# Whether this machine runs 32-bit x86 code: a tiny i386 Linux program that
# exits with 42 must run. QOR_64BIT_ONLY=1 answers no, so that the path of such
# machines can be tried on any machine.
runs_32bit_code() {
  [ "${QOR_64BIT_ONLY:-0}" = 1 ] && return 1
  local probe="$builds/.probe-i386"
  if [ ! -x "$probe" ]; then
    mkdir -p "$builds"
    # ELF header, one loadable segment, then: mov eax,1; mov ebx,42; int 0x80 (exit).
    local elf='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00'
    elf+='\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00'
    elf+='\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08'
    elf+='\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'
    elf+='\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80'
    printf '%b' "$elf" >"$probe.tmp"
    chmod +x "$probe.tmp"
    mv "$probe.tmp" "$probe"
  fi
  local status=0
  "$probe" >/dev/null 2>&1 || status=$?
  [ "$status" = 42 ]
}

# The builds whose tests run on this machine.
tested_builds() {
  if runs_32bit_code; then echo win32 win64; else echo win64; fi
}

# The build that runs programs here: the product where 32-bit code runs.
running_build() {
  if runs_32bit_code; then echo win32; else echo win64; fi
}

# One persistent wineserver per build for the whole run; Wine's own services
# start here with their output detached, so they never hold a caller's pipe open.
# A server left from an earlier run (a ctest of its own) ends first: a second
# persistent one cannot start beside it.
wine_sessions=()
wine_session_start() {
  local run
  run="$(build_dir "$1")/wine-run.sh"
  "$run" wineserver -k >/dev/null 2>&1 || true
  "$run" wineserver -w
  "$run" wineserver -p
  wine_sessions+=("$run")
  trap wine_sessions_end EXIT
  "$run" cmd /c rem >/dev/null 2>&1 </dev/null
}
wine_sessions_end() {
  local run
  for run in "${wine_sessions[@]}"; do
    "$run" wineserver -k >/dev/null 2>&1 || true
  done
}

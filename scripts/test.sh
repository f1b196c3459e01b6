#!/usr/bin/env bash
# Builds everything and runs all tests under Wine. Does all set-up first.
# Both builds run their tests where this machine runs 32-bit code; elsewhere
# (or with QOR_64BIT_ONLY=1) the 64-bit build runs them all, and of the 32-bit
# product build only what its build checks holds. Then each benchmark of a
# tested build runs once at a small size (scripts/bench.sh --small), its
# figures printed. Extra arguments go to ctest, and then no benchmark runs.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

read -ra tested <<<"$(tested_builds)"
failed=()
failed_tests=()   # "BUILD: TEST" of each failed test, for the last lines
for name in "${tested[@]}"; do
  wine_session_start "$name"
  # Each test runs once: a test that fails only now and then is a fault to find.
  list="$(build_dir "$name")/Testing/Temporary/LastTestsFailed.log"
  rm -f "$list"
  if ! ctest --test-dir "$(build_dir "$name")" --output-on-failure -j "${QOR_TEST_JOBS:-$(nproc)}" "$@"; then
    failed+=("$name")
    # ctest lists them as NUMBER:NAME.
    while IFS= read -r line; do failed_tests+=("$name: ${line#*:}"); done < <(cat "$list" 2>/dev/null)
  fi
  if [ $# -eq 0 ]; then
    "$root/scripts/bench.sh" --small "$name" || failed+=("$name (benchmarks)")
  fi
done

if [ ${#tested[@]} -eq 2 ]; then
  ran="tests: the win32 and win64 builds ran their tests"
else
  reason="this machine cannot run 32-bit code"
  [ "${QOR_64BIT_ONLY:-0}" != 1 ] || reason="QOR_64BIT_ONLY=1"
  ran="tests: the win64 build ran its tests, the win32 product build none ($reason): of it only its"
  ran+=" build's checks hold here (32-bit record layouts; ExtFuncs.dll PE32 i386 with the host's export names),"
  ran+=" its run-time checks only where 32-bit code runs"
fi
if [ ${#failed[@]} -eq 0 ]; then
  echo "$ran: passed"
else
  for test in "${failed_tests[@]}"; do
    echo "tests: failed in $test"
  done
  echo "$ran: FAILED in ${failed[*]}"
  exit 1
fi

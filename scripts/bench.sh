#!/usr/bin/env bash
# Runs every benchmark of a build from its folder and prints its figures:
#   scripts/bench.sh [--small] [win32|win64]
# The build that runs programs here by default, built first; --small runs each
# benchmark once at the small size its CMakeLists.txt gives, as CI does. Ends
# with a non-zero status when a benchmark fails.
set -euo pipefail
source "$(dirname "$0")/common.sh"
small=0
if [ "${1:-}" = --small ]; then
  small=1
  shift
fi
name=${1:-$(running_build)}
dir=$(build_dir "$name")
"$root/scripts/build.sh" "$name" >/dev/null

failed=()
while IFS=$'\t' read -r program args; do
  [ -n "$program" ] || continue
  bench=$(basename "$program" .exe)
  read -ra argv <<<"$args"
  [ "$small" = 1 ] || argv=()
  echo "== bench $name: $bench ${argv[*]}"
  status=0
  (cd "$(dirname "$program")" && timeout "${QOR_BENCH_TIMEOUT:-600}" "$dir/wine-run.sh" "$program" "${argv[@]}") ||
    status=$?
  if [ "$status" != 0 ]; then
    echo "== bench $name: $bench FAILED (status $status)"
    failed+=("$bench")
  fi
done <"$dir/benchmarks.txt"

if [ ${#failed[@]} -ne 0 ]; then
  echo "benchmarks of $name: FAILED: ${failed[*]}"
  exit 1
fi
echo "benchmarks of $name: each ran"

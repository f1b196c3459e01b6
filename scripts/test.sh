#!/usr/bin/env bash
# Builds everything and runs all tests under Wine. Does all set-up first.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
wine_session_start
ctest --test-dir "$build" --output-on-failure -j "${QOR_TEST_JOBS:-$(nproc)}" "$@"

#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors and runs every test headless: each
# test that needs a desktop starts its own Xvfb display with openbox. Then the unit and
# backend tests once more under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# and the Windows program, cross-built with mingw-w64, with its tests under Wine.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci --parallel "$jobs" "$@"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan --parallel "$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows --parallel "$jobs"

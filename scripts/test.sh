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
failed=0
ctest --preset ci --parallel "$jobs" "$@" || failed=$?
# What the tests that count the label's showings and the opening's sizes on the screen saw, for
# the log, passed or not.
grep -hE "the label showed|under load:" build/ci/Testing/Temporary/LastTest.log 2>/dev/null |
    sed 's/^/pace: /' || true
[ "$failed" -eq 0 ] || exit "$failed"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan --parallel "$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows --parallel "$jobs"

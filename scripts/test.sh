#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors and runs every test headless: each
# test that needs a desktop starts its own Xvfb display with openbox.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci --parallel "$(nproc)" "$@"

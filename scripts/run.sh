#!/usr/bin/env bash
# Sets up what is missing, builds the program (without its tests) and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake --preset program >/dev/null
cmake --build --preset program
exec build/program/bin/nurapon "$@"

#!/usr/bin/env bash
# Sets up what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake --preset default >/dev/null
cmake --build --preset default --target nurapon nurapon_starter
exec build/default/bin/nurapon

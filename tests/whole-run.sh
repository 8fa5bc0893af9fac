#!/bin/sh
# Runs a GoogleTest program (the command and its arguments) and fails it when it ended before
# its tests did, whatever its status: a test program that a signal's handler, an exit or a
# child's end ended half-way with status 0 would pass otherwise. GoogleTest makes the file
# TEST_PREMATURE_EXIT_FILE names as it starts and removes it once its tests are over.
marker=$(mktemp "${TMPDIR:-/tmp}/nurapon-tests.XXXXXX") || exit 1
TEST_PREMATURE_EXIT_FILE=$marker "$@"
status=$?
if [ -e "$marker" ]; then
    rm -f "$marker"
    echo "whole-run.sh: $* ended before its tests did (status $status)" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"

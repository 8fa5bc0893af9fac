#!/usr/bin/env bash
# Runs a command under Wine on a desktop of its own, in a Wine prefix made fresh in a
# temporary folder and removed afterwards. A Windows program as the command runs through wine;
# a Python one finds the end-to-end suites' shared package (tests/e2e/nurapon_e2e).
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${WITH_WINE_INSIDE:-}" ]; then
    export WITH_WINE_INSIDE=1
    exec "$here/../with-desktop.sh" "$0" "$@"
fi
export PYTHONPATH="$here/../e2e${PYTHONPATH:+:$PYTHONPATH}"
prefix_root=$(mktemp -d)
export WINEPREFIX="$prefix_root/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
cleanup() {
    wineserver -k 2>/dev/null
    rm -rf "$prefix_root"
}
trap cleanup EXIT
timeout 120 "$here/../../scripts/wine-prefix.sh"
case "$1" in
    *.exe) wine "$@" ;;
    *) "$@" ;;
esac

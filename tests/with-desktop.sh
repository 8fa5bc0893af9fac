#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb display with the openbox window
# manager, both ended afterwards. The command's exit status is the script's.
set -u
workdir=$(mktemp -d)
cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$workdir/display" >/dev/null 2>&1 &
x_pid=$!
for _ in $(seq 100); do
    [ -s "$workdir/display" ] && break
    sleep 0.05
done
display=$(cat "$workdir/display" 2>/dev/null)
if [ -z "$display" ]; then
    echo "with-desktop: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
# Ready once openbox has taken the screen.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
"$@"

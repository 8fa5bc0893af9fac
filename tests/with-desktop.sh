#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb display with a window manager (openbox,
# or Xfce's xfwm4 with NURAPON_TEST_WM=xfwm4) and a D-Bus session with the accessibility bus,
# all ended afterwards. The command's exit status is the script's.
set -u
if [ -z "${WITH_DESKTOP_SESSION:-}" ]; then
    export WITH_DESKTOP_SESSION=1
    exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

workdir=$(mktemp -d)
cleanup() {
    for pid in ${a11y_pid:-} ${wm_pid:-} ${x_pid:-}; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$workdir/display" >/dev/null 2>&1 &
x_pid=$!
# The tests that stop the display need to know it.
export WITH_DESKTOP_X_PID=$x_pid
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
export XDG_RUNTIME_DIR="$workdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The window manager: openbox, or the one NURAPON_TEST_WM names (xfwm4, as Xfce has it).
case "${NURAPON_TEST_WM:-openbox}" in
    openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 & ;;
    *) echo "with-desktop: unknown window manager $NURAPON_TEST_WM" >&2; exit 1 ;;
esac
wm_pid=$!
# Ready once the window manager has taken the screen.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

# A service the session bus starts on demand (the accessibility bus among them, should it be
# asked for first) runs on this display and in this runtime folder, not the caller's.
dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR

# Programs on this desktop show their widgets to the accessibility interface. Ready once the
# accessibility bus has put its address on the screen, so that the first program started
# finds it and does not have it started for itself.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
a11y_pid=$!
for _ in $(seq 100); do
    xprop -root AT_SPI_BUS 2>/dev/null | grep -q '=' && break
    sleep 0.05
done

"$@"

#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb display with a window manager (openbox,
# or another as NURAPON_TEST_WM names), or with NURAPON_TEST_WM=weston, sway, mutter-wayland
# or kwin_wayland a headless Wayland compositor with its XWayland, and a D-Bus session with
# the accessibility bus, all ended afterwards. The command's exit status is the script's.
set -u
if [ -z "${WITH_DESKTOP_SESSION:-}" ]; then
    # The session's bus, and every service it starts, writes into a file of its own, not into
    # the caller's output: a service that outlives the session must not keep the caller (ctest
    # reads the output to its end) waiting. The command gets the caller's output as 8 and 9.
    export WITH_DESKTOP_SESSION=1
    session_log=$(mktemp)
    dbus-run-session -- "$0" "$@" 8>&1 9>&2 >"$session_log" 2>&1 </dev/null
    status=$?
    grep -v 'Failed to set fd limit' "$session_log" >&2
    rm -f "$session_log"
    exit "$status"
fi

workdir=$(mktemp -d)
# Ends the desktop's programs: asked first, then, after two seconds, told.
cleanup() {
    local pids=() pid
    for pid in ${a11y_pid:-} ${wm_pid:-} ${x_pid:-}; do
        kill "$pid" 2>/dev/null && pids+=("$pid")
    done
    for _ in $(seq 40); do
        local alive=0
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [ "$alive" = 0 ] && break
        sleep 0.05
    done
    kill -KILL "${pids[@]}" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$workdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A Wayland compositor's XWayland is ready once the compositor's X window manager has taken
# its screen (display, ten seconds at most).
await_xwayland_manager() {
    for _ in $(seq 200); do
        [ -n "$display" ] && xprop -display ":$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
            grep -q 'window id' && break
        sleep 0.05
    done
}
if [ "${NURAPON_TEST_WM:-}" = weston ]; then
    # A Wayland compositor with its own X server (XWayland) and window manager, on a screen
    # without a display.
    weston --backend=headless-backend.so --xwayland --width=1024 --height=768 \
        --socket=wayland-nurapon --log="$workdir/weston.log" >/dev/null 2>&1 8>&- 9>&- &
    x_pid=$!
    for _ in $(seq 100); do
        grep -q 'xserver listening on display' "$workdir/weston.log" 2>/dev/null && break
        sleep 0.05
    done
    display=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' \
        "$workdir/weston.log" 2>/dev/null | head -1)
    wayland="$XDG_RUNTIME_DIR/wayland-nurapon"
elif [ "${NURAPON_TEST_WM:-}" = sway ]; then
    # sway, headless, with its XWayland. It will not run as root: then as nobody, in a runtime
    # folder of its own, with the caller let onto its X display.
    sway_dir="$workdir/sway"
    mkdir -m 700 "$sway_dir"
    as=()
    if [ "$(id -u)" -eq 0 ]; then
        chmod 711 "$workdir"
        chown nobody:nogroup "$sway_dir"
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    printf '%s\n' 'xwayland enable' 'output HEADLESS-1 resolution 1024x768' \
        "exec sh -c 'echo \"\${DISPLAY#:} \$WAYLAND_DISPLAY\" >$sway_dir/names'" \
        >"$sway_dir/config"
    "${as[@]}" env -u DISPLAY -u WAYLAND_DISPLAY HOME="$sway_dir" XDG_RUNTIME_DIR="$sway_dir" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$sway_dir/config" >"$workdir/sway.log" 2>&1 8>&- 9>&- &
    x_pid=$!
    for _ in $(seq 100); do
        [ -s "$sway_dir/names" ] && break
        sleep 0.05
    done
    read -r display wayland_name <"$sway_dir/names" 2>/dev/null
    wayland="$sway_dir/$wayland_name"
    if [ "$(id -u)" -eq 0 ] && [ -n "$display" ]; then
        "${as[@]}" env DISPLAY=":$display" xhost +si:localuser:root >/dev/null 2>&1 8>&- 9>&-
    fi
elif [ "${NURAPON_TEST_WM:-}" = kwin_wayland ]; then
    # KDE's kwin as a headless Wayland compositor with its XWayland; the program it starts names
    # their displays. It runs as a copy without the file capability its package gives it, which
    # a container cannot grant (exec fails then), under its own name, which its platform
    # plugin asks for.
    kwin_dir="$workdir/kwin"
    mkdir -m 700 "$kwin_dir"
    cp /usr/bin/kwin_wayland "$kwin_dir/kwin_wayland"
    "$kwin_dir/kwin_wayland" --virtual --xwayland --width 1024 --height 768 \
        --socket wayland-nurapon \
        "sh -c 'echo \"\${DISPLAY#:}\" >$kwin_dir/display'" \
        >"$workdir/kwin.log" 2>&1 8>&- 9>&- &
    x_pid=$!
    for _ in $(seq 200); do
        [ -s "$kwin_dir/display" ] && break
        sleep 0.05
    done
    display=$(cat "$kwin_dir/display" 2>/dev/null)
    wayland="$XDG_RUNTIME_DIR/wayland-nurapon"
    await_xwayland_manager
elif [ "${NURAPON_TEST_WM:-}" = mutter-wayland ]; then
    # GNOME's mutter as a headless Wayland compositor. It starts its XWayland for the first X
    # client, on the display it names, and lets on only a client that has its authority file.
    mutter --wayland --headless --virtual-monitor 1024x768 --sm-disable \
        >"$workdir/mutter.log" 2>&1 8>&- 9>&- &
    x_pid=$!
    for _ in $(seq 200); do
        grep -q 'Using Wayland display name' "$workdir/mutter.log" 2>/dev/null && break
        sleep 0.05
    done
    display=$(sed -n 's/.*Using public X11 display :\([0-9]*\).*/\1/p' "$workdir/mutter.log" |
        head -1)
    wayland_name=$(sed -n "s/.*Using Wayland display name '\([^']*\)'.*/\1/p" \
        "$workdir/mutter.log" | head -1)
    wayland="$XDG_RUNTIME_DIR/$wayland_name"
    for authority in "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*; do
        export XAUTHORITY="$authority"
    done
    await_xwayland_manager
else
    # Xvfb picks a free display by binding its sockets, and two desktops started at the same
    # moment could both take one: this desktop's window manager then failed to open it, in 1 to
    # 4 of 45 started together. One desktop at a time starts its server, until a client opens
    # the display.
    exec {starting}>/tmp/.nurapon-with-desktop-xvfb.lock
    flock "$starting"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$workdir/display" \
        >/dev/null 2>&1 8>&- 9>&- {starting}>&- &
    x_pid=$!
    for _ in $(seq 100); do
        [ -s "$workdir/display" ] && break
        sleep 0.05
    done
    display=$(cat "$workdir/display" 2>/dev/null)
    for _ in $(seq 100); do
        [ -n "$display" ] && xprop -display ":$display" -root >/dev/null 2>&1 8>&- 9>&- && break
        sleep 0.05
    done
    exec {starting}>&-
fi
# The tests that stop the display need to know it.
export WITH_DESKTOP_X_PID=$x_pid
if [ -z "$display" ]; then
    echo "with-desktop: the X server did not start" >&2
    exit 1
fi
export DISPLAY=":$display"
# A Wayland compositor's session names its Wayland display too, as a user's does.
if [ -n "${wayland:-}" ]; then
    export WAYLAND_DISPLAY="$wayland"
else
    unset WAYLAND_DISPLAY
fi

# A service the session bus starts on demand (the accessibility bus among them, should it be
# asked for first, and the window manager's own: kwin's kglobalaccel) runs on this display and
# in this runtime folder, not the caller's.
dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR ${XAUTHORITY:+XAUTHORITY} 8>&- 9>&-

# The window manager: openbox, or the one NURAPON_TEST_WM names (xfwm4, as Xfce has it;
# fluxbox; mutter, GNOME's, compositing, on the session's private bus; kwin_x11, KDE's;
# metacity, marco, icewm, fvwm, twm, awesome, i3, dwm, enlightenment; weston's, sway's,
# mutter's and kwin's on Wayland are their own; none, for a test that starts its own).
start_window_manager() {
    case "${NURAPON_TEST_WM:-openbox}" in
        openbox) openbox --sm-disable >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        xfwm4) xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        fluxbox) fluxbox -rc /dev/null >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        mutter) mutter --x11 --replace --sm-disable >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        kwin_x11) QT_QPA_PLATFORM=xcb kwin_x11 --replace >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        metacity | marco) "$NURAPON_TEST_WM" --replace >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        icewm | awesome | dwm) "$NURAPON_TEST_WM" >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        fvwm) fvwm -f /dev/null >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        # twm asks for a place for each new window with the mouse, unless told to pick one.
        twm)
            printf '%s\n' RandomPlacement 'UsePPosition "on"' >"$workdir/twmrc"
            twm -f "$workdir/twmrc" >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        # i3 as it comes, tiling, without its first-start questions.
        i3)
            printf '%s\n' 'font pango:monospace 8' >"$workdir/i3config"
            i3 -c "$workdir/i3config" >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        enlightenment)
            HOME="$workdir" enlightenment_start >/dev/null 2>&1 8>&- 9>&- & wm_pid=$! ;;
        weston | sway | mutter-wayland | kwin_wayland | none) ;;
        *) echo "with-desktop: unknown window manager $NURAPON_TEST_WM" >&2; exit 1 ;;
    esac
}
# Ready once the window manager has taken the screen: it says so on the root window, as every
# one here but twm does (twm is given a second). A loaded machine can take its time. One that
# ends first is started again, twice at most: mutter now and then could not open a display
# that a client had just opened ("Unable to open display"). One that never comes fails the
# command here, not as a program without a window manager.
start_window_manager
case "${NURAPON_TEST_WM:-openbox}" in
    none | weston | sway | mutter-wayland | kwin_wayland) ;;
    twm) sleep 1 ;;
    *)
        for attempt in 1 2 3; do
            for _ in $(seq 600); do
                xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
                kill -0 "$wm_pid" 2>/dev/null || break
                sleep 0.05
            done
            kill -0 "$wm_pid" 2>/dev/null && break
            [ "$attempt" = 3 ] || start_window_manager
        done
        if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            echo "with-desktop: the window manager ${NURAPON_TEST_WM:-openbox} did not take the screen" >&9
            exit 1
        fi
        ;;
esac

# Programs on this desktop show their widgets to the accessibility interface. Ready once the
# accessibility bus has put its address on the screen, or (where it puts none there: under
# weston, sway and the tests' own window manager) taken its name on the session bus, so that
# the first program started and the tests that read the tree find it and do not have another
# started for themselves. A loaded machine (a second suite beside this one) can hold it back for
# seconds; a desktop where it never comes goes on without it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 8>&- 9>&- &
a11y_pid=$!
a11y_ready() {
    xprop -root AT_SPI_BUS 2>/dev/null | grep -q '=' && return 0
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
a11y_deadline=$((SECONDS + 30))
until a11y_ready || [ "$SECONDS" -ge "$a11y_deadline" ]; do
    sleep 0.05
done

"$@" >&8 2>&9 8>&- 9>&-

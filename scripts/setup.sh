#!/usr/bin/env bash
# Installs what this Debian 12 machine lacks, as root or through sudo; otherwise prints the
# apt-get line and stops. "setup.sh run" (the default) installs what building and running the
# program need; "setup.sh test" adds what the tests need: the headless desktop and its two
# window managers, accessibility, the Windows cross-compiler and Wine, and the packaging tools.
set -eu
run=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-qpa-plugins libxcb1-dev libgl-dev libglib2.0-dev
    fonts-ipafont-gothic
)
test=(
    libgtest-dev libgmock-dev
    xvfb xauth openbox xfwm4 xdotool wmctrl x11-utils python3 python3-xlib
    dbus at-spi2-core python3-pyatspi
    desktop-file-utils appstream dpkg-dev file lintian
    g++-mingw-w64-x86-64-posix googletest wine wine64 nsis
    clang-format clang-tidy
)
case "${1:-run}" in
    run) packages=("${run[@]}") ;;
    test) packages=("${run[@]}" "${test[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo)
else
    echo "Missing packages. Install them as root, then run this again:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

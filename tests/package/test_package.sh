#!/usr/bin/env bash
# Builds the Debian package, installs it into this machine, starts the installed program once
# on a desktop of its own, and removes the package again. Needs root; skipped (77) otherwise,
# and when a nurapon package was installed here before.
set -eu
build=${1:?the build folder}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "skipped: not root"; exit 77; }
if dpkg-query -W -f='${Status}' nurapon 2>/dev/null | grep -q 'ok installed'; then
    echo "skipped: a nurapon package is installed already"
    exit 77
fi

cd "$build"
rm -f nurapon_*.deb
cpack -G DEB >/dev/null
deb=$(ls nurapon_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Depends

removed=0
cleanup() { [ "$removed" -eq 1 ] || apt-get remove -y -q nurapon >/dev/null 2>&1 || true; }
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb" >/dev/null

desktop-file-validate /usr/share/applications/org.nurapon.Nurapon.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.nurapon.Nurapon.metainfo.xml
for size in 16 32 48 64 128 256; do
    [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/nurapon.png" ]
done

# The installed program opens its window and ends on SIGTERM with status 0.
"$source_dir/tests/with-desktop.sh" bash -c '
    /usr/bin/nurapon & pid=$!
    for _ in $(seq 100); do
        xdotool search --name "^ヌラポン$" >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdotool search --name "^ヌラポン$" >/dev/null || { echo "no window"; kill $pid; exit 1; }
    kill -TERM $pid
    wait $pid
'

apt-get remove -y -q nurapon >/dev/null
removed=1
[ ! -e /usr/bin/nurapon ]
echo "installed, started and removed cleanly"

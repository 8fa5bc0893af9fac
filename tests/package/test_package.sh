#!/usr/bin/env bash
# The Debian package as a packager builds it (scripts/package.sh: tests off, hardened): built
# twice with the same SOURCE_DATE_EPOCH it is the same file; lintian finds nothing to say; its
# contents, unpacked in a temporary folder, are all there and the program in it answers.
# With NURAPON_TEST_INSTALL=1 (as root) it is also installed into this machine, started once
# on a desktop of its own and removed again.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
deb=$("$source_dir/scripts/package.sh" "$work/build" 2>/dev/null)
first=$(sha256sum <"$deb")
"$source_dir/scripts/package.sh" "$work/build" >/dev/null 2>&1
second=$(sha256sum <"$deb")
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; sha256 ${first%% *}, then ${second%% *}"
[ "$first" = "$second" ] || { echo "two builds gave two packages"; exit 1; }

# Every error and warning of lintian, pedantic ones included, fails the test.
lintian --pedantic --tag-display-limit 0 "$deb" 2>/dev/null | tee "$work/lintian.txt"
! grep -qE '^(E|W):' "$work/lintian.txt"

root="$work/unpacked"
dpkg-deb -x "$deb" "$root"
dpkg-deb -f "$deb" Section Maintainer Depends
for file in usr/bin/nurapon usr/libexec/nurapon/nurapon usr/share/doc/nurapon/copyright \
    usr/share/doc/nurapon/changelog.gz usr/share/man/man1/nurapon.1.gz \
    usr/share/applications/org.nurapon.Nurapon.desktop \
    usr/share/metainfo/org.nurapon.Nurapon.metainfo.xml; do
    [ -s "$root/$file" ] || { echo "missing: $file"; exit 1; }
done
for size in 16 32 48 64 128 256; do
    [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/nurapon.png" ]
done
grep -q 'Permission is hereby granted' "$root/usr/share/doc/nurapon/copyright"
desktop-file-validate "$root/usr/share/applications/org.nurapon.Nurapon.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.nurapon.Nurapon.metainfo.xml"
for binary in usr/bin/nurapon usr/libexec/nurapon/nurapon; do
    ! readelf -S "$root/$binary" | grep -q '\.comment' || { echo ".comment in $binary"; exit 1; }
    readelf -l "$root/$binary" | grep -q GNU_RELRO
done
readelf -d "$root/usr/libexec/nurapon/nurapon" | grep -qE 'BIND_NOW|FLAGS.*NOW'
# The starter finds the program beside it, as it will once installed.
version=$("$root/usr/bin/nurapon" --version)
echo "$version"
[ "$version" = "ヌラポン (nurapon) 1.0.0" ]

if [ "${NURAPON_TEST_INSTALL:-}" != 1 ]; then
    echo "unpacked and checked; set NURAPON_TEST_INSTALL=1 to install it into this machine too"
    exit 0
fi
[ "$(id -u)" -eq 0 ] || { echo "installing needs root"; exit 1; }
if dpkg-query -W -f='${Status}' nurapon 2>/dev/null | grep -q 'ok installed'; then
    echo "a nurapon package is installed already"
    exit 1
fi
removed=0
cleanup() {
    [ "$removed" -eq 1 ] || apt-get remove -y -q nurapon >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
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

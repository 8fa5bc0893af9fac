#!/usr/bin/env bash
# The Debian package as a packager builds it (scripts/package.sh: dpkg-buildpackage, tests off):
# built twice, under umask 022 from the work tree and under umask 077 from its source package
# with the build-time tests, in other folders, time zones and locales, it is the same file;
# lintian, pedantic, finds no error or warning in the source package or the binary one; its
# contents, unpacked in a temporary folder, are all there and the program in it answers.
# With NURAPON_TEST_INSTALL=1 (as root) it is also installed into this machine with what it
# recommends, its button road's Yes starts the desktop's editor, and it is removed again.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH

deb=$(cd "$source_dir" && umask 022 && TZ=UTC LC_ALL=C.UTF-8 scripts/package.sh "$work/first")
# The second from the source package the first made, a tree that is no git repository, with
# the build-time tests run: they change nothing in the package.
dpkg-source -x "$work"/first/nurapon_*.dsc "$work/copy" >/dev/null
again=$(cd "$work/copy" && umask 077 && TZ=Asia/Tokyo LC_ALL=C DEB_BUILD_OPTIONS= \
    DEB_BUILD_PROFILES= scripts/package.sh "$work/second")
grep -q 'tests passed' "$work/second/build.log" || { echo "the build-time tests did not run"; exit 1; }
first=$(sha256sum <"$deb")
second=$(sha256sum <"$again")
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; sha256 ${first%% *}, then ${second%% *}"
[ "$first" = "$second" ] || { echo "two builds gave two packages"; exit 1; }

# Every error and warning of lintian fails the test; what it says besides is shown.
changes=("$work"/first/nurapon_*.changes)
lintian --pedantic --display-info --display-experimental --fail-on error,warning \
    --tag-display-limit 0 "${changes[0]}" ||
    { echo "lintian: the package has errors or warnings"; exit 1; }

root="$work/unpacked"
dpkg-deb -x "$deb" "$root"
dpkg-deb -f "$deb" Section Maintainer Depends Recommends Suggests
for file in usr/bin/nurapon usr/libexec/nurapon/nurapon \
    usr/libexec/nurapon/nurapon-applications.so usr/share/doc/nurapon/copyright \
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
for binary in usr/bin/nurapon usr/libexec/nurapon/nurapon usr/libexec/nurapon/nurapon-applications.so; do
    ! readelf -S "$root/$binary" | grep -q '\.comment' || { echo ".comment in $binary"; exit 1; }
    readelf -l "$root/$binary" | grep -q GNU_RELRO
done
for binary in usr/libexec/nurapon/nurapon usr/libexec/nurapon/nurapon-applications.so; do
    readelf -d "$root/$binary" | grep -qE 'BIND_NOW|FLAGS.*NOW'
done
# The application database is read by a module of its own, loaded at the first look: the
# program itself links no GIO.
! readelf -d "$root/usr/libexec/nurapon/nurapon" | grep -q 'libgio' ||
    { echo "the program links GIO"; exit 1; }
# Every folder and file readable by everyone, whatever the builder's umask.
private=$(find "$root" ! -perm -o+r -printf '%P\n')
[ -z "$private" ] || { echo "not readable by everyone: $private"; exit 1; }
# The starter: static, with no loader, and position-independent.
readelf -h "$root/usr/bin/nurapon" | grep -q 'Type: *DYN' ||
    { echo "the starter is not position-independent"; exit 1; }
! readelf -l "$root/usr/bin/nurapon" | grep -q INTERP ||
    { echo "the starter needs a loader"; exit 1; }
# The starter finds the program beside it, as it will once installed.
version=$("$root/usr/bin/nurapon" --version)
echo "$version"
[ "$version" = "ヌラポン (nurapon) 1.0.0" ]

# A plain installation of the same build installs what any distribution needs, nothing
# Debian's packaging adds.
DESTDIR="$work/plain" cmake --install "$work"/first/nurapon-*/obj-* --prefix /usr/local >/dev/null
plain=$(cd "$work/plain/usr/local" && find . -type f | sort | tr '\n' ' ')
expected="./bin/nurapon ./libexec/nurapon/nurapon ./libexec/nurapon/nurapon-applications.so"
expected="$expected ./share/applications/org.nurapon.Nurapon.desktop"
for size in 128 16 256 32 48 64; do
    expected="$expected ./share/icons/hicolor/${size}x${size}/apps/nurapon.png"
done
expected="$expected ./share/man/man1/nurapon.1 ./share/metainfo/org.nurapon.Nurapon.metainfo.xml "
[ "$plain" = "$expected" ] || { echo "cmake --install gave: $plain"; exit 1; }

# The starter finds the program proper without /proc (as in a chroot), through the path it was
# installed at, also with a libexec folder outside the prefix, as GNUInstallDirs allows: built
# so, installed into a folder, and run in a mount namespace whose /opt is that folder's and
# whose /proc is empty.
if unshare --mount true 2>/dev/null; then
    cmake -S "$source_dir" -B "$work/opt-build" -G Ninja -DNURAPON_BUILD_TESTS=OFF \
        -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBEXECDIR=/opt/nurapon/lib >/dev/null
    cmake --build "$work/opt-build" >/dev/null
    DESTDIR="$work/opt-root" cmake --install "$work/opt-build" >/dev/null
    [ -x "$work/opt-root/opt/nurapon/lib/nurapon/nurapon" ]
    # shellcheck disable=SC2016
    found=$(unshare --mount sh -c 'mount --bind "$1/opt" /opt &&
        mount -t tmpfs none /proc && "$1/usr/bin/nurapon" --version' sh "$work/opt-root")
    echo "libexec in /opt, without /proc: $found"
    [ "$found" = "$version" ]
else
    echo "no mount namespace here: the starter without /proc is left unchecked"
fi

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
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" | grep -E '^(Inst|Setting up)' || true
# Yes at the end of the button's road starts the default editor of the desktop's database.
NURAPON=/usr/bin/nurapon PYTHONDONTWRITEBYTECODE=1 "$source_dir/tests/with-desktop.sh" \
    python3 "$source_dir/tests/e2e/test_applications.py" DefaultEditorTest
apt-get remove -y -q nurapon >/dev/null
removed=1
[ ! -e /usr/bin/nurapon ]
echo "installed, started and removed cleanly"

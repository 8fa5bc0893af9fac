#!/usr/bin/env bash
# Builds the Debian package as a distribution would: tests off, the compiler's and linker's
# flags from dpkg-buildflags with every hardening feature, and SOURCE_DATE_EPOCH from the last
# commit unless it is given, so that two builds give the same package. Prints its path.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/package}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DNURAPON_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
realpath "$build"/nurapon_*.deb

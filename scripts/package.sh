#!/usr/bin/env bash
# Builds the Debian package from debian/ as a distribution would, with dpkg-buildpackage, in a
# clean copy of the sources under FOLDER (build/package unless given): the source package and
# the binary packages land in FOLDER. Tests are off unless DEB_BUILD_OPTIONS and
# DEB_BUILD_PROFILES say otherwise (set both empty to run the build-time tests). The build's
# time comes from debian/changelog, so that two builds give the same package. Prints the
# path of the .deb.
set -eu
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build/package}")
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck}
export DEB_BUILD_PROFILES=${DEB_BUILD_PROFILES-nocheck}
version=$(dpkg-parsechangelog -S Version)
sources=$build/nurapon-$version
rm -rf "$build"
mkdir -p "$sources"
# The sources a clone would have (with the work tree's changes), or, without git, the tree
# without its build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
        [ -e "$file" ] && printf '%s\0' "$file"
    done | tar --null -T - -cf - | tar -xf - -C "$sources"
else
    tar --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -xf - -C "$sources"
fi
(cd "$sources" && dpkg-buildpackage -us -uc --no-sign >"$build/build.log" 2>&1) || {
    tail -40 "$build/build.log" >&2
    exit 1
}
ls "$build"/nurapon_"$version"_*.deb

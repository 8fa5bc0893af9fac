#!/usr/bin/env bash
# Installs what this Debian 12 or 13 machine lacks, as root or through sudo; otherwise prints
# the apt-get lines and stops. The lists are debian/control, debian/tests/control and
# tests/tools.control:
#   setup.sh run  (the default): the build dependencies without the tests' (the nocheck
#                 profile), and what the package depends on and recommends at run time;
#   setup.sh test: every build dependency, what the package depends on, what its installed
#                 tests depend on (debian/tests/control) and what the project's own test
#                 command needs besides (tests/tools.control).
set -eu
cd "$(dirname "$0")/.."
case "${1:-run}" in
    run) profile=(-P nocheck) fields="Depends Recommends" lists=() ;;
    test) profile=() fields="Depends" lists=(debian/tests/control tests/tools.control) ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# The named fields of a control file's stanzas (of the package nurapon's alone in
# debian/control), their lines joined, without comments, the substitutions that the package's
# build fills in, autopkgtest's @ and the package itself, which the tests test once built.
fields_of() {
    awk -v fields="$2" -v only="$3" '
    /^#/ { next }
    /^$/ { package = "" }
    /^Package:/ { package = $2 }
    /^[^ \t]/ { field = $1; sub(/:$/, "", field); $1 = "" }
    (only == "" || package == only) && index(" " fields " ", " " field " ") { text = text "," $0 }
    END {
        gsub(/\$\{[^}]*\}/, "", text); gsub(/@/, "", text); gsub(/[ \t]+/, " ", text)
        gsub(/(^|,) ?nurapon ?(,|$)/, ",", text)
        gsub(/( ?,)+ ?/, ", ", text); sub(/^, /, "", text); sub(/, $/, "", text)
        print text
    }' "$1"
}
runtime=$(fields_of debian/control "$fields" nurapon)
for list in "${lists[@]}"; do
    runtime="$runtime, $(fields_of "$list" Depends "")"
done

installed() {
    command -v dpkg-checkbuilddeps >/dev/null &&
        dpkg-checkbuilddeps "${profile[@]}" debian/control >/dev/null 2>&1 &&
        dpkg-checkbuilddeps -d "$runtime" debian/control >/dev/null 2>&1
}
installed && exit 0

options=(-y -q --no-install-recommends)
build_dep=(apt-get build-dep "${options[@]}" "${profile[@]}" "$PWD")
satisfy=(apt-get satisfy "${options[@]}" "$runtime")
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo)
else
    echo "Missing packages. Install them as root, then run this again:" >&2
    echo "  apt-get update && ${build_dep[*]:0:${#build_dep[@]}-1} $(printf %q "$PWD") &&" \
        "${satisfy[*]:0:${#satisfy[@]}-1} '$runtime'" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" "${build_dep[@]}"
"${as_root[@]}" "${satisfy[@]}"
installed || { echo "setup.sh: debian/control is still not satisfied" >&2; exit 1; }

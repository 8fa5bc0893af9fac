#!/usr/bin/env bash
# Installs what this Debian 12 machine lacks, as root or through sudo; otherwise prints the
# apt-get lines and stops. The one list is debian/control:
#   setup.sh run  (the default): the build dependencies without the tests' (the nocheck
#                 profile), and what the package depends on and recommends at run time;
#   setup.sh test: every build dependency, the tests' tools among them, and what the package
#                 depends on.
set -eu
cd "$(dirname "$0")/.."
case "${1:-run}" in
    run) profile=(-P nocheck) fields="Depends Recommends" ;;
    test) profile=() fields="Depends" ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# The package's fields in debian/control, their lines joined, without comments or the
# substitutions that the package's build fills in.
runtime=$(awk -v fields="$fields" '
    /^#/ { next }
    /^Package:/ { package = $2 }
    /^[^ \t]/ { field = $1; sub(/:$/, "", field); $1 = "" }
    package == "nurapon" && index(" " fields " ", " " field " ") { text = text "," $0 }
    END {
        gsub(/\$\{[^}]*\}/, "", text); gsub(/[ \t]+/, " ", text)
        gsub(/( ?,)+ ?/, ", ", text); sub(/^, /, "", text); sub(/, $/, "", text)
        print text
    }' debian/control)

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

#!/usr/bin/env bash
# Checks the sources against .clang-format (lint.sh format) or .clang-tidy (lint.sh tidy BUILD):
# tidy checks the sources that BUILD compiles, with BUILD's compiler's own headers where it is a
# cross compiler (the Windows build's mingw-w64).
set -eu
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench -name '*.cpp' -o -name '*.h')
case "${1:-}" in
    format)
        clang-format --dry-run --Werror "${sources[@]}"
        ;;
    tidy)
        build=${2:?the build folder with compile_commands.json}
        report=$(mktemp)
        trap 'rm -f "$report"' EXIT
        compiler=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["command"].split()[0])' \
            "$build/compile_commands.json")
        target=$("$compiler" -dumpmachine)
        extra=()
        if [ "$target" != "$(c++ -dumpmachine)" ]; then
            # clang-tidy parses for the target with the cross compiler's C++ library.
            extra+=(--extra-arg-before=--target="$target" --extra-arg-before=-nostdinc++)
            while read -r folder; do
                extra+=(--extra-arg-before=-isystem"$folder")
            done < <(echo | "$compiler" -xc++ -E -v - 2>&1 |
                sed -n '/#include <...> search starts here/,/End of search/p' | grep '/c++' | sed 's/^ //')
        fi
        printf '%s\n' "${sources[@]}" | grep '\.cpp$' |
            while read -r file; do
                grep -q "\"file\": \"$PWD/$file\"" "$build/compile_commands.json" && echo "$file"
            done |
            xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet "${extra[@]}" >"$report" 2>&1 ||
            status=$?
        # A finding fails, and so does a clang-tidy that ends otherwise than cleanly (a crash,
        # an unknown check, a file it cannot parse): xargs passes its status on.
        if [ "${status:-0}" -ne 0 ] || grep -qE '(warning|error):' "$report"; then
            grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated' "$report" || true
            echo "clang-tidy: findings or a failure (status ${status:-0})" >&2
            exit 1
        fi
        ;;
    *)
        echo "usage: $0 format | tidy BUILD" >&2
        exit 2
        ;;
esac

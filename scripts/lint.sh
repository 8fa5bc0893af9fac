#!/usr/bin/env bash
# Checks the sources against .clang-format (lint.sh format) or .clang-tidy (lint.sh tidy BUILD).
set -eu
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench -name '*.cpp' -o -name '*.h')
case "${1:-}" in
    format)
        clang-format --dry-run --Werror "${sources[@]}"
        ;;
    tidy)
        build=${2:?the build folder with compile_commands.json}
        # The sources of that build; the Windows ones are checked by their own build.
        printf '%s\n' "${sources[@]}" | grep '\.cpp$' |
            while read -r file; do
                grep -q "\"file\": \"$PWD/$file\"" "$build/compile_commands.json" && echo "$file"
            done |
            xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null |
            { ! grep -E '(warning|error):' -A3; }
        ;;
    *)
        echo "usage: $0 format | tidy BUILD" >&2
        exit 2
        ;;
esac

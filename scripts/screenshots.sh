#!/usr/bin/env bash
# Takes the README's pictures from the real program on a desktop of its own, into docs/.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
command -v import >/dev/null || { echo "needs ImageMagick's import: apt-get install imagemagick" >&2; exit 1; }
cmake --preset default >/dev/null
cmake --build --preset default --target nurapon
export NURAPON="$PWD/build/default/bin/nurapon"
cd tests/e2e
../with-desktop.sh /usr/bin/python3 screenshots.py "$OLDPWD/docs"

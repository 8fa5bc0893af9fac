#!/usr/bin/env bash
# Builds the program and its baseline, measures them on a desktop of their own and writes the
# table to docs/performance.md. Reports figures; nothing here fails on a time.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --preset default >/dev/null
cmake --build --preset default --target nurapon bench_baseline bench_run_pace bench_cycles
build=build/default
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
tests/with-desktop.sh env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON bash -c "
    /usr/bin/python3 bench/startup.py $build/bin/nurapon $build/bench/bench_baseline $results/startup.json &&
    $build/bench/bench_run_pace 5 > $results/pace.txt &&
    $build/bench/bench_cycles > $results/cycles.txt &&
    /usr/bin/python3 bench/scales.py $build/bin/nurapon > $results/scales.txt"
machine="$(nproc) cores, $(uname -m), $(date -u +%Y-%m-%d)"
/usr/bin/python3 bench/report.py "$results/startup.json" "$results/pace.txt" \
    "$results/cycles.txt" "$machine" docs/performance.md
{
    echo
    echo "## The animations at display scales 1 to 2"
    echo
    echo "Median of three runs under QT_SCALE_FACTOR, watched from outside (bench/scales.py)."
    echo
    cat "$results/scales.txt"
} >>docs/performance.md

#!/usr/bin/env bash
# Builds the program and its floors, measures them on desktops of their own, once on a quiet
# machine and once with 16 busy loops, and writes the table to docs/performance.md. Reports
# figures and verdicts; nothing here fails on a time. BENCH_RUNS sets the starts of each
# program (40), BENCH_BLINK_RUNS the whole runs counted for the label under each window
# manager (3).
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --preset default >/dev/null
cmake --build --preset default --target nurapon bench_baseline bench_run_pace bench_cycles \
    bench_tick_loop bench_xlib_growth bench_qt_growth bench_xcount nurapon_starter
build=build/default
results=$(mktemp -d)
busy=()
trap 'if [ ${#busy[@]} -gt 0 ]; then kill "${busy[@]}" 2>/dev/null; fi; rm -rf "$results"' EXIT
opening() {
    tests/with-desktop.sh env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON PYTHONPATH=tests/e2e \
        /usr/bin/python3 bench/opening.py "$build/bin/nurapon" "$build/bench/bench_baseline" \
        "$build/bench/bench_xlib_growth" "$build/bench/bench_qt_growth" \
        "$PWD/$build/bench/bench_xcount.so" "$1"
}
opening "$results/quiet.json"
# The program's runs and the least Qt run loop's, in turn.
tests/with-desktop.sh env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON bash -c "
    for _ in \$(seq 7); do
        $build/bench/bench_run_pace 1 >> $results/pace.txt &&
            $build/bench/bench_tick_loop >> $results/tick_loop.txt || exit 1
    done &&
    $build/bench/bench_cycles > $results/cycles.txt &&
    PYTHONPATH=tests/e2e /usr/bin/python3 bench/scales.py $build/libexec/nurapon/nurapon > $results/scales.txt"
for manager in openbox mutter; do
    for _ in $(seq "${BENCH_BLINK_RUNS:-3}"); do
        (cd tests/e2e && NURAPON="$PWD/../../$build/bin/nurapon" NURAPON_TEST_WM=$manager \
            ../with-desktop.sh /usr/bin/python3 test_pace.py WholeRunBlinkTest 2>&1 |
            sed -n "s/^the label showed/$manager: the label showed/p") >>"$results/showings.txt"
    done
done
for _ in $(seq 16); do
    bash -c 'while :; do :; done' &
    busy+=($!)
done
opening "$results/busy.json"
kill "${busy[@]}"
busy=()
machine="$(nproc) cores, $(uname -m), $(date -u +%Y-%m-%d)"
/usr/bin/python3 bench/report.py "$results/quiet.json" "$results/busy.json" \
    "$results/pace.txt" "$results/tick_loop.txt" "$results/cycles.txt" \
    "$results/showings.txt" "$machine" docs/performance.md
{
    echo
    echo "## The animations at display scales 1 to 2"
    echo
    echo "Median of three runs under QT_SCALE_FACTOR, watched from outside (bench/scales.py)."
    echo
    cat "$results/scales.txt"
} >>docs/performance.md

"""The opening and the goodbye under each window manager named, each on a desktop of its own
(tests/with-desktop.sh), quiet and with every core busy: a Markdown table of the distinct frame
widths, the final width (held against the design's working width by each start,
manager_starts.py), the offset from the screen's centre and the goodbye's minimise seen, n of
m, for each program given (a build of another commit beside this one, for example).

  managers.py [--starts N] [--loaded] --program NAME=PATH [--program ...] WM [WM ...]"""

import argparse
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DRIFT = 25


def starts_under(manager, program, starts, loaded):
    env = dict(os.environ, NURAPON_TEST_WM=manager,
               PYTHONPATH=os.path.join(ROOT, "tests", "e2e"), PYTHONDONTWRITEBYTECODE="1")
    load = []
    if loaded:
        load = [subprocess.Popen(["sh", "-c", "while :; do :; done"])
                for _ in range(os.cpu_count() or 1)]
    try:
        run = subprocess.run([os.path.join(ROOT, "tests", "with-desktop.sh"), "/usr/bin/python3",
                              os.path.join(HERE, "manager_starts.py"), str(starts), program],
                             env=env, capture_output=True, text=True, timeout=60 * starts + 60)
    finally:
        for loop in load:
            loop.kill()
            loop.wait()
    results = []
    for line in run.stdout.splitlines():
        if line.startswith("{"):
            results.append(json.loads(line))
    return results


def row(manager, name, loaded, results):
    whole = [r for r in results if "error" not in r]
    m = len(results)
    sizes = [r["sizes"] for r in whole]
    at_width = sum(r["whole"] for r in whole)
    centred = sum(max(abs(v) for v in r["offset"]) <= DRIFT for r in whole)
    worst = max((max(abs(v) for v in r["offset"]) for r in whole), default=0)
    closed = [r for r in whole if "minimise_seen" in r]
    seen = sum(r["minimise_seen"] for r in closed)
    size_text = (f"{statistics.median(sizes):g} ({min(sizes)}–{max(sizes)})" if sizes else "–")
    widths = sorted({r["width"] for r in whole})
    return (f"| {manager} | {name} | {'loaded' if loaded else 'quiet'} | {size_text} | "
            f"{at_width} of {m} ({', '.join(map(str, widths))}) | {centred} of {m} "
            f"(worst {worst}) | {seen} of {len(closed)} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--starts", type=int, default=3)
    parser.add_argument("--loaded", action="store_true", help="also with every core busy")
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("managers", nargs="+")
    options = parser.parse_args()
    print("| window manager | program | machine | distinct sizes, median (range) | "
          "at the working width | centred within 25 px | minimise seen |")
    print("|---|---|---|---|---|---|---|")
    for manager in options.managers:
        for loaded in ([False, True] if options.loaded else [False]):
            for named in options.program:
                name, _, path = named.partition("=")
                results = starts_under(manager, path, options.starts, loaded)
                print(row(manager, name, loaded, results), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Writes docs/performance.md from the benchmarks' outputs: each goal, its figures and its
verdict. Arguments: the opening's JSON of a quiet and of a busy machine, the run's pace, the
least tick loop's, the cycles, the label's showings, the machine, the output."""

import json
import re
import statistics
import sys

quiet, busy = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
pace, tick_loop = open(sys.argv[3]).read(), open(sys.argv[4]).read()
cycles, showings = open(sys.argv[5]).read(), open(sys.argv[6]).read()
machine, out = sys.argv[7], sys.argv[8]


def figures(results, name, key):
    return [s[key] for s in results["starts"] if s["name"] == name and s.get(key) is not None]


def median_range(values, unit="", digits=1):
    if not values:
        return "n/a"
    return (f"{statistics.median(values):.{digits}f}{unit} "
            f"({min(values):.{digits}f}–{max(values):.{digits}f})")


def met(ok):
    return "yes" if ok else "**no**"


def opening_rows(results, which):
    rows = []
    med = lambda name, key: statistics.median(figures(results, name, key) or [0])
    first = med("nurapon", "first_frame_ms") / med("qt_window", "first_frame_ms")
    rows.append((f"exec → first frame vs bare Qt window ({which})",
                 median_range(figures(results, "qt_window", "first_frame_ms"), " ms"),
                 median_range(figures(results, "nurapon", "first_frame_ms"), " ms"),
                 f"{first:.2f}×", "≤ 1.00×", met(first <= 1.00)))
    memory = med("nurapon", "peak_kib") / med("qt_window", "peak_kib")
    rows.append((f"peak RSS vs bare Qt window ({which})",
                 median_range(figures(results, "qt_window", "peak_kib"), " KiB", 0),
                 median_range(figures(results, "nurapon", "peak_kib"), " KiB", 0),
                 f"{memory:.2f}×", "≤ 1.05×", met(memory <= 1.05)))
    step = med("nurapon", "step_ms") / med("xlib_growth", "step_ms")
    rows.append((f"growth, wall a step vs bare Xlib growth ({which})",
                 median_range(figures(results, "xlib_growth", "step_ms"), " ms", 2),
                 median_range(figures(results, "nurapon", "step_ms"), " ms", 2),
                 f"{step:.2f}×", "≤ 2×", met(step <= 2)))
    cpu = med("nurapon", "growth_cpu_ms") / max(med("xlib_growth", "growth_cpu_ms"), 0.001)
    rows.append((f"growth, program CPU vs the bare Xlib growth ({which})",
                 median_range(figures(results, "xlib_growth", "growth_cpu_ms"), " ms"),
                 median_range(figures(results, "nurapon", "growth_cpu_ms"), " ms"),
                 f"{cpu:.1f}×", "≤ 5×", met(cpu <= 5)))
    requests = med("nurapon", "requests")
    trips = med("nurapon", "round_trips")
    rows.append((f"X requests / round trips, exec to the opening's end ({which})",
                 f"{med('qt_window', 'requests'):.0f} / {med('qt_window', 'round_trips'):.0f}",
                 f"{requests:.0f} / {trips:.0f}", "", "≤ 800 / ≤ 100",
                 met(requests <= 800 and trips <= 100)))
    qt_step = med("nurapon", "step_ms") / med("qt_growth", "step_ms")
    rows.append((f"for reference: growth, wall a step vs bare Qt growth ({which})",
                 median_range(figures(results, "qt_growth", "step_ms"), " ms", 2),
                 median_range(figures(results, "nurapon", "step_ms"), " ms", 2),
                 f"{qt_step:.2f}×", "", ""))
    qt_cpu = med("nurapon", "growth_cpu_ms") / max(med("qt_growth", "growth_cpu_ms"), 0.001)
    rows.append((f"for reference: growth, CPU vs bare Qt growth ({which})",
                 median_range(figures(results, "qt_growth", "growth_cpu_ms"), " ms"),
                 median_range(figures(results, "nurapon", "growth_cpu_ms"), " ms"),
                 f"{qt_cpu:.1f}×", "", ""))
    rows.append((f"for reference: X requests / round trips, bare Qt growth ({which})",
                 f"{med('qt_growth', 'requests'):.0f} / {med('qt_growth', 'round_trips'):.0f}",
                 f"{requests:.0f} / {trips:.0f}", "", "", ""))
    grown = [s for s in results["starts"] if s["name"] == "nurapon"]
    whole = [s for s in grown if s.get("distinct_sizes", 0) >= 40
             and s.get("off_centre_px", 99) < 30]
    rows.append((f"starts showing ≥ 40 distinct sizes about the centre ({which})", "",
                 f"{len(whole)} of {len(grown)} "
                 f"(sizes {median_range(figures(results, 'nurapon', 'distinct_sizes'), '', 0)})",
                 "", "9 of 10", met(len(whole) * 10 >= len(grown) * 9)))
    return rows


rows = opening_rows(quiet, "quiet") + opening_rows(busy, "16 busy loops")
median_over = float(re.search(r"median of runs: [\d.]+ ms a tick over \(([\d.]+) %\)", pace)[1])
range_over = re.search(r"range ([\d.]+-[\d.]+) ms", pace)[1]
rows.append(("tick overshoot of the 100 ms pause (median of runs)", "",
             f"{median_over:.2f} % (range {range_over} ms)", "", "≤ 0.5 %",
             met(median_over <= 0.5)))
program_cpu = float(re.search(r"cpu a tick: ([\d.]+) ms", pace)[1])
floor_cpu = float(re.search(r"cpu/tick ([\d.]+) ms", tick_loop)[1])
rows.append(("CPU a tick vs the least Qt tick loop", f"{floor_cpu:.3f} ms",
             f"{program_cpu:.3f} ms", f"{program_cpu / floor_cpu:.2f}×", "≤ 1.5×",
             met(program_cpu <= 1.5 * floor_cpu)))
idle = [s for s in quiet["starts"] if "idle_cpu_ns" in s]
idle_of = {s["name"]: s for s in idle}
n, b = idle_of.get("nurapon", {}), idle_of.get("qt_window", {})
rows.append((f"CPU and wake-ups over {quiet['idle_seconds']:.0f} s idle",
             f"{b.get('idle_cpu_ns', 0) / 1e6:.3f} ms, {b.get('idle_wakeups', 0)}",
             f"{n.get('idle_cpu_ns', 0) / 1e6:.3f} ms, {n.get('idle_wakeups', 0)}", "",
             "no timer, no polling",
             met(n.get("idle_wakeups", 99) <= b.get("idle_wakeups", 0) + 2)))
for manager in ("openbox", "mutter"):
    counts = re.findall(rf"^{manager}: the label showed (\d+) times in [\d.]+ s of the run, (\d+) "
                        "expected", showings, re.M)
    every = [int(s) >= int(e) for s, e in counts]
    rows.append((f"label showings on screen, whole runs, {manager}", "",
                 ", ".join(f"{s} of {e}" for s, e in counts), "", "every one, every run",
                 met(bool(every) and all(every))))
growth = {}
for through, count, kib, handles in re.findall(
        r"^(scripted desktop|real window)\s+(\d+) cycles:\s+(\d+) KiB resident,\s+(\d+) handles",
        cycles, re.M):
    growth.setdefault(through, []).append((int(count), int(kib), int(handles)))
for through, data in growth.items():
    flat = data[-1][2] == data[1][2] and data[-1][1] - data[1][1] <= 256
    rows.append((f"launch cycles through the {through}: 1, 10, 100", "",
                 ", ".join(f"{c}: {k} KiB / {h} handles" for c, k, h in data), "",
                 "flat from 10 to 100", met(flat)))

with open(out, "w") as md:
    md.write("# Performance\n\n")
    md.write("Made by `scripts/bench.sh` on desktops of their own (Xvfb with openbox; mutter for "
             "its row), once on a quiet machine and once with 16 busy loops. The program "
             "against floors built in the same run: a bare Qt 6 Widgets window with one "
             "button, a bare Xlib window taking the growth's 47 steps each awaited "
             "(`bench/XlibGrowth.c`), a bare Qt window doing the same (`bench/QtGrowth.cpp`, "
             "for reference: what Qt itself costs), the least Qt loop doing a tick's work "
             "(`bench/TickLoop.cpp`). Starts interleaved, order rotated, "
             f"{quiet['runs']} of each; medians with ranges; {machine}.\n\n")
    md.write("| figure | floor | nurapon | ratio | goal | met |\n|---|---|---|---|---|---|\n")
    for row in rows:
        md.write("| " + " | ".join(str(cell) for cell in row) + " |\n")
    md.write("\n## The run's pace, run by run\n\n```\n" + pace.strip() + "\n```\n")
    md.write("\n## The least Qt tick loop\n\n```\n" + tick_loop.strip() + "\n```\n")
    md.write("\n## The label's showings\n\n```\n" + showings.strip() + "\n```\n")
    md.write("\n## Launch cycles\n\n```\n" + cycles.strip() + "\n```\n")
print(open(out).read())

"""Writes docs/performance.md from the benchmarks' outputs: each goal, its figures and its
verdict. Arguments: the opening's JSON of a quiet and of a busy machine, the run's pace, the
least Qt run loop's, the cycles, the label's showings, the machine, the output."""

import json
import random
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


def ratio_interval(values, floor_values, resamples=2000):
    """The 95 % interval of the ratio of the medians, by resampling each program's starts (the
    seed fixed, so that a report made again from the same starts says the same)."""
    if not values or not floor_values:
        return 0.0, 0.0
    draw = random.Random(1)
    ratios = sorted(
        statistics.median(draw.choices(values, k=len(values))) /
        max(statistics.median(draw.choices(floor_values, k=len(floor_values))), 0.001)
        for _ in range(resamples))
    return ratios[int(0.025 * resamples)], ratios[int(0.975 * resamples) - 1]


def judged(low, high, goal):
    """Met where the whole interval is within the goal, not met where the whole of it is beyond;
    where the goal lies inside it, the starts cannot tell."""
    if high <= goal:
        return "yes"
    if low > goal:
        return "**no**"
    return "within noise"


def opening_rows(results, which):
    """The opening against the fair Qt floor, which does exactly its work (the goals), and
    against the bare Xlib window doing the same, the limit (for reference)."""
    rows = []
    med = lambda name, key: statistics.median(figures(results, name, key) or [0])
    ratio = lambda name, floor, key: med(name, key) / max(med(floor, key), 0.001)

    def against(title, floor, key, unit, digits, goal=None):
        value = ratio("nurapon", floor, key)
        low, high = ratio_interval(figures(results, "nurapon", key), figures(results, floor, key))
        rows.append((title, median_range(figures(results, floor, key), unit, digits),
                     median_range(figures(results, "nurapon", key), unit, digits),
                     f"{value:.2f}× ({low:.2f}–{high:.2f})", f"≤ {goal:.2f}×" if goal else "",
                     judged(low, high, goal) if goal else ""))

    against(f"exec → first frame vs bare Qt window ({which})", "qt_window", "first_frame_ms",
            " ms", 1, 1.00)
    against(f"peak RSS vs bare Qt window ({which})", "qt_window", "peak_kib", " KiB", 0, 1.05)
    against(f"exec → the button on screen vs fair Qt growth ({which})", "qt_growth", "button_ms",
            " ms", 1, 1.05)
    against(f"growth, wall a step vs fair Qt growth ({which})", "qt_growth", "step_ms", " ms", 2,
            1.05)
    against(f"growth, program CPU vs fair Qt growth ({which})", "qt_growth", "growth_cpu_ms",
            " ms", 1, 1.05)
    requests, trips = med("nurapon", "requests"), med("nurapon", "round_trips")
    floor_requests, floor_trips = med("qt_growth", "requests"), med("qt_growth", "round_trips")
    rows.append((f"X requests / round trips, exec to the opening's end, vs fair Qt growth "
                 f"({which})", f"{floor_requests:.0f} / {floor_trips:.0f}",
                 f"{requests:.0f} / {trips:.0f}", "", "≤ 1.05× each",
                 met(requests <= 1.05 * floor_requests and trips <= 1.05 * floor_trips)))
    against(f"for reference: exec → the button on screen vs bare Qt window ({which})",
            "qt_window", "button_ms", " ms", 1)
    against(f"for reference: exec → the button on screen vs bare Xlib growth ({which})",
            "xlib_growth", "button_ms", " ms", 1)
    against(f"for reference: growth, wall a step vs bare Xlib growth ({which})", "xlib_growth",
            "step_ms", " ms", 2)
    against(f"for reference: growth, CPU vs bare Xlib growth ({which})", "xlib_growth",
            "growth_cpu_ms", " ms", 1)
    rows.append((f"for reference: X requests / round trips, bare Xlib growth ({which})",
                 f"{med('xlib_growth', 'requests'):.0f} / {med('xlib_growth', 'round_trips'):.0f}",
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
# The program's runs (one a process, each after its opening) and the least Qt run loop's, in
# turn. A pause makes up for the tick before it, so a run can end a little under its paced time.
pace_runs = [[float(v) for v in row] for row in re.findall(
    r"^\s*\d+\s+(\d+)\s+([\d.]+)\s+([\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+([\d.]+)\s+"
    r"([\d.]+)\s+([\d.]+)\s*$", pace, re.M)]
loop_runs = [[float(v) for v in row] for row in re.findall(
    r"^ticks (\d+) wall/tick ([\d.]+) ms cpu/tick ([\d.]+) ms", tick_loop, re.M)]
overshoots = [run[3] for run in pace_runs]
median_over = statistics.median(overshoots)
rows.append(("tick overshoot of the 100 ms pause (median of runs)", "",
             f"{median_over:.2f} % (range {min(overshoots):.3f}–{max(overshoots):.3f} ms)", "",
             "≤ 0.5 %", met(median_over <= 0.5)))
program_cpu = [run[7] for run in pace_runs]
floor_cpu = [run[2] for run in loop_runs]
cpu_ratio = statistics.median(program_cpu) / statistics.median(floor_cpu)
rows.append(("CPU a tick vs the least Qt run loop", median_range(floor_cpu, " ms", 3),
             median_range(program_cpu, " ms", 3), f"{cpu_ratio:.2f}×", "≤ 1.5×",
             met(cpu_ratio <= 1.5)))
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
             "against floors built in the same run: a bare Qt 6 Widgets window with the "
             "program's button (`bench/Baseline.cpp`); the fair Qt floor, a bare Qt window "
             "doing exactly the opening's work (`bench/QtGrowth.cpp`: the same window, button "
             "and face, the frame centred once framed, the growth's 47 steps each one request "
             "and awaited, the working width "
             "and height, the pixels over the X connection, each step painted once); the same "
             "work in bare Xlib, the limit (`bench/XlibGrowth.c`: the whole client area sent "
             "as an image each step, the caption in the same face through Xft); the least Qt "
             "loop doing a run's work in the same window, faces and colours, its pixels over the "
             "X connection (`bench/TickLoop.cpp`), its runs in turn with the program's. Every X "
             "request is counted, Xlib's included (`bench/XCount.c`). \"The button on screen\" "
             "is the moment the row of pixels through the button's caption, read back from the X "
             "server every millisecond, last changed. Starts interleaved, order rotated, "
             f"{quiet['runs']} of each; medians with ranges; {machine}. Each ratio of medians "
             "comes with its 95 % interval, from the starts resampled: a goal is met where the "
             "whole interval is within it, not met where the whole of it is beyond, and "
             "\"within noise\" where the goal lies inside it, so that these starts cannot tell."
             "\n\n")
    md.write("| figure | floor | nurapon | ratio (95 % interval) | goal | met |\n"
             "|---|---|---|---|---|---|\n")
    for row in rows:
        md.write("| " + " | ".join(str(cell) for cell in row) + " |\n")
    md.write("\n## The run's pace, run by run\n\nEach run in a process of its own after its "
             "opening, in turn with the least Qt run loop (below).\n\n```\n"
             + pace.splitlines()[0] + "\n")
    for number, run in enumerate(pace_runs, 1):
        md.write(f"{number:3d}  {run[0]:5.0f}  {run[1]:7.1f}  {run[2]:8.1f}  {run[3]:16.3f}  "
                 f"{run[4]:12.3f}  {run[5]:4.3f}  {run[6]:9.3f}  {run[7]:11.3f}\n")
    md.write("```\n")
    md.write("\n## The least Qt run loop\n\n```\n" + tick_loop.strip() + "\n```\n")
    md.write("\n## The label's showings\n\n```\n" + showings.strip() + "\n```\n")
    md.write("\n## Launch cycles\n\n```\n" + cycles.strip() + "\n```\n")
print(open(out).read())

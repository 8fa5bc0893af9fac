"""Writes docs/performance.md from the benchmarks' outputs: every figure against its goal."""

import json
import re
import sys

startup = json.load(open(sys.argv[1]))
pace = open(sys.argv[2]).read()
cycles = open(sys.argv[3]).read()
machine = sys.argv[4]
out = sys.argv[5]

b, n = startup["baseline"], startup["nurapon"]
overall = re.search(r"overall: ([\d.]+) ms a tick over its 100 ms pause \(([\d.]+) %\)", pace)
per_tick_ms, per_tick_pct = float(overall.group(1)), float(overall.group(2))
growth = {}
for through, count, kib, handles in re.findall(
        r"^(scripted desktop|real window)\s+(\d+) cycles:\s+(\d+) KiB resident,\s+(\d+) handles",
        cycles, re.M):  # handles less those of Qt's pooled worker threads
    growth.setdefault(through, []).append((int(count), int(kib), int(handles)))


def flat(rows):
    """No growth from 10 to 100 cycles; the first cycles may load things once."""
    return rows[-1][2] == rows[1][2] and rows[-1][1] - rows[1][1] <= 256


def met(ok):
    return "yes" if ok else "**no**"


first_ratio = n["mapped"] / b["mapped"]
extra = n["finished"] - b["mapped"]
memory_ratio = n["memory"] / b["memory"]
rows = [
    ("first frame on screen, from exec", f"{b['mapped']*1000:.1f} ms", f"{n['mapped']*1000:.1f} ms",
     f"{first_ratio:.2f}", "≤ 1.10×", met(first_ratio <= 1.10)),
    ("end of the opening animation, from exec", "", f"{n['finished']*1000:.1f} ms",
     f"+{extra*1000:.0f} ms", "≤ baseline's first frame + 250 ms", met(extra <= 0.25)),
    ("peak resident memory after start-up", f"{b['memory']} KiB", f"{n['memory']} KiB",
     f"{memory_ratio:.2f}", "≤ 1.10×", met(memory_ratio <= 1.10)),
    (f"CPU over {startup['idle_seconds']:.0f} s idle", f"{b['idle_cpu']*1000:.0f} ms",
     f"{n['idle_cpu']*1000:.0f} ms", "", "< 10 ms", met(n["idle_cpu"] < 0.010)),
    (f"wake-ups over {startup['idle_seconds']:.0f} s idle", f"{b['idle_wakeups']}",
     f"{n['idle_wakeups']}", "", "no timer, no polling", met(n["idle_wakeups"] <= b["idle_wakeups"] + 2)),
    ("run's pace: overhead a tick over its 100 ms pause", "", f"{per_tick_ms:.3f} ms",
     f"{per_tick_pct:.2f} %", "< 1 %", met(per_tick_pct < 1.0)),
    ("opening animation: distinct frame sizes seen from outside", "", f"{n['frames']:.0f}",
     "of 47 (45 in whole pixels)", "most of them", met(n["frames"] >= 24)),
    ("opening animation: time a step", "", f"{n['per_step']*1000:.2f} ms", "", "", ""),
]
for through, data in growth.items():
    figures = ", ".join(f"{c}: {k} KiB / {h} handles" for c, k, h in data)
    rows.append((f"growth through the {through} after 1, 10, 100 cycles", "", figures, "",
                 "flat from 10 to 100", met(flat(data))))

with open(out, "w") as md:
    md.write("# Performance\n\n")
    md.write("Made by `scripts/bench.sh` on a desktop of its own (Xvfb with openbox): the "
             "program against the barest Qt 6 Widgets program with one window and one button, "
             f"built in the same run. Medians of {startup['runs']} runs; {machine}.\n\n")
    md.write("| figure | baseline | nurapon | ratio | goal | met |\n|---|---|---|---|---|---|\n")
    for row in rows:
        md.write("| " + " | ".join(row) + " |\n")
    md.write("\n## The run's pace, run by run\n\n```\n" + pace.strip() + "\n```\n")
    md.write("\n## Growth over launch cycles\n\n```\n" + cycles.strip() + "\n```\n")
print(open(out).read())

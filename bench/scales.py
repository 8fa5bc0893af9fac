"""The opening and the goodbye at display scales 1 to 2, watched from outside: how long each
animation takes and the frame width it ends at. Prints a table; fails on nothing."""

import os
import subprocess
import sys
import time

from opening import Watch

PROGRAM = sys.argv[1]
SCALES = [1.0, 1.25, 1.5, 1.75, 2.0]
RUNS = int(os.environ.get("BENCH_RUNS", "3"))
TITLE = "ヌラポン"


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def wait_box(title="QUAZ", timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.02)
    raise RuntimeError("no box")


def one_run(scale):
    # Qt multiplies its scale factors: one of them gives the scale.
    env = dict(os.environ, QT_SCALE_FACTOR=str(scale), PATH="/nonexistent")
    watch = Watch()
    process = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window = wait_box(TITLE)
    time.sleep(1.0)
    # (time, window id, width) of every configure: the frame is the window most configured.
    sizes = [(e[0], e[2], e[5]) for e in watch.events if e[1] == "configure"]
    opening = [e for e in sizes if e[2] > 20]
    frame = max(set(e[1] for e in opening), key=lambda w: sum(1 for e in opening if e[1] == w))
    steps = [e for e in opening if e[1] == frame]
    opened = steps[-1][0] - steps[0][0]
    width = steps[-1][2]
    # The chain to the goodbye: Yes, Yes, No, No, Yes, then OK on じゃーねー.
    subprocess.run(["wmctrl", "-i", "-c", window], check=True)
    for answer in ("y", "y", "n", "n", "y"):
        subprocess.run(["xdotool", "windowfocus", "--sync", wait_box()], check=True)
        key(answer)
        time.sleep(0.3)
    subprocess.run(["xdotool", "windowfocus", "--sync", wait_box()], check=True)
    before = len(watch.events)
    key("Return")
    pressed = time.monotonic()
    process.wait(timeout=10)
    shrink = [(e[0], e[2], e[5]) for e in watch.events[before:]
              if e[1] == "configure" and e[2] == frame]
    goodbye = (shrink[-1][0] - pressed) if shrink else float("nan")
    watch.close()
    return opened, width, goodbye, len(set(e[2] for e in shrink))


def main():
    print("| scale | opening ms | frame width at its end, px (318 × scale) | goodbye ms "
          "| goodbye widths seen |")
    print("|---|---|---|---|---|")
    for scale in SCALES:
        runs = [one_run(scale) for _ in range(RUNS)]
        runs.sort()
        opened, width, goodbye, widths = runs[len(runs) // 2]
        print(f"| {scale:g} | {opened * 1000:.0f} | {width} | {goodbye * 1000:.0f} | {widths} |",
              flush=True)


main()

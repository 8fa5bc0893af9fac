"""Start-up, memory, idle cost and the opening animation of the program against a bare Qt
window with one button, watched from outside through the X server. Prints a table."""

import os
import statistics
import subprocess
import sys
import threading
import time

from Xlib import X, display as xdisplay

RUNS = int(os.environ.get("BENCH_RUNS", "7"))
IDLE_SECONDS = float(os.environ.get("BENCH_IDLE_SECONDS", "10"))
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


class Watch:
    """Timestamps of frame windows mapped and configured on the screen."""

    def __init__(self):
        self.x = xdisplay.Display()
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()
        self.events = []  # (time, kind, window id, width)
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop:
            while self.x.pending_events():
                event = self.x.next_event()
                now = time.monotonic()
                if event.type == X.MapNotify:
                    self.events.append((now, "map", event.window.id, None))
                elif event.type == X.ConfigureNotify:
                    self.events.append((now, "configure", event.window.id, event.width))
            time.sleep(0.0002)

    def close(self):
        self.stop = True
        self.thread.join()
        self.x.close()


def threads_of(pid):
    return os.listdir(f"/proc/{pid}/task")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def wakeups(pid):
    total = 0
    for task in threads_of(pid):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def peak_resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start_once(program, animated, env):
    """Seconds from exec to the first map of a frame, and to the end of the animation."""
    watch = Watch()
    started = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = finished = None
    deadline = started + 10
    while time.monotonic() < deadline:
        events = list(watch.events)
        maps = [e for e in events if e[1] == "map" and e[0] >= started]
        if maps and mapped is None:
            mapped = maps[0][0] - started
        if not animated and mapped is not None:
            break
        if animated and mapped is not None:
            ends = [e for e in events if e[1] == "configure" and e[3] == 318 and e[0] >= started]
            if ends:
                finished = ends[0][0] - started
                break
        time.sleep(0.001)
    time.sleep(0.3)
    steps = []
    if animated:
        frame = maps[0][2] if maps else None
        sizes = [e for e in watch.events if e[1] == "configure" and e[2] == frame]
        steps = sizes
    watch.close()
    return process, mapped, finished, steps


def main():
    program, baseline = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    rows = {}
    for name, path, animated in (("baseline", baseline, False), ("nurapon", program, True)):
        mapped, finished, memory, idle_cpu, idle_wakeups, frames, per_step = [], [], [], [], [], [], []
        for run in range(RUNS):
            process, first, done, steps = start_once(path, animated, env)
            mapped.append(first)
            if animated:
                finished.append(done)
                widths = [s[3] for s in steps]
                frames.append(len(set(widths)))
                growth = [s for s in steps if s[3] <= 318]
                if len(growth) > 1:
                    per_step.append((growth[-1][0] - growth[0][0]) / (len(growth) - 1))
            memory.append(peak_resident_kib(process.pid))
            if run == 0:
                cpu, wake = cpu_seconds(process.pid), wakeups(process.pid)
                time.sleep(IDLE_SECONDS)
                idle_cpu.append(cpu_seconds(process.pid) - cpu)
                idle_wakeups.append(wakeups(process.pid) - wake)
            process.kill()
            process.wait()
        rows[name] = dict(mapped=statistics.median(mapped),
                          finished=statistics.median(finished) if finished else None,
                          memory=statistics.median(memory), idle_cpu=idle_cpu[0],
                          idle_wakeups=idle_wakeups[0],
                          frames=statistics.median(frames) if frames else None,
                          per_step=statistics.median(per_step) if per_step else None)
    b, n = rows["baseline"], rows["nurapon"]
    if len(sys.argv) > 3:
        import json
        with open(sys.argv[3], "w") as out:
            json.dump({"runs": RUNS, "idle_seconds": IDLE_SECONDS, **rows}, out)
    print(f"runs each: {RUNS}; idle measured over {IDLE_SECONDS:.0f} s")
    print(f"first frame: baseline {b['mapped']*1000:.1f} ms, nurapon {n['mapped']*1000:.1f} ms, "
          f"ratio {n['mapped']/b['mapped']:.2f}")
    print(f"end of opening animation: {n['finished']*1000:.1f} ms, "
          f"{(n['finished']-b['mapped'])*1000:.1f} ms after the baseline's first frame")
    print(f"peak resident memory: baseline {b['memory']} KiB, nurapon {n['memory']} KiB, "
          f"ratio {n['memory']/b['memory']:.2f}")
    print(f"idle CPU: baseline {b['idle_cpu']*1000:.0f} ms, nurapon {n['idle_cpu']*1000:.0f} ms")
    print(f"idle wake-ups: baseline {b['idle_wakeups']}, nurapon {n['idle_wakeups']}")
    print(f"animation: {n['frames']:.0f} distinct frame sizes seen, "
          f"{n['per_step']*1000:.2f} ms per step")


if __name__ == "__main__":
    main()

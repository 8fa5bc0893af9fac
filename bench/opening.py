"""Start-up, memory, idle cost and the opening of the program against its floors, built in the
same run: a bare Qt window with one button, and a bare Xlib window and a bare Qt window doing the
opening's work (the growth's 47 steps, each awaited, the working width and height, the same
pixels and face). The starts are interleaved, their order rotated run by run; everything is
watched from outside through the X server and /proc. Writes JSON with every start's figures."""

import json
import os
import statistics
import subprocess
import sys
import threading
import time

from Xlib import X, display as xdisplay

from nurapon_e2e.design import BUTTON, WORKING_HEIGHT, WORKING_WIDTH

RUNS = int(os.environ.get("BENCH_RUNS", "40"))
IDLE_SECONDS = float(os.environ.get("BENCH_IDLE_SECONDS", "10"))
FINAL_WIDTH, FINAL_HEIGHT = WORKING_WIDTH, WORKING_HEIGHT  # the frame at the opening's end
# A row of pixels through the button's caption: left, top, width.
BUTTON_ROW = (BUTTON[0], BUTTON[1] + BUTTON[3] // 2, BUTTON[2])


def final(event):
    """A frame at the opening's end: the working width and (within a pixel) the height."""
    return event[5] == FINAL_WIDTH and event[6] >= FINAL_HEIGHT - 1


class Watch:
    """Every frame window mapped and configured on the screen, with its time."""

    def __init__(self):
        self.x = xdisplay.Display()
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()
        self.events = []  # (time, kind, window id, x, y, width, height)
        self.rows = []  # (time, the pixels) of the button's row, each time they changed
        self.client = None
        self.looked = 0.0
        self.pid = None
        self.cpu_at = {}  # kind of moment -> the process's CPU nanoseconds then
        self.stop = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop:
            while self.x.pending_events():
                event = self.x.next_event()
                now = time.monotonic()
                if event.type == X.MapNotify:
                    self.events.append((now, "map", event.window.id, 0, 0, 0, 0))
                    if self.pid and "map" not in self.cpu_at:
                        self.cpu_at["map"] = cpu_ns(self.pid)
                elif event.type == X.ConfigureNotify:
                    self.events.append((now, "configure", event.window.id, event.x, event.y,
                                        event.width, event.height))
                    if (self.pid and final((0, 0, 0, 0, 0, event.width, event.height))
                            and "end" not in self.cpu_at):
                        self.cpu_at["end"] = cpu_ns(self.pid)
            self.read_button()
            time.sleep(0.0002)

    def find_client(self):
        """The process's own window, by its _NET_WM_PID, among the root's children and theirs."""
        pid_atom = self.x.intern_atom("_NET_WM_PID")
        try:
            for child in self.x.screen().root.query_tree().children:
                for window in [child] + list(child.query_tree().children):
                    owner = window.get_full_property(pid_atom, X.AnyPropertyType)
                    if owner and owner.value and owner.value[0] == self.pid:
                        return window
        except Exception:  # a window gone while it was looked at
            pass
        return None

    def read_button(self):
        """The row through the button's caption, read back from the screen every millisecond."""
        now = time.monotonic()
        if self.pid is None or now - self.looked < 0.001:
            return
        self.looked = now
        if self.client is None:
            if any(e[1] == "map" for e in self.events):
                self.client = self.find_client()
            return
        left, top, width = BUTTON_ROW
        try:
            row = self.client.get_image(left, top, width, 1, X.ZPixmap, 0xFFFFFFFF).data
        except Exception:  # the window is smaller than the row yet
            return
        if not self.rows or self.rows[-1][1] != row:
            self.rows.append((now, row))

    def close(self):
        self.stop = True
        self.thread.join()
        self.x.close()


def cpu_ns(pid):
    """CPU time of every thread of the process so far, in nanoseconds (schedstat)."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
    except OSError:
        pass
    return total


def wakeups(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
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


def x_counts(path):
    try:
        with open(path, "rb") as counters:
            data = counters.read(16)
        return int.from_bytes(data[:8], "little"), int.from_bytes(data[8:], "little")
    except OSError:
        return None, None


def start_once(name, program, grows, env, counter, idle):
    watch = Watch()
    count_file = f"/tmp/bench-xcount-{os.getpid()}-{name}"
    if os.path.exists(count_file):
        os.unlink(count_file)
    run_env = dict(env, LD_PRELOAD=counter, XCOUNT_FILE=count_file)
    started = time.monotonic()
    process = subprocess.Popen([program], env=run_env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    watch.pid = process.pid
    result = {"name": name}
    deadline = started + 10
    while time.monotonic() < deadline:
        events = list(watch.events)
        maps = [e for e in events if e[1] == "map"]
        ends = [e for e in events if e[1] == "configure" and final(e)]
        if maps and (not grows or ends):
            break
        time.sleep(0.001)
    time.sleep(0.3)
    events = list(watch.events)
    maps = [e for e in events if e[1] == "map"]
    if maps:
        result["first_frame_ms"] = (maps[0][0] - started) * 1000
    if grows and maps:
        frame = maps[0][2]
        sizes = [e for e in events if e[1] == "configure" and e[2] == frame]
        growth, seen = [], set()
        for e in sizes:
            if (e[5], e[6]) not in seen:
                seen.add((e[5], e[6]))
                growth.append(e)
            if final(e):
                break
        result["distinct_sizes"] = len(seen)
        if len(growth) > 1:
            result["step_ms"] = (growth[-1][0] - growth[0][0]) * 1000 / (len(growth) - 1)
        if "map" in watch.cpu_at and "end" in watch.cpu_at:
            result["growth_cpu_ms"] = (watch.cpu_at["end"] - watch.cpu_at["map"]) / 1e6
        screen = watch.x.screen()
        last = sizes[-1] if sizes else None
        if last:
            result["off_centre_px"] = max(abs(last[3] + last[5] / 2 - screen.width_in_pixels / 2),
                                          abs(last[4] + last[6] / 2 - screen.height_in_pixels / 2))
    # The button is on the screen from the last change of its row, once the row shows more
    # than one colour.
    rows = list(watch.rows)
    if rows and len(set(rows[-1][1][i:i + 4] for i in range(0, len(rows[-1][1]), 4))) > 1:
        result["button_ms"] = (rows[-1][0] - started) * 1000
    result["requests"], result["round_trips"] = x_counts(count_file)
    result["peak_kib"] = peak_resident_kib(process.pid)
    if idle:
        cpu, wake = cpu_ns(process.pid), wakeups(process.pid)
        time.sleep(IDLE_SECONDS)
        result["idle_cpu_ns"] = cpu_ns(process.pid) - cpu
        result["idle_wakeups"] = wakeups(process.pid) - wake
    watch.close()
    process.kill()
    process.wait()
    if os.path.exists(count_file):
        os.unlink(count_file)
    return result


def main():
    nurapon, qt_window, xlib_growth, qt_growth, counter, out = sys.argv[1:7]
    env = dict(os.environ)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    programs = [("qt_window", qt_window, False), ("nurapon", nurapon, True),
                ("xlib_growth", xlib_growth, True), ("qt_growth", qt_growth, True)]
    starts = []
    for run in range(RUNS):
        order = programs[run % len(programs):] + programs[:run % len(programs)]
        for name, path, grows in order:
            starts.append(start_once(name, path, grows, env, counter,
                                     idle=run == 0 and name in ("qt_window", "nurapon")))
            time.sleep(0.1)
    with open(out, "w") as results:
        json.dump({"runs": RUNS, "idle_seconds": IDLE_SECONDS, "starts": starts}, results)
    for name, _, _ in programs:
        mine = [s for s in starts if s["name"] == name]
        print(name, "first frame", statistics.median(s.get("first_frame_ms", 0) for s in mine))


if __name__ == "__main__":
    main()

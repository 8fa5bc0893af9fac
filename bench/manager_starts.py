"""Starts the program again and again on this display and watches each start from outside: the
opening's distinct frame widths, where the frame a user sees ends against the working width and
the screen's centre, and whether the goodbye's minimise is shown before the window goes. One JSON line a
start. Run on a desktop of its own (tests/with-desktop.sh), with tests/e2e on PYTHONPATH.

  manager_starts.py STARTS PROGRAM"""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X

from nurapon_e2e.desktop import (TITLE, WORKING_WIDTH, Boxes, ConfigureObserver, Display,
                                 MinimiseObserver, ask_to_close, wait_for)


class Watcher(unittest.TestCase):
    """What the e2e helpers take for a test: a display, a process, the assertions."""

    def runTest(self):
        pass


def opened(display, window):
    sizes = []

    def still():
        if display.visible_frame(window)[2] == WORKING_WIDTH:
            return True
        sizes.append((time.monotonic(), display.visible_frame(window)[2:]))
        changed = [t for t, size in sizes if size != sizes[-1][1]]
        return sizes[-1][0] - max(changed, default=sizes[0][0]) > 0.5
    wait_for(still, 20)
    time.sleep(0.3)


def titled(display):
    """The program's window: under the window manager's frame, or, where none runs (no
    WM_STATE is set), on the root."""
    return display.windows_titled(TITLE) or [
        w for w in display.root.query_tree().children
        if display.title(w) == TITLE and w.get_attributes().map_state == X.IsViewable]


def one_start(program, env):
    watcher = Watcher()
    watcher.display = Display()
    screen_width, screen_height = watcher.display.screen_size()
    with ConfigureObserver() as observer:
        started = time.monotonic()
        watcher.process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
        found = wait_for(lambda: titled(watcher.display), 10)
        if not found:
            watcher.process.kill()
            return {"error": "no window"}
        window = found[0]
        opened(watcher.display, window)
        opening = time.monotonic() - started
        frame = watcher.display.frame_of(window).id
    x, y, width, height = watcher.display.visible_frame(window)
    result = {
        "sizes": len({w for w, _ in observer.sizes.get(frame, [])}),
        "width": width,
        "whole": width == WORKING_WIDTH,
        "offset": [round(x + width / 2 - screen_width / 2), round(y + height / 2 - screen_height / 2)],
        "seconds": round(opening, 2),
    }
    boxes = Boxes(watcher, readable=False)
    try:
        ask_to_close(watcher.display, window)
        for key in ("y", "y", "n", "n", "y"):
            boxes.answer(key)
        with MinimiseObserver(watcher.display, window) as minimise:
            boxes.answer("Return")
            result["status"] = watcher.process.wait(timeout=10)
            wait_for(lambda: minimise.gone, 2)
        result["minimise_seen"] = minimise.seen
    except Exception as failure:  # a close chain this desktop does not let through
        result["close"] = str(failure).splitlines()[0][:80]
        watcher.process.kill()
        watcher.process.wait()
    return result


def main():
    starts, program = int(sys.argv[1]), sys.argv[2]
    empty = tempfile.mkdtemp(prefix="nurapon-empty-")
    env = dict(os.environ, NURAPON_WINDOWS_DIR=empty, NURAPON_SYSTEM_DIR=empty)
    for _ in range(starts):
        print(json.dumps(one_start(program, env)), flush=True)
        time.sleep(0.3)
    return 0


if __name__ == "__main__":
    sys.exit(main())

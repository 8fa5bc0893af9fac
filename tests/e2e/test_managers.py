"""The opening under a window manager of the tests' own (testwm.py), answering in each of the
ways real window managers have been seen to: each start ends at the working width and height,
or at the manager's own size, about the centre of the screen, in as many sizes as the steps
where the manager follows them."""

import os
import subprocess
import sys
import time
import unittest

from Xlib import X

from nurapon_e2e.design import WORKING_HEIGHT
from nurapon_e2e.desktop import (WORKING_WIDTH, Boxes, ConfigureObserver, ProgramTest,
                                 ask_to_close, wait_for)

HERE = os.path.dirname(os.path.abspath(__file__))
# The whole-pixel drift of the growth's steps about the centre.
DRIFT = 25
TILE = (600, 400, 0, 0)

# (what the manager does, its options, whether it follows the program's requests, and whether
# it leaves the window's height to the program: a least height carried through the growth makes
# it taller)
CASES = [
    ("a least client height of 41 px", ["--least-height", "41"], True, False),
    ("the first answer 400 ms late", ["--late-first", "400"], True, True),
    ("the size and the place in two answers", ["--in-parts"], True, True),
    ("each change answered twice", ["--twice"], True, True),
    ("the size and the place in two answers, each twice", ["--in-parts", "--twice"], True, True),
    ("every answer 300 ms late (a distant display)", ["--late", "300"], True, True),
    ("a 1 px X border", ["--border", "1"], True, True),
    ("its frame redrawn before each change of size, the change 100 ms late",
     ["--redraws-first", "--late", "100"], True, True),
    ("a tiling cell of its own", ["--tile", "%dx%d+%d+%d" % TILE], False, False),
    ("a title bar of 22 px, framed a moment after the window shows in it",
     ["--title-bar", "22"], True, True),
    ("a title bar of 60 px, its extents declared a moment after the window shows framed",
     ["--title-bar", "60", "--extents-late"], True, False),
    ("a title bar, and answers that claim a border the window lacks",
     ["--title-bar", "22", "--says-border", "1"], True, True),
]


class ManagerTest(ProgramTest):
    def start_manager(self, options):
        manager = subprocess.Popen([sys.executable, os.path.join(HERE, "testwm.py"), *options],
                                   stdout=subprocess.PIPE, text=True)
        self.assertEqual(manager.stdout.readline().strip(), "ready")
        return manager

    def test_the_opening_ends_whole_and_centred_however_the_window_manager_answers(self):
        screen_width, screen_height = self.display.screen_size()
        for name, options, follows, leaves_height in CASES:
            with self.subTest(name):
                manager = self.start_manager(options)
                try:
                    with ConfigureObserver() as observer:
                        window = self.start()
                        if follows:  # 300 ms a step takes longer than a start waits
                            wait_for(lambda: self.display.frame_geometry(window)[2]
                                     == WORKING_WIDTH, 30)
                        time.sleep(0.5)  # any late change would come now
                    frame = self.display.frame_of(window)
                    widths = {w for w, _ in observer.sizes.get(frame.id, [])}
                    x, y, width, height = self.display.frame_geometry(window)
                    print(f"\n{name}: {len(widths)} sizes, {width}x{height}+{x}+{y}", flush=True)
                    if follows:
                        self.assertEqual(width, WORKING_WIDTH)
                        self.assertGreaterEqual(len(widths), 40, sorted(widths))
                        self.assertLessEqual(abs(x + width / 2 - screen_width / 2), DRIFT)
                        self.assertLessEqual(abs(y + height / 2 - screen_height / 2), DRIFT)
                        if leaves_height:
                            self.assertLessEqual(abs(height - WORKING_HEIGHT), 1)
                    else:
                        self.assertEqual((x, y, width, height),
                                         (TILE[2], TILE[3], TILE[0], TILE[1]))
                    self.assertIsNone(self.process.poll())
                finally:
                    self.start_afresh()
                    manager.terminate()
                    manager.wait()

    # Where Qt scales the display by a fraction, it declares a resize increment of one of its
    # pixels in the X server's pixels, rounded (2 at 1.5). A manager that keeps to increments
    # follows each step as asked all the same: the window ends at the working size in the
    # server's pixels, about the centre within the drift at that scale.
    def test_at_a_fractional_scale_a_manager_keeping_to_increments_follows_each_step(self):
        screen_width, screen_height = self.display.screen_size()
        for scale in (1.5, 1.75):
            with self.subTest(scale=scale):
                self.env["QT_SCALE_FACTOR"] = str(scale)
                manager = self.start_manager(["--increments"])
                try:
                    with ConfigureObserver() as observer:
                        window = self.start()
                        time.sleep(0.5)  # any late change would come now
                    frame = self.display.frame_of(window)
                    widths = {w for w, _ in observer.sizes.get(frame.id, [])}
                    x, y, width, height = self.display.frame_geometry(window)
                    print(f"\nat {scale}: {len(widths)} sizes, {width}x{height}+{x}+{y}",
                          flush=True)
                    self.assertEqual(width, int(WORKING_WIDTH * scale + 0.5))
                    self.assertLessEqual(abs(height - WORKING_HEIGHT * scale), 1)
                    self.assertGreaterEqual(len(widths), 40, sorted(widths))
                    self.assertLessEqual(abs(x + width / 2 - screen_width / 2), DRIFT * scale)
                    self.assertLessEqual(abs(y + height / 2 - screen_height / 2), DRIFT * scale)
                finally:
                    self.start_afresh()
                    manager.terminate()
                    manager.wait()

    # At a fractional scale a 1 px X border (dwm's) is not a whole pixel of Qt's: the steps lose
    # nothing to it, and the window ends about the same middle as with no border, within a few of
    # Qt's pixels. Read as the client's own corner, 1.75 lost a pixel at every step and ended 83 px
    # left of it.
    def test_at_a_fractional_scale_an_x_border_takes_nothing_from_the_steps(self):
        for scale in (1.25, 1.75):
            middles = {}
            for border in (0, 1):
                self.env["QT_SCALE_FACTOR"] = str(scale)
                manager = self.start_manager(["--border", str(border)])
                try:
                    window = self.start()
                    time.sleep(0.5)  # any late change would come now
                    x, y, width, height = self.display.frame_geometry(window)
                    middles[border] = (x + width / 2, y + height / 2)
                finally:
                    self.start_afresh()
                    manager.terminate()
                    manager.wait()
            print(f"\nat {scale}, the middle with no border and with one: {middles}", flush=True)
            with self.subTest(scale=scale):
                for axis in (0, 1):
                    self.assertLessEqual(abs(middles[1][axis] - middles[0][axis]), 3 * scale,
                                         middles)

    # A window manager that gives the window more room than its design (a tiling cell) shows
    # all of it painted in the window's colour, also where a box stood over it.
    def test_a_cell_wider_and_taller_than_the_design_is_painted_whole(self):
        manager = self.start_manager(["--tile", "%dx%d+%d+%d" % TILE])
        try:
            window = self.start()
            ask_to_close(self.display, window)
            Boxes(self).answer("Return")  # the first question's No keeps the window
            time.sleep(0.3)
            width, height = TILE[0], TILE[1]
            # Beyond the controls: right of the label and the button above the bar, and below
            # everything (the bar runs past the design's right edge).
            regions = [(330, 0, width - 330, 95), (0, 170, width, height - 170)]
            colours = set()
            for x, y, w, h in regions:
                image = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
                data = image.data
                colours |= {bytes(data[i:i + 3]) for i in range(0, len(data), 4)}
            self.assertEqual(len(colours), 1, f"{len(colours)} colours beyond the controls")
            self.assertNotEqual(colours.pop(), b"\0\0\0", "left black")
        finally:
            self.start_afresh()
            manager.terminate()
            manager.wait()

    # A window manager's frame extents are outside input: ones no screen could hold (and that
    # overflow any sum of two) leave the program running, whatever place they give the window.
    def test_frame_extents_beyond_any_screen_leave_the_program_running(self):
        manager = self.start_manager(["--frame-extents", str(2**31 - 1)])
        try:
            self.start()
            time.sleep(0.5)
            self.assertIsNone(self.process.poll(), "the program ended")
        finally:
            self.start_afresh()
            manager.terminate()
            manager.wait()


if __name__ == "__main__":
    unittest.main()

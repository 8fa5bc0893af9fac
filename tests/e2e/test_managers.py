"""The opening under a window manager of the tests' own (testwm.py), answering in each of the
ways real window managers have been seen to: each start ends at the working width, or at the
manager's own size, about the centre of the screen, in as many sizes as the steps where the
manager follows them."""

import os
import subprocess
import sys
import time
import unittest

from desktop import WORKING_WIDTH, ConfigureObserver, ProgramTest, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
# The whole-pixel drift of the growth's steps about the centre.
DRIFT = 25
TILE = (600, 400, 0, 0)

# (what the manager does, its options, whether it follows the program's requests)
CASES = [
    ("a least client height of 41 px", ["--least-height", "41"], True),
    ("the first answer 400 ms late", ["--late-first", "400"], True),
    ("the size and the place in two answers", ["--in-parts"], True),
    ("each change answered twice", ["--twice"], True),
    ("the size and the place in two answers, each twice", ["--in-parts", "--twice"], True),
    ("every answer 300 ms late (a distant display)", ["--late", "300"], True),
    ("a 1 px X border", ["--border", "1"], True),
    ("a tiling cell of its own", ["--tile", "%dx%d+%d+%d" % TILE], False),
]


class ManagerTest(ProgramTest):
    def start_manager(self, options):
        manager = subprocess.Popen([sys.executable, os.path.join(HERE, "testwm.py"), *options],
                                   stdout=subprocess.PIPE, text=True)
        self.assertEqual(manager.stdout.readline().strip(), "ready")
        return manager

    def test_the_opening_ends_whole_and_centred_however_the_window_manager_answers(self):
        screen_width, screen_height = self.display.screen_size()
        for name, options, follows in CASES:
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
                    else:
                        self.assertEqual((x, y, width, height),
                                         (TILE[2], TILE[3], TILE[0], TILE[1]))
                    self.assertIsNone(self.process.poll())
                finally:
                    self.start_afresh()
                    manager.terminate()
                    manager.wait()


if __name__ == "__main__":
    unittest.main()

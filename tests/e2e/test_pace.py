"""The program's pace seen from outside: every showing of the run's label on the screen, and
the opening's growth in all its sizes on a machine that has no core to spare."""

import contextlib
import multiprocessing
import os
import unittest

from nurapon_e2e.desktop import (WORKING_WIDTH, ConfigureObserver, ProgramTest,
                                 assert_blinks_once_in_four_ticks)


@contextlib.contextmanager
def busy_loops(count):
    """That many processes that spin for as long as the block runs, below the test's own
    priority: the program and the X server compete with them, the observer does not."""
    def spin():
        os.nice(5)
        while True:
            pass
    loops = [multiprocessing.Process(target=spin, daemon=True) for _ in range(count)]
    for loop in loops:
        loop.start()
    try:
        yield
    finally:
        for loop in loops:
            loop.kill()
            loop.join()


class WholeRunBlinkTest(ProgramTest):
    # Counted over the whole run, from its first tick to the ready question: a window manager
    # that composites (mutter) once kept a third of the showings off the screen, which a few
    # seconds at a run's start did not show.
    def test_every_showing_of_the_label_reaches_the_screen(self):
        window, boxes = self.start_run()
        whole = assert_blinks_once_in_four_ticks(self, window, boxes, seconds=30.0)
        self.assertTrue(whole, "the run did not end in its question")


class GrowthUnderLoadTest(ProgramTest):
    STARTS = 5

    # With every core busy a step once went on before the window manager had answered the
    # one before: the window showed a few of its sizes, or appeared at its full size and slid
    # up and to the left. Each step waits for its answer, so every start shows the growth.
    def test_the_growth_shows_its_sizes_about_the_centre_with_every_core_busy(self):
        results = []
        with busy_loops(max(16, os.cpu_count() or 1)):
            for start in range(self.STARTS):
                if self.process is not None:
                    self.start_afresh()
                with ConfigureObserver() as observer:
                    window = self.start()
                frame = self.display.frame_of(window)
                distinct = len(set(observer.sizes.get(frame.id, [])))
                x, y, width, height = self.display.frame_geometry(window)
                screen_width, screen_height = self.display.screen_size()
                off_centre = max(abs(x + width / 2 - screen_width / 2),
                                 abs(y + height / 2 - screen_height / 2))
                results.append((distinct, off_centre, width))
        print(f"\nunder load: (distinct sizes, px off the centre, width) {results}", flush=True)
        for distinct, off_centre, width in results:
            self.assertGreaterEqual(distinct, 40, results)
            self.assertLess(off_centre, 30, results)
            self.assertEqual(width, WORKING_WIDTH, results)


if __name__ == "__main__":
    unittest.main()

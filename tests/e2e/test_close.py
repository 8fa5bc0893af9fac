"""Closing the real window: the chain of questions, the goodbye, and the requests that end
the program at once."""

import os
import signal
import subprocess
import time
import unittest

from nurapon_e2e.desktop import (READY, TITLE, WORKING_WIDTH, Boxes, ConfigureObserver,
                                 MinimiseObserver, ProgramTest, ask_to_close, close_request,
                                 program_path, wait_for)
from nurapon_e2e.roads import (G, Q1, Q2, Q3, Q4, Q5, T, close_request_during_a_run_from_the_chain,
                               goodbye_from_a_minimised_window)

YES, NO = "はい(Y)", "いいえ(N)"


class CloseTest(ProgramTest):
    def goodbye_sizes(self, boxes, frame):
        """Answers the goodbye box; returns the sizes the frame took until the program ended,
        with status 0."""
        with ConfigureObserver() as observer:
            boxes.answer("Return", G)
            self.assertEqual(self.exit_status(10), 0)
        return observer.sizes.get(frame, [])

    def test_the_goodbye_shrinks_minimises_and_ends_with_status_0(self):
        window = self.start()
        boxes = Boxes(self)
        ask_to_close(self.display, window)
        q1 = boxes.answer("y", Q1)
        self.assertEqual((q1.buttons, q1.default), ([YES, NO], NO))
        boxes.answer("y", Q2)
        q3 = boxes.answer("n", Q3)
        self.assertEqual(q3.default, YES)
        boxes.answer("n", Q4)
        q5 = boxes.answer("y", Q5)
        self.assertEqual(q5.default, NO)
        with MinimiseObserver(self.display, window) as minimise:
            sizes = self.goodbye_sizes(boxes, self.display.frame_of(window).id)
            wait_for(lambda: minimise.gone, 2)
        # 14 shrink steps from the working width to about 133 (2000 twips), seen from outside.
        widths = sorted(set(w for w, _ in sizes if w < WORKING_WIDTH))
        self.assertGreaterEqual(len(widths), 10, widths)
        self.assertLessEqual(min(widths), 134)
        # The window manager showed the window minimised before it went (dwm and i3 have no
        # minimised state).
        if os.environ.get("NURAPON_TEST_WM") not in ("dwm", "i3"):
            self.assertTrue(minimise.seen, "the goodbye's minimise was not seen")
        self.assertEqual(self.programs.started(), [])

    def test_the_goodbye_from_a_minimised_window_is_seen_from_a_normal_one(self):
        goodbye_from_a_minimised_window(self, self.start(), Boxes(self))

    # A window manager that maximises the fixed window (fluxbox does; openbox keeps it): the
    # goodbye restores it and shrinks it from its normal size, every step seen, nothing larger.
    def test_the_goodbye_from_a_maximised_window_shrinks_from_the_normal_size(self):
        window = self.start()
        frame = self.display.frame_of(window).id
        subprocess.run(["wmctrl", "-i", "-r", str(window.id), "-b",
                        "add,maximized_vert,maximized_horz"], check=True, timeout=10)
        maximised = wait_for(lambda: self.display.frame_geometry(window)[2] > WORKING_WIDTH, 2)
        print(f"\nmaximised by the window manager: {bool(maximised)}", flush=True)
        boxes = Boxes(self)
        close_request(window)
        for key in ("y", "y", "n", "n", "y"):
            boxes.answer(key)
        sizes = self.goodbye_sizes(boxes, frame)
        maximised_size = sizes[0] if maximised and sizes else None
        shrink = [w for w, h in sizes if (w, h) != maximised_size]
        widths = sorted(set(w for w in shrink if w < WORKING_WIDTH))
        print(f"{len(widths)} widths of the shrink seen: {widths}", flush=True)
        self.assertLessEqual(max(shrink, default=0), WORKING_WIDTH, sizes)
        self.assertGreaterEqual(len(widths), 10, sizes)

    def test_a_close_request_right_after_the_window_appears_reaches_the_chain(self):
        for delay in (0.0, 0.02, 0.04, 0.08):
            with self.subTest(delay=delay):
                self.process = subprocess.Popen([program_path()], env=self.env,
                                                stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL)
                window = wait_for(lambda: self.display.windows_titled(TITLE), 10, step=0.001)
                self.assertTrue(window)
                time.sleep(delay)
                close_request(window[0])
                Boxes(self).answer("Return", Q1, timeout=2)  # at once; No keeps the window
                self.process.kill()
                self.process.wait(timeout=5)

    def test_enter_on_the_first_question_keeps_the_window(self):
        window = self.start()
        boxes = Boxes(self)
        close_request(window)
        boxes.answer("Return", Q1)
        self.assertTrue(boxes.none_within(0.5))
        self.assertIsNone(self.process.poll())
        # The next request starts again at the first question.
        close_request(window)
        boxes.answer("y", Q1)
        boxes.answer("y", Q2)
        boxes.answer("n", Q3)
        boxes.answer("Return", Q4)
        boxes.answer("Return", T)
        self.assertIsNone(self.process.poll())

    def test_a_close_request_during_a_button_run_shows_nothing(self):
        window, boxes = self.start_run()
        time.sleep(0.5)
        close_request(window)
        ready = boxes.answer("y", timeout=15)
        self.assertEqual(ready.text, READY)
        self.assertEqual(wait_for(self.programs.started, 5), ["notepad"])
        self.assertIsNone(self.process.poll())

    def test_a_close_request_during_a_run_from_the_chain_starts_the_chain_again(self):
        close_request_during_a_run_from_the_chain(self, self.start(), Boxes(self))
        self.assertEqual(self.programs.started(), [])


class SignalTest(ProgramTest):
    def test_sigterm_and_sighup_in_a_dialog_end_the_program_at_once(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signal_number.name):
                window = self.start()
                close_request(window)
                Boxes(self).wait()
                self.ends_at_once(signal_number)

    def test_sigterm_and_sighup_during_a_run_end_it_before_anything_starts(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signal_number.name):
                self.start_run()
                time.sleep(0.5)
                self.ends_at_once(signal_number)
                time.sleep(0.3)
                self.assertEqual(self.programs.started(), [])

    def test_sigint_when_idle_ends_the_program(self):
        self.start()
        self.ends_at_once(signal.SIGINT)


if __name__ == "__main__":
    unittest.main()

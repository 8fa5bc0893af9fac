"""The Windows program under Wine, driven as a person would: the button's roads to Wine's own
Notepad, the Paint search that finds nothing (Wine has no Paint), and the close chain to its
goodbye. Also prints the program's start-up time against Wine's own Notepad."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X

from nurapon_e2e.design import LABEL_BOTTOM
from nurapon_e2e.desktop import (TITLE, Boxes, ConfigureObserver, Display,
                                 assert_blinks_once_in_four_ticks, close_request, press, wait_for,
                                 xdotool)
from nurapon_e2e.roads import (close_request_during_a_run_from_the_chain,
                               goodbye_from_a_minimised_window)

EXE = sys.argv.pop(1)
REPORT_START = sys.argv.pop(1)


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it to a Windows program."""
    return "Z:" + path.replace("/", "\\")


def notepads(display):
    return [w for w, t in display.clients() if "Notepad" in t or "メモ帳" in t]


class WineTest(unittest.TestCase):
    def setUp(self):
        self.display = Display()
        self.process = None

    def tearDown(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)
        # The next test finds its own window, not one that Wine has yet to take away.
        wait_for(lambda: not self.display.windows_titled(TITLE), 10)
        for window in notepads(self.display):
            close_request(window)
        wait_for(lambda: not notepads(self.display), 5)
        self.display.x.close()

    def start(self, folder=None):
        self.process = subprocess.Popen(["wine", EXE], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, cwd=folder)
        windows = wait_for(lambda: self.display.windows_titled(TITLE), 30)
        self.assertTrue(windows, "the window did not open")
        # Opened once the growth has taken its last step, which sets the height; what is typed
        # before would reach a window that does not take it yet. The first start in a new
        # prefix takes longest.
        window = windows[0]
        wait_for(lambda: window.get_geometry().height >= LABEL_BOTTOM, 20)
        return window

    def launch_to_ready(self, window):
        boxes = Boxes(self, readable=False)
        press(window, "Return")
        boxes.answer("Return")  # open Notepad? Yes
        boxes.answer("Return")  # please wait
        boxes.wait(20)
        return boxes

    def test_yes_at_the_ready_question_starts_wines_notepad(self):
        window = self.start()
        boxes = self.launch_to_ready(window)
        boxes.answer("y")
        self.assertTrue(wait_for(lambda: notepads(self.display), 20), "no Notepad")
        self.assertIsNone(self.process.poll())

    def test_no_finds_no_paint_and_starts_notepad_after_the_message(self):
        window = self.start()
        boxes = self.launch_to_ready(window)
        boxes.answer("n")
        boxes.answer("Return")  # Paint, by force
        self.assertEqual(notepads(self.display), [])
        boxes.answer("Return")  # no Paint after all
        self.assertTrue(wait_for(lambda: notepads(self.display), 20), "no Notepad")

    def test_the_close_chain_to_its_goodbye(self):
        window = self.start()
        boxes = Boxes(self, readable=False)
        close_request(window)
        for key in ("y", "y", "n", "n", "y"):
            boxes.answer(key)
        # The goodbye's box, the narrowest of the texts, is wide enough for its caption beside
        # the title bar's buttons (Wine's prefix here is at 96 dots per inch).
        width = self.display.frame_geometry(boxes.wait())[2]
        print(f"\nthe goodbye box: {width} px wide", flush=True)
        self.assertGreaterEqual(width, 240)
        boxes.answer("Return")
        self.assertEqual(self.process.wait(timeout=20), 0)

    # The goodbye from a minimised window: restored, then shrunk in steps that show (once
    # only the restore's frames showed, and then the window was gone).
    def test_the_goodbye_from_a_minimised_window_is_seen_from_a_normal_one(self):
        goodbye_from_a_minimised_window(self, self.start(), Boxes(self, readable=False))

    def test_a_close_request_during_a_run_from_the_chain_starts_the_chain_again(self):
        close_request_during_a_run_from_the_chain(self, self.start(), Boxes(self, readable=False))
        self.assertEqual(notepads(self.display), [])

    # The run's label shows on one tick in four, and each showing reaches the screen for its
    # tick (once only 9 to 11 of 12 to 14 did, each for under 6 ms).
    def test_the_label_blinks_on_screen_once_in_four_ticks(self):
        window = self.start()
        boxes = Boxes(self, readable=False)
        press(window, "Return")
        boxes.answer("Return")  # open Notepad? Yes
        boxes.answer("Return")  # please wait
        time.sleep(0.3)
        assert_blinks_once_in_four_ticks(self, window, boxes, by_ticks=False)

    # Hidden until the opening shows it centred: no frame of the window shows anywhere else
    # first (once it flashed in the top-left corner as the start-up set its state).
    def test_the_window_first_shows_in_the_centre_of_the_screen(self):
        with ConfigureObserver() as observer:
            self.start()
        shown = [m[:4] for m in observer.mapped if TITLE in m[4]]
        print(f"\nthe window's frames as they were mapped: {shown}", flush=True)
        self.assertTrue(shown, "no mapping of the window seen")
        screen_width, screen_height = self.display.screen_size()
        for x, y, width, height in shown:
            self.assertLess(abs(x + width / 2 - screen_width / 2), 30, shown)
            self.assertLess(abs(y + height / 2 - screen_height / 2), 30, shown)

    # A box minimised through the window manager shows again at once, with the focus, and its
    # keys answer it (once it stayed iconic and the launcher under it took no input).
    def test_a_box_minimised_by_the_window_manager_shows_again_with_the_focus(self):
        window = self.start()
        boxes = Boxes(self, readable=False)
        close_request(window)
        box = boxes.wait()
        xdotool("windowminimize", str(box.id))
        viewable = lambda: box.get_attributes().map_state == X.IsViewable
        hidden = wait_for(lambda: not viewable(), 1)
        shown = wait_for(viewable, 3)
        print(f"\nthe box went out of sight: {bool(hidden)}, showed again: {bool(shown)}",
              flush=True)
        self.assertTrue(shown, "the minimised box did not show again")
        focus = lambda: self.display.x.get_input_focus().focus.id
        self.assertTrue(wait_for(lambda: focus() in (box.id, box.query_tree().parent.id), 3),
                        "the box that showed again has no focus")
        boxes.answer("Return")  # 終了していいですか？ No, the default
        self.assertIsNone(self.process.poll())

    def test_the_whole_label_lies_inside_the_client_area_after_the_opening(self):
        window = self.start()
        geometry = window.get_geometry()
        tall = geometry.height >= LABEL_BOTTOM
        print(f"\nclient area after the opening: {geometry.width} x {geometry.height} px",
              flush=True)
        self.assertTrue(tall, f"{geometry.height} px high, the label needs {LABEL_BOTTOM}")

    def test_escape_alt_f4_and_the_close_box_leave_a_yes_no_box_open(self):
        window = self.start()
        boxes = Boxes(self, readable=False)
        close_request(window)
        for key in ("y", "y", "n", "n"):
            boxes.answer(key)
        goodbye = boxes.wait()  # さようなら？
        for key in ("Escape", "alt+F4"):
            xdotool("windowfocus", "--sync", str(goodbye.id))
            xdotool("key", "--clearmodifiers", key)
            time.sleep(0.5)
            self.assertIn(goodbye.id, [b.id for b in self.display.windows_titled("QUAZ")],
                          f"{key} closed the box")
        close_request(goodbye)  # the close box, as the window manager sends it
        time.sleep(0.5)
        self.assertIn(goodbye.id, [b.id for b in self.display.windows_titled("QUAZ")])
        boxes.answer("y")
        boxes.answer("Escape")  # じゃーねー, an OK box, closes on Escape
        self.assertEqual(self.process.wait(timeout=20), 0)

    def test_paint_that_shows_no_window_runs_in_our_folder_and_leaves_the_focus_on_the_button(self):
        prefix = os.environ["WINEPREFIX"]
        paint = os.path.join(prefix, "drive_c", "windows", "mspaint.exe")
        shutil.copy(REPORT_START, paint)
        folder = tempfile.mkdtemp(prefix="nurapon-cwd-")
        report = os.path.join(folder, "started.txt")
        os.environ["NURAPON_REPORT"] = windows_path(report)
        try:
            window = self.start(folder)
            boxes = self.launch_to_ready(window)
            boxes.answer("n")
            boxes.answer("Return")  # Paint, by force: found, started, gone at once
            self.assertTrue(wait_for(lambda: os.path.exists(report), 20), "Paint did not run")
            with open(report, encoding="utf-16-le") as started:
                self.assertEqual(started.read().lower().rstrip("\\"),
                                 windows_path(folder).lower())
            time.sleep(1.0)
            # Space, with nothing but the window to go to, presses the button again.
            xdotool("key", "--clearmodifiers", "space")
            self.assertIsNotNone(wait_for(boxes.current, 5), "the button had no focus")
        finally:
            del os.environ["NURAPON_REPORT"]
            os.remove(paint)

    def test_start_up_against_wines_notepad(self):
        def opened(command, title_part):
            started = time.monotonic()
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            found = wait_for(lambda: [w for w, t in self.display.clients() if title_part in t],
                             30, step=0.005)
            elapsed = time.monotonic() - started
            process.kill()
            process.wait()
            subprocess.run(["wineserver", "-w"], timeout=30)
            self.assertTrue(found)
            return elapsed

        ours = [opened(["wine", EXE], TITLE) for _ in range(3)]
        theirs = [opened(["wine", "notepad"], "Notepad") for _ in range(3)]
        print(f"\nwine start-up: nurapon.exe {statistics.median(ours)*1000:.0f} ms, "
              f"Wine's notepad {statistics.median(theirs)*1000:.0f} ms, "
              f"ratio {statistics.median(ours)/statistics.median(theirs):.2f}; "
              f"nurapon.exe is {os.path.getsize(EXE)} bytes", flush=True)


if __name__ == "__main__":
    unittest.main()

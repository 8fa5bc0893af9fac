"""Which Qt platform the program opens on, as a table of what a session's environment prefers
and what a command line asks for: on an X display (XWayland under a Wayland compositor)
whatever order QT_QPA_PLATFORM gives, about the centre, its boxes over it; native Wayland,
asked for on the command line, in one line with status 1. Under openbox, and under weston and
sway, whose sessions name their Wayland display too."""

import os
import subprocess
import unittest

from nurapon_e2e.desktop import ASK, BOX_TITLE, Boxes, ProgramTest, press, program_path, wait_for

WESTON = os.environ.get("NURAPON_TEST_WM") == "weston"

# Where the window may stand off the screen's centre: the growth's rounding (22 px under
# openbox, quiet), as the growth's own test allows it. A window that opened elsewhere than on
# the X display is not found there at all.
DRIFT = 30
# (QT_QPA_PLATFORM, the command line's platform): the environment's preferences, each of which
# opens on X; None leaves the variable out.
OPENS_ON_X = [
    (None, None),
    ("xcb", None),
    ("wayland", None),
    ("wayland;xcb", None),
    ("wayland-egl", None),
    ("wayland", "xcb"),
]
# The command line's platform that cannot serve, and what the one line says.
REFUSED = [
    ("wayland", ("「wayland」ではウィンドウが自分の位置を決められません",
                 "「wayland」が見つかりません")),
    ("nosuch", ("「nosuch」が見つかりません",)),
]


class PlatformTest(ProgramTest):
    def environment(self, preferred):
        env = dict(self.env)
        env.pop("QT_QPA_PLATFORM", None)
        if preferred is not None:
            env["QT_QPA_PLATFORM"] = preferred
        return env

    def off_centre(self, window):
        x, y, width, height = self.display.frame_geometry(window)
        screen_width, screen_height = self.display.screen_size()
        return max(abs(x + width / 2 - screen_width / 2), abs(y + height / 2 - screen_height / 2))

    def test_every_preference_of_the_environment_opens_on_the_x_display_about_the_centre(self):
        seen = []
        for preferred, asked in OPENS_ON_X:
            if self.process is not None:
                self.start_afresh()
            self.env = self.environment(preferred)
            window = self.start(["-platform", asked] if asked else [])
            seen.append((preferred, asked, round(self.off_centre(window))))
        print(f"\n(QT_QPA_PLATFORM, -platform, px off the centre): {seen}", flush=True)
        if not WESTON:  # weston keeps the window where it first placed it
            for row in seen:
                self.assertLess(row[2], DRIFT, row)

    def test_a_native_wayland_platform_asked_for_is_one_line_and_status_1(self):
        for asked, lines in REFUSED:
            for display in (True, False):
                env = dict(self.env)
                if not display:
                    env.pop("DISPLAY", None)
                done = subprocess.run([program_path(), "-platform", asked], env=env,
                                      capture_output=True, timeout=10)
                said = done.stderr.decode()
                self.assertEqual(done.returncode, 1, said)
                self.assertEqual(said.count("\n"), 1, said)
                self.assertTrue(said.startswith("nurapon: "), said)
                self.assertTrue(any(line in said for line in lines), said)

    def test_without_an_x_display_a_wayland_preference_is_one_line_and_status_1(self):
        env = self.environment("wayland;xcb")
        env.pop("DISPLAY", None)
        done = subprocess.run([program_path()], env=env, capture_output=True, timeout=10)
        said = done.stderr.decode()
        self.assertEqual(done.returncode, 1, said)
        self.assertIn("X11 か XWayland が必要です", said)

    # The session's preference reaches the programs it starts unchanged, and the box stands
    # over the middle of its window.
    @unittest.skipIf(WESTON, "weston's XWayland takes no keys nor pointer moves from a test")
    def test_a_started_program_inherits_the_sessions_preference_and_the_box_is_over_the_window(
            self):
        with open(os.path.join(self.programs.folder, "notepad"), "w") as stub:
            stub.write(f'#!/bin/sh\necho "notepad QT_QPA_PLATFORM=$QT_QPA_PLATFORM" '
                       f'>> "{self.programs.log}"\n')
        self.env = self.environment("wayland;xcb")
        window = self.start()
        boxes = Boxes(self)
        press(window, "Return")
        self.assertIsNotNone(boxes.wait(10))
        box = wait_for(lambda: self.display.windows_titled(BOX_TITLE), 5)[0]
        bx, by, bwidth, bheight = self.display.frame_geometry(box)
        wx, wy, wwidth, wheight = self.display.frame_geometry(window)
        apart = (round(bx + bwidth / 2 - (wx + wwidth / 2)),
                 round(by + bheight / 2 - (wy + wheight / 2)))
        print(f"\nthe box's centre from the window's: {apart} px", flush=True)
        self.assertLess(max(abs(a) for a in apart), DRIFT, apart)
        boxes.answer("y", ASK)
        boxes.answer("Return")  # please wait
        boxes.wait(20)
        boxes.answer("y")  # ready: open Notepad
        self.assertEqual(wait_for(self.programs.started, 5),
                         ["notepad QT_QPA_PLATFORM=wayland;xcb"])


if __name__ == "__main__":
    unittest.main()

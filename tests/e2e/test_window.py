"""The real window: it grows visibly out of the centre of the screen and opens idle."""

import subprocess
import time
import unittest

from nurapon_e2e.desktop import (WORKING_WIDTH, Boxes, ConfigureObserver, ProgramTest, TITLE,
                                 accessible_children, program_path, wait_for)


class WindowTest(ProgramTest):
    def test_the_window_grows_visibly_out_of_the_centre_of_the_screen(self):
        with ConfigureObserver() as observer:
            window = self.start()
        frame = self.display.frame_of(window)
        sizes = observer.sizes.get(frame.id, [])
        distinct = sorted(set(w for w, _ in sizes))
        # 45 growth steps in whole pixels; most of them must reach the screen as frames.
        print(f"\ngrowth: {len(distinct)} distinct frame widths seen from outside", flush=True)
        self.assertGreaterEqual(len(distinct), 30, f"sizes seen: {distinct}")
        x, y, width, height = self.display.frame_geometry(window)
        self.assertEqual(width, WORKING_WIDTH)
        screen_width, screen_height = self.display.screen_size()
        # Centred but for the final width's shift and the whole-pixel drift of the steps.
        self.assertLess(abs(x + width / 2 - screen_width / 2), 30)
        self.assertLess(abs(y + height / 2 - screen_height / 2), 30)

    # The growth's last step places the window; the final width assignment that follows
    # changes the width alone, so the left and top edges stay where that step put them.
    # Fourteen starts: a window manager that answers a change in two parts (xfwm4: the size,
    # then the place) once moved the window back to an earlier step's place in 2 to 4 of 14.
    def test_the_final_width_assignment_leaves_the_window_where_the_last_step_put_it(self):
        for start in range(14):
            with self.subTest(start=start):
                if self.process is not None:
                    self.start_afresh()
                with ConfigureObserver() as observer:
                    window = self.start()
                    frame = self.display.frame_of(window).id
                    time.sleep(0.3)  # any late move would come now
                places = observer.places.get(frame, [])
                self.assertTrue(places, "no frame geometry seen")
                self.assertEqual(places[-1][2], WORKING_WIDTH)
                # The growth moves the window up and to the left only: the width assignment
                # never puts it to the right of or below where its last steps were. (The
                # working height that may follow moves it up or down.)
                assigned = next(i for i, p in enumerate(places) if p[2] == WORKING_WIDTH)
                last = places[max(0, assigned - 5):assigned + 1]
                self.assertEqual(places[assigned][:2],
                                 (min(p[0] for p in last), min(p[1] for p in last)),
                                 f"the last places: {last}")

    # What a screen reader hears, through AT-SPI: the application by its name, its window a
    # frame, its bar a progress bar with nothing to do.
    def test_a_screen_reader_hears_the_application_by_its_name_and_its_window_as_a_frame(self):
        import pyatspi

        self.start()

        def ours():
            found = accessible_children(pyatspi.Registry.getDesktop(0))
            return [app for app in found if app.name == TITLE]

        applications = wait_for(ours, 5)
        self.assertTrue(applications, "no application named ヌラポン")
        windows = accessible_children(applications[0])
        roles = [(w.getRoleName(), w.name) for w in windows]
        self.assertIn(("frame", TITLE), roles)
        # The bar is read-only: it offers a screen reader nothing to do, no Increase, no Decrease.
        frame = next(w for w in windows if w.getRoleName() == "frame")
        bars = [b for b in accessible_children(frame) if b.getRoleName() == "progress bar"]
        self.assertEqual([(b.name, b.description) for b in bars], [("進行状況", "0%")])
        try:
            actions = bars[0].queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
        except NotImplementedError:
            names = []
        self.assertEqual(names, [])

    def test_the_program_idles_with_one_window_and_no_dialog(self):
        self.start()
        self.assertEqual(len(self.display.windows_titled(TITLE)), 1)
        self.assertEqual(self.display.windows_titled("QUAZ"), [])
        self.assertIsNone(self.process.poll())

    def test_under_a_wayland_session_the_program_uses_x11_through_xwayland(self):
        self.env["WAYLAND_DISPLAY"] = "wayland-nurapon-test"
        self.env.pop("QT_QPA_PLATFORM", None)
        self.start()
        self.assertIsNone(self.process.poll())


class FailureReportTest(ProgramTest):
    def test_an_error_that_leaves_the_start_up_is_reported_once_and_ends_with_status_1(self):
        # A System directory too long for a 16-bit length overflows during the start-up.
        self.system_dir = "/" + "s" * 40000
        self.env["NURAPON_SYSTEM_DIR"] = self.system_dir
        self.process = subprocess.Popen([program_path()], env=self.env)
        boxes = Boxes(self)
        report = boxes.answer("Escape")
        self.assertTrue(report.text.startswith("実行時エラーが発生しました。"), report.text)
        self.assertIn("オーバーフロー", report.text)
        self.assertEqual(report.buttons, ["OK"])
        self.assertEqual(self.exit_status(5), 1)
        self.assertEqual(self.display.windows_titled(TITLE), [])


if __name__ == "__main__":
    unittest.main()

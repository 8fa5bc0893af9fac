"""The real window: it grows visibly out of the centre of the screen and opens idle."""

import unittest

from desktop import ConfigureObserver, ProgramTest, TITLE, wait_for


class WindowTest(ProgramTest):
    def test_the_window_grows_visibly_out_of_the_centre_of_the_screen(self):
        observer = ConfigureObserver()
        try:
            window = self.start()
        finally:
            observer.close()
        frame = self.display.frame_of(window)
        sizes = observer.sizes.get(frame.id, [])
        distinct = sorted(set(w for w, _ in sizes))
        # 45 growth steps in whole pixels; most of them must reach the screen as frames.
        print(f"\ngrowth: {len(distinct)} distinct frame widths seen from outside", flush=True)
        self.assertGreaterEqual(len(distinct), 30, f"sizes seen: {distinct}")
        x, y, width, height = self.display.frame_geometry(window)
        self.assertEqual(width, 318)
        screen_width, screen_height = self.display.screen_size()
        # Centred but for the final width's shift and the whole-pixel drift of the steps.
        self.assertLess(abs(x + width / 2 - screen_width / 2), 30)
        self.assertLess(abs(y + height / 2 - screen_height / 2), 30)

    def test_the_program_idles_with_one_window_and_no_dialog(self):
        self.start()
        self.assertEqual(len(self.display.windows_titled(TITLE)), 1)
        self.assertEqual(self.display.windows_titled("QUAZ"), [])
        self.assertIsNone(self.process.poll())


if __name__ == "__main__":
    unittest.main()

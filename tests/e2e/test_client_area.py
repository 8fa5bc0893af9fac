"""The window's client area holds its controls on every window manager, also where the frame
has invisible margins that it does not declare (weston's, with their shadow); its boxes are
transient for it."""

import os
import unittest

from Xlib import Xatom

from nurapon_e2e.design import BUTTON_BOTTOM, BUTTON_RIGHT, LABEL_BOTTOM, LABEL_RIGHT
from nurapon_e2e.desktop import Boxes, ProgramTest, press


class ClientAreaTest(ProgramTest):
    def test_the_opened_window_holds_the_button_and_the_label_wholly(self):
        window = self.start()
        geometry = window.get_geometry()
        print(f"\nclient area {geometry.width}x{geometry.height}", flush=True)
        self.assertGreaterEqual(geometry.width, max(BUTTON_RIGHT, LABEL_RIGHT))
        self.assertGreaterEqual(geometry.height, max(BUTTON_BOTTOM, LABEL_BOTTOM))

    @unittest.skipIf(os.environ.get("NURAPON_TEST_WM") == "weston",
                     "weston's headless seat takes no input to open a box with")
    def test_a_box_is_transient_for_the_window(self):
        window = self.start()
        press(window, "Return")
        box = Boxes(self).wait()
        owner = box.get_full_property(Xatom.WM_TRANSIENT_FOR, Xatom.WINDOW)
        self.assertIsNotNone(owner, "the box has no WM_TRANSIENT_FOR")
        self.assertEqual(owner.value[0], window.id)


if __name__ == "__main__":
    unittest.main()

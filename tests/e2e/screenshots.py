"""Takes the README's pictures from the real program: the window and each kind of box."""

import os
import subprocess
import sys
import time
import unittest

from nurapon_e2e.desktop import Boxes, ProgramTest, close_request, press

OUT = sys.argv.pop(1) if len(sys.argv) > 1 else "docs"


def grab(display, window, name):
    """The window with its frame, cut from the screen."""
    time.sleep(0.2)  # let it paint
    x, y, width, height = display.frame_geometry(window)
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                    "+repage", os.path.join(OUT, name)], check=True, timeout=20)


class Screenshots(ProgramTest):
    stubs = ["notepad"]

    def test_take_the_pictures(self):
        window = self.start()
        time.sleep(0.3)
        grab(self.display, window, "window.png")
        boxes = Boxes(self)
        press(window, "Return")
        grab(self.display, boxes.wait(), "box-question.png")
        boxes.answer("n")
        grab(self.display, boxes.wait(), "box-warning.png")
        boxes.answer("Return")
        grab(self.display, boxes.wait(), "box-information.png")
        boxes.answer("Return")
        time.sleep(2.5)
        grab(self.display, window, "window-running.png")
        grab(self.display, boxes.wait(15), "box-ready.png")
        boxes.answer("n")
        grab(self.display, boxes.wait(), "box-error.png")
        boxes.answer("Return")
        boxes.answer("Return")
        close_request(window)
        grab(self.display, boxes.wait(), "box-close.png")
        boxes.answer("y")
        boxes.answer("y")
        boxes.answer("n")
        boxes.answer("Return")
        grab(self.display, boxes.wait(), "box-thanks.png")
        boxes.answer("Return")


if __name__ == "__main__":
    unittest.main()

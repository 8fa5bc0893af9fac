"""What a viewer sees, read back from the X server's pixels: the blinking label of a run."""

import time
import unittest

from Xlib import X

from nurapon_e2e.desktop import (Boxes, ProgramTest, assert_blinks_once_in_four_ticks,
                                 close_request, wait_for, xdotool)

def window_state(display, window):
    """The ICCCM state the window manager gives the window: 1 normal, 3 iconic."""
    state = display.x.intern_atom("WM_STATE")
    return window.get_full_property(state, state).value[0]


class BlinkTest(ProgramTest):
    def test_the_label_blinks_on_screen_once_in_four_ticks(self):
        window, boxes = self.start_run()
        time.sleep(0.3)
        assert_blinks_once_in_four_ticks(self, window, boxes)


class BoxTest(ProgramTest):
    def test_every_box_is_wide_enough_for_its_caption_and_asks_for_no_minimise_button(self):
        window = self.start()
        boxes = Boxes(self)
        close_request(window)
        for key in ("y", "y", "n", "n", "y"):
            boxes.answer(key)
        box = boxes.wait()  # じゃーねー, the narrowest of the texts
        width = self.display.frame_geometry(box)[2]
        hints = box.get_full_property(self.display.x.intern_atom("_MOTIF_WM_HINTS"), 0)
        flags, functions, decorations = hints.value[0], hints.value[1], hints.value[2]
        print(f"\nthe goodbye box: {width} px wide, functions {functions:#x}, "
              f"decorations {decorations:#x}", flush=True)
        self.assertGreaterEqual(width, 240)
        # Motif's hints, as Qt gives a dialog: functions minimise 8, maximise 16; decorations
        # 32 and 64.
        self.assertTrue(flags & 1 and not functions & (8 | 16), functions)
        self.assertTrue(flags & 2 and not decorations & (32 | 64), decorations)
        boxes.answer("Return")
        self.assertEqual(self.exit_status(10), 0)

    def test_a_box_minimised_by_the_window_manager_comes_back_with_the_window(self):
        # A window manager that offers to minimise any dialog (openbox) minimises the whole
        # group: a box that cannot be minimised shows again, and its window with it.
        window = self.start()
        boxes = Boxes(self)
        close_request(window)
        box = boxes.wait()
        xdotool("windowminimize", "--sync", str(box.id))
        viewable = lambda w: w.get_attributes().map_state == X.IsViewable
        self.assertTrue(wait_for(lambda: viewable(box) and viewable(window), 2))
        # The window manager maps a window before it writes its state: NormalState is awaited.
        normal = lambda w: window_state(self.display, w) == 1
        self.assertTrue(wait_for(lambda: normal(box) and normal(window), 2),
                        (window_state(self.display, box), window_state(self.display, window)))
        # Its keys answer it again at once.
        focus = lambda: self.display.x.get_input_focus().focus.id
        self.assertTrue(wait_for(lambda: focus() in (box.id, box.query_tree().parent.id), 2))
        boxes.answer("Return", "終了していいですか？")
        self.assertIsNone(self.process.poll())


if __name__ == "__main__":
    unittest.main()

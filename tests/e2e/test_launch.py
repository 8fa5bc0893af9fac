"""The button's road on the real desktop: dialogs answered from the keyboard, a stub started."""

import time
import unittest

from nurapon_e2e.desktop import Boxes, ProgramTest, click, press, wait_for

YES, NO, OK = "はい(Y)", "いいえ(N)", "OK"
ASK = "メモ帳を開きますか？"
OVERRULED = "拒否できませんでした。強制的に開きます。"
WAIT = "立ち上げにはしばらく時間がかかります。しばらくお待ちください。"
READY = "お待たせしました、メモ帳を開く準備ができました。今メモ帳を開きますか？"
PAINT = "じゃあ、いっしょに準備しておいたペイントを開きます。（強制）"
NO_PAINT = "ペイントが見つからなかったのでやっぱりメモ帳にします。"


class LaunchTest(ProgramTest):
    stubs = ["notepad", "kolourpaint"]

    def run_to_ready(self, window, first_answer):
        boxes = Boxes(self)
        press(window, "Return")
        asked = boxes.answer(first_answer, ASK)
        self.assertEqual((asked.buttons, asked.default), ([YES, NO], YES))
        if first_answer == "n":
            overruled = boxes.answer("Return", OVERRULED)
            self.assertEqual(overruled.buttons, [OK])
        boxes.answer("Return", WAIT)
        started = time.monotonic()
        boxes.wait(15)
        return boxes, time.monotonic() - started

    def test_enter_presses_the_button_and_yes_starts_notepad(self):
        window = self.start()
        boxes, run_seconds = self.run_to_ready(window, "Return")
        self.assertTrue(2.0 < run_seconds < 10.0, run_seconds)
        ready = boxes.answer("y", READY)
        self.assertEqual((ready.buttons, ready.default), ([YES, NO], YES))
        self.assertEqual(wait_for(self.programs.started, 5), ["notepad"])
        self.assertTrue(boxes.none_within(0.5))
        # Idle again: the next press, with Space, starts from the first question.
        press(window, "space")
        self.assertIsNotNone(boxes.wait(2))
        self.assertIsNone(self.process.poll())

    def test_no_at_the_ready_question_without_paint_falls_back_to_notepad(self):
        window = self.start()
        boxes = Boxes(self)
        click(window, 155, 52)  # the mouse on the button
        boxes.answer("n", ASK)
        boxes.answer("Return", OVERRULED)
        boxes.answer("Return", WAIT)
        boxes.answer("n", READY)
        boxes.answer("Return", PAINT)
        boxes.answer("Return", NO_PAINT)
        self.assertEqual(wait_for(self.programs.started, 5), ["notepad"])


class PaintFoundTest(ProgramTest):
    stubs = ["notepad", "kolourpaint"]

    def setUp(self):
        super().setUp()
        self.env["NURAPON_SYSTEM_DIR"] = self.programs.folder

    def test_no_at_the_ready_question_starts_paint_found_in_the_system_folder(self):
        window = self.start()
        boxes = Boxes(self)
        press(window, "Return")
        boxes.answer("y", ASK)
        boxes.answer("Return", WAIT)
        boxes.answer("n", READY, timeout=15)
        boxes.answer("Return", PAINT)
        self.assertEqual(wait_for(self.programs.started, 5), ["kolourpaint"])
        self.assertTrue(boxes.none_within(0.5))


if __name__ == "__main__":
    unittest.main()

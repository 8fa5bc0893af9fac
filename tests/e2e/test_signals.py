"""Signals at random moments: during the growth, in each kind of dialog, during a run and in
a nested chain. The program always ends with status 0, without a dialog, within a second."""

import random
import signal
import subprocess
import time
import unittest

from nurapon_e2e.desktop import (Boxes, ProgramTest, TITLE, close_request, press, program_path,
                                 wait_for)

SEED = 4242


class SignalMomentsTest(ProgramTest):
    def moments(self):
        """Each moment gets the program there and returns; the signal follows."""
        def growth():
            self.process = subprocess.Popen([program_path()], env=self.env)
            wait_for(lambda: self.display.windows_titled(TITLE), 10)

        def question():
            press(self.start(), "Return")
            Boxes(self).wait()

        def notice():
            window = self.start()
            press(window, "Return")
            Boxes(self).answer("n")
            Boxes(self).wait()

        def button_run():
            window = self.start()
            press(window, "Return")
            Boxes(self).answer("Return")
            Boxes(self).answer("Return")

        def chain_run():
            window = self.start()
            close_request(window)
            for key in ("y", "y", "y", "Return"):
                Boxes(self).answer(key)
            return window

        def nested_chain():
            window = chain_run()
            time.sleep(0.3)
            close_request(window)
            Boxes(self).wait()

        return [("growth", growth, 0.15), ("question", question, 0.2),
                ("notice", notice, 0.2), ("button run", button_run, 3.0),
                ("chain run", chain_run, 3.0), ("nested chain", nested_chain, 0.2)]

    def test_signals_at_random_moments(self):
        rng = random.Random(SEED)
        for name, reach, spread in self.moments():
            for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
                with self.subTest(moment=name, signal=signal_number.name):
                    reach()
                    time.sleep(rng.uniform(0, spread))
                    self.ends_at_once(signal_number)


if __name__ == "__main__":
    unittest.main()

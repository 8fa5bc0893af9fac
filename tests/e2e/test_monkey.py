"""A bounded monkey: random keys, clicks and close requests on the real program for a fixed
time with a fixed seed. Afterwards the program still answers, has started nothing but stubs,
has left no zombie, and ends on SIGTERM with status 0."""

import os
import random
import signal
import time
import unittest

from nurapon_e2e.desktop import (ProgramTest, TITLE, box_contents, children_of, click,
                                 close_request, wait_for, xdotool)

SEED = 20261218
SECONDS = float(os.environ.get("NURAPON_MONKEY_SECONDS", "40"))
KEYS = ["Return", "space", "y", "n", "Escape", "alt+F4", "Tab", "alt+y", "alt+n"]


class MonkeyTest(ProgramTest):
    stubs = ["notepad", "mspaint"]

    def setUp(self):
        super().setUp()
        self.env["PATH"] = self.programs.folder  # nothing but the stubs can be started

    def test_random_input_for_a_fixed_time(self):
        rng = random.Random(SEED)
        window = self.start()
        goodbyes = actions = 0
        deadline = time.monotonic() + SECONDS
        while time.monotonic() < deadline:
            status = self.process.poll()
            if status is not None:
                self.assertEqual(status, 0, "the program ended with a failure")
                goodbyes += 1
                window = self.start()
            choice = rng.random()
            try:
                if choice < 0.70:
                    xdotool("key", "--clearmodifiers", rng.choice(KEYS))
                elif choice < 0.85:
                    click(window, 155, 52)
                else:
                    close_request(window)
            except Exception:
                pass  # a window that went away under the monkey's hand
            actions += 1
            time.sleep(rng.uniform(0.0, 0.3))
        print(f"\nmonkey: {actions} actions, {goodbyes} goodbyes, "
              f"{len(self.programs.started())} programs started", flush=True)

        if self.process.poll() is not None:
            self.assertEqual(self.process.wait(), 0)
            window = self.start()
        # Still answering: its accessibility tree replies (a blocked GUI thread would not).
        self.assertTrue(wait_for(lambda: box_contents() is not None or
                                 self.display.windows_titled(TITLE), 5))
        for entry in self.programs.started():
            self.assertIn(entry.split()[0], self.stubs)
        self.assertEqual([c for c in children_of(self.process.pid) if c[1] == "Z"], [])
        self.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.exit_status(5), 0)


if __name__ == "__main__":
    unittest.main()

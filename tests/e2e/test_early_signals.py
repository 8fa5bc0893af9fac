"""A signal at any moment of the start, from the starter's first instruction on, ends the
program with status 0. After its 250 starts, each killed within milliseconds, the next starts
on the same desktop were seen to open no window for up to 20 s on a slow machine (1 of 4
fresh runs): on a desktop of their own, so that no other test starts a program after them."""

import random
import signal
import subprocess
import time
import unittest

from desktop import ProgramTest, program_path


class EarlySignalTest(ProgramTest):
    def signal_after_exec(self, rng, low, high):
        process = subprocess.Popen([program_path()], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(low, high))
        process.send_signal(rng.choice([signal.SIGTERM, signal.SIGINT, signal.SIGHUP]))
        return process.wait(timeout=10)

    def test_a_signal_at_any_moment_of_the_start_ends_the_program_with_status_0(self):
        # From the starter's first instruction on (well within a millisecond of the exec).
        rng = random.Random(13)
        statuses = {}
        for _ in range(200):
            status = self.signal_after_exec(rng, 0.001, 0.05)
            statuses[status] = statuses.get(status, 0) + 1
        # Before it, in the microseconds between the exec and the first instruction of any
        # program, the kernel alone decides: measured, not required.
        first = {}
        for _ in range(50):
            status = self.signal_after_exec(rng, 0.0, 0.001)
            first[status] = first.get(status, 0) + 1
        print(f"\nsignals 1-50 ms after exec: exit statuses {statuses}; "
              f"0-1 ms: {first}", flush=True)
        self.assertEqual(statuses, {0: 200})



if __name__ == "__main__":
    unittest.main()

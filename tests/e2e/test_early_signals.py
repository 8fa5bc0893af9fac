"""A signal at any moment of the start, from the starter's first instruction on, ends the
program with status 0. After its 250 starts, each killed within milliseconds, the next starts
on the same desktop were seen to open no window for up to 20 s on a slow machine (1 of 4
fresh runs): on a desktop of their own, so that no other test starts a program after them."""

import random
import signal
import subprocess
import time
import unittest

from nurapon_e2e.desktop import ProgramTest, program_path


ENDING = (1 << (signal.SIGHUP - 1)) | (1 << (signal.SIGINT - 1)) | (1 << (signal.SIGTERM - 1))


def signal_masks(pid):
    """The ending signals that the process blocks and those it catches, as bit masks; None once
    it has gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            fields = dict(line.split(":", 1) for line in status if ":" in line)
    except (FileNotFoundError, ProcessLookupError):
        return None
    if fields["State"].strip().startswith("Z"):
        return None
    return tuple(int(fields[name].strip(), 16) & ENDING for name in ("SigBlk", "SigCgt"))


class EarlySignalTest(ProgramTest):
    blocked_seen = 0

    def signal_after_exec(self, rng, low, high, from_first_instruction=True):
        """A signal to a new start of the program, that many seconds after the starter's first
        instruction (the ending signals blocked, or caught once the program proper stands) or,
        with from_first_instruction=False, after the exec: on a busy machine an exec'd process
        can wait milliseconds for a CPU, and until its first instruction the kernel's default
        action is all there is."""
        process = subprocess.Popen([program_path()], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while from_first_instruction and time.monotonic() < deadline:
            masks = signal_masks(process.pid)
            if masks is None or ENDING in masks:
                self.blocked_seen += masks is not None and masks[0] == ENDING
                break
            time.sleep(0.0001)
        time.sleep(rng.uniform(low, high))
        process.send_signal(rng.choice([signal.SIGTERM, signal.SIGINT, signal.SIGHUP]))
        return process.wait(timeout=10)

    def test_a_signal_at_any_moment_of_the_start_ends_the_program_with_status_0(self):
        # From the starter's first instruction on, which the process's signal masks show.
        rng = random.Random(13)
        statuses = {}
        for _ in range(200):
            status = self.signal_after_exec(rng, 0.0, 0.05)
            statuses[status] = statuses.get(status, 0) + 1
        # Before it, in the microseconds between the exec and the first instruction of any
        # program, the kernel alone decides: measured, not required.
        first = {}
        for _ in range(50):
            status = self.signal_after_exec(rng, 0.0, 0.001, from_first_instruction=False)
            first[status] = first.get(status, 0) + 1
        print(f"\nsignals 0-50 ms after the first instruction: exit statuses {statuses}; "
              f"0-1 ms after the exec: {first}; the signals seen blocked in "
              f"{self.blocked_seen} of 200", flush=True)
        self.assertEqual(statuses, {0: 200})
        # The starter blocks them before the program proper's libraries load.
        self.assertGreater(self.blocked_seen, 0, "the ending signals were never seen blocked")



if __name__ == "__main__":
    unittest.main()

"""Ends that are never lost: with the signals blocked by whoever started the program, with the
X server stopped, with standard error on a closed pipe, and with hardly any descriptors left
(a signal from the first instant is test_early_signals.py's). Each prints what it measured."""

import os
import resource
import signal
import subprocess
import tempfile
import time
import unittest

from nurapon_e2e.desktop import READY, TITLE, ProgramTest, program_path, wait_for



class EndsTest(ProgramTest):
    def timed_end(self, signal_number, limit=1.0):
        started = time.monotonic()
        self.process.send_signal(signal_number)
        status = self.process.wait(timeout=10)
        elapsed = time.monotonic() - started
        self.assertEqual(status, 0)
        self.assertLess(elapsed, limit)
        return elapsed

    def test_signals_blocked_by_the_starter_still_end_the_program(self):
        def block():
            signal.pthread_sigmask(signal.SIG_BLOCK,
                                   {signal.SIGTERM, signal.SIGHUP, signal.SIGINT})
        for signal_number in (signal.SIGHUP, signal.SIGTERM):
            with self.subTest(signal=signal_number.name):
                self.process = subprocess.Popen([program_path()], env=self.env,
                                                preexec_fn=block)
                self.assertTrue(wait_for(lambda: self.display.windows_titled(TITLE), 10))
                print(f"\nblocked at start, {signal_number.name}: ended in "
                      f"{self.timed_end(signal_number):.3f} s", flush=True)

    def test_with_the_x_server_stopped_a_signal_ends_the_program_within_a_second(self):
        x_server = int(os.environ["WITH_DESKTOP_X_PID"])
        for moment in ("idle", "run"):
            with self.subTest(moment=moment):
                if moment == "run":
                    self.start_run()
                    time.sleep(0.5)
                else:
                    self.start()
                os.kill(x_server, signal.SIGSTOP)
                try:
                    elapsed = self.timed_end(signal.SIGTERM)
                finally:
                    os.kill(x_server, signal.SIGCONT)
                print(f"\nX server stopped, {moment}: ended in {elapsed:.3f} s", flush=True)

    def test_standard_error_on_a_closed_pipe_ends_nothing(self):
        reading, writing = os.pipe()
        os.close(reading)
        env = dict(self.env, QT_QPA_PLATFORM="offscreen")  # it warns on every resize
        self.process = subprocess.Popen([program_path()], env=env, stdout=writing,
                                        stderr=writing)
        os.close(writing)
        time.sleep(1.5)
        self.assertIsNone(self.process.poll(), "a write to the closed pipe ended it")
        self.timed_end(signal.SIGTERM)

    def test_with_no_descriptor_left_a_start_fails_as_a_failure_and_the_program_goes_on(self):
        # Qt draws its boxes through shared memory, one descriptor each, and waits forever for
        # the X server when it cannot get one: this test leaves the boxes without.
        self.env["QT_XCB_NO_MITSHM"] = "1"
        _, boxes = self.start_run()
        boxes.wait(15)
        # No descriptor free below the limit: the start's pipe cannot be made.
        in_use = {int(fd) for fd in os.listdir(f"/proc/{self.process.pid}/fd")}
        lowest_free = min(set(range(len(in_use) + 1)) - in_use)
        saved = resource.prlimit(self.process.pid, resource.RLIMIT_NOFILE)
        resource.prlimit(self.process.pid, resource.RLIMIT_NOFILE, (lowest_free, saved[1]))
        boxes.answer("y", READY)
        # The failure path: nothing started, no report, the last question once more.
        ready = boxes.wait(5)
        resource.prlimit(self.process.pid, resource.RLIMIT_NOFILE, saved)
        self.assertEqual(self.programs.started(), [], "started with no descriptor left")
        self.assertIsNone(self.process.poll(), "the failed start ended the program")
        self.assertIsNotNone(ready)
        boxes.answer("y", READY)
        self.assertEqual(wait_for(self.programs.started, 5), ["notepad"])
        elapsed = self.timed_end(signal.SIGTERM)
        print(f"\nno descriptor left: the start failed, the question came again, the next "
              f"start ran; SIGTERM ended it in {elapsed:.3f} s", flush=True)


    def test_a_start_that_fails_twice_is_reported_and_ends_the_program_with_status_1(self):
        # No Notepad of any kind: none on PATH, no desktop database.
        empty = tempfile.mkdtemp(prefix="nurapon-nothing-")
        self.env.update(PATH="/nonexistent", XDG_DATA_HOME=empty, XDG_DATA_DIRS=empty,
                        XDG_CONFIG_HOME=empty, XDG_CONFIG_DIRS=empty)
        _, boxes = self.start_run()
        boxes.answer("y", READY, timeout=15)
        boxes.answer("y", READY)  # the failure path asks once more
        report = boxes.answer("Return")
        self.assertEqual(report.text,
                         "実行時エラーが発生しました。\n\nファイル「NOTEPAD.EXE」が見つかりません。")
        self.assertEqual(self.exit_status(10), 1)


if __name__ == "__main__":
    unittest.main()

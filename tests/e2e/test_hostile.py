"""Hostile starts: closed standard descriptors, ignored signals, a missing platform, few
descriptors. Each case is what an unlucky user's desktop, or an attacker, can start the program
with; each prints what it saw."""

import os
import signal
import socket
import subprocess
import tempfile
import time
import unittest

from nurapon_e2e.desktop import (TITLE, WORKING_WIDTH, Boxes, ProgramTest, press, program_path,
                                 wait_for)


class HostileStart(ProgramTest):
    """Starts the program as a hostile starter would."""

    def start_with(self, preexec=None, **popen):
        popen.setdefault("stdout", subprocess.DEVNULL)
        popen.setdefault("stderr", subprocess.DEVNULL)
        self.process = subprocess.Popen([program_path()], env=self.env, preexec_fn=preexec,
                                        **popen)

    def opens(self):
        window = wait_for(lambda: self.display.windows_titled(TITLE), 10)
        return bool(window) and bool(wait_for(
            lambda: self.display.frame_geometry(window[0])[2] == WORKING_WIDTH, 10))


class HostileStartTest(HostileStart):
    # Qt writes to standard error from the start: its logging is on, and it warns of the
    # runtime folder that is not set.
    def test_closed_standard_descriptors_leave_the_start_and_the_end_clean(self):
        self.env["QT_LOGGING_RULES"] = "qt.qpa.*=true"
        self.env.pop("XDG_RUNTIME_DIR", None)
        for closed in ((0,), (2,), (1, 2), (0, 1, 2)):
            with self.subTest(closed=closed):
                self.start_with(lambda closed=closed: [os.close(fd) for fd in closed])
                self.assertTrue(self.opens(), f"no window with {closed} closed")
                started = time.monotonic()
                self.process.send_signal(signal.SIGTERM)
                self.assertEqual(self.process.wait(timeout=5), 0)
                print(f"\ndescriptors {closed} closed: opened; SIGTERM ended it in "
                      f"{time.monotonic() - started:.3f} s", flush=True)

    # nohup: the terminal's hang-up stays ignored; SIGTERM still ends the program.
    def test_a_hang_up_ignored_by_whoever_started_it_stays_ignored(self):
        self.start_with(lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        self.assertTrue(self.opens())
        self.process.send_signal(signal.SIGHUP)
        time.sleep(0.5)
        self.assertIsNone(self.process.poll(), "SIGHUP ended it under nohup")
        self.assertTrue(self.display.windows_titled(TITLE))
        self.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.process.wait(timeout=5), 0)


def bus_processes():
    """The D-Bus daemons and launchers running now for this test's display, by process id: an
    autolaunched bus belongs to the display it was started for (and has it in its environment),
    and another suite's desktops beside this one have buses of their own."""
    display = os.environ.get("DISPLAY", "").encode()
    found = set()
    for pid in os.listdir("/proc"):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                if comm.read().strip() not in ("dbus-daemon", "dbus-launch"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if b"DISPLAY=" + display in environ.read().split(b"\0"):
                    found.add(int(pid))
        except (OSError, ValueError):
            pass
    return found


class SessionBusTest(HostileStart):
    """A session bus that takes the connection and never answers, and none at all."""

    def test_a_bus_that_never_answers_holds_no_window(self):
        with tempfile.TemporaryDirectory() as folder:
            bus = socket.socket(socket.AF_UNIX)
            bus.bind(os.path.join(folder, "bus"))
            bus.listen(8)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(folder, "bus")
            started = time.monotonic()
            self.start_with()
            self.assertTrue(self.opens(), "no window with a silent bus")
            print(f"\na silent bus: opened in {time.monotonic() - started:.2f} s", flush=True)
            self.process.send_signal(signal.SIGTERM)
            self.assertEqual(self.process.wait(timeout=5), 0)
            bus.close()

    # The D-Bus library would start a bus of its own for the display (autolaunch), which
    # outlives the program.
    def test_no_bus_leaves_no_bus_behind(self):
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        before = bus_processes()
        self.start_with()
        self.assertTrue(self.opens(), "no window without a bus")
        self.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.process.wait(timeout=5), 0)
        time.sleep(0.5)
        left = sorted(bus_processes() - before)
        for pid in left:
            os.kill(pid, signal.SIGTERM)
        self.assertEqual(left, [], "a bus started by the program outlived it")


class WindowDestroyedTest(ProgramTest):
    """Another client destroys the window (xdotool windowclose): the program ends with status 1
    and one line on standard error, at once, whatever it was doing."""

    def start(self):
        self.process = subprocess.Popen([program_path()], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        window = wait_for(lambda: self.display.windows_titled(TITLE), 10)
        self.assertTrue(window, "the window did not open")
        self.window = window[0]
        wait_for(lambda: self.display.frame_geometry(self.window)[2] == WORKING_WIDTH, 10)
        return self.window

    def destroyed_ends(self, moment):
        started = time.monotonic()
        subprocess.run(["xdotool", "windowclose", str(self.window.id)], timeout=10)
        status = self.process.wait(timeout=5)
        elapsed = time.monotonic() - started
        errors = self.process.stderr.read().splitlines()
        self.assertEqual(status, 1, moment)
        self.assertEqual([line for line in errors if line.startswith("nurapon:")],
                         ["nurapon: ウィンドウがほかのプログラムに壊されたので終了します。"])
        self.assertLess(elapsed, 1.0)
        print(f"\ndestroyed from outside, {moment}: status 1 in {elapsed:.3f} s", flush=True)

    def test_idle(self):
        self.start()
        self.destroyed_ends("idle")

    def test_with_a_box_showing(self):
        window = self.start()
        boxes = Boxes(self)
        press(window, "Return")
        self.assertIsNotNone(boxes.wait())
        self.destroyed_ends("a box showing")

    def test_during_a_run(self):
        self.start_run()
        time.sleep(1)
        self.destroyed_ends("a run")

    # Any client can send the window an event that says it is destroyed (SendEvent): only the
    # X server's own tells the truth. No event mask sends it to the program alone, not to the
    # window manager, which would take it for true and let go of the window.
    def test_a_forged_destruction_is_not_taken_for_the_servers(self):
        from Xlib.protocol import event as xevent

        window = self.start()
        forged = xevent.DestroyNotify(event=window, window=window)
        window.send_event(forged, event_mask=0, propagate=False)
        self.display.x.sync()
        time.sleep(0.5)
        self.assertIsNone(self.process.poll(), "a forged DestroyNotify ended the program")
        self.assertTrue(self.display.windows_titled(TITLE))
        self.destroyed_ends("after a forged destruction")


if __name__ == "__main__":
    unittest.main()

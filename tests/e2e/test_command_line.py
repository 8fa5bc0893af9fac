"""What the program does with a command line and without a display."""

import os
import resource
import signal
import subprocess
import tempfile
import time
import unittest

from nurapon_e2e.desktop import program_path


def run(arguments=(), preexec=None, **changes):
    env = dict(os.environ)
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return subprocess.run([program_path(), *arguments], env=env, capture_output=True,
                          text=True, timeout=20, preexec_fn=preexec)


class CommandLineTest(unittest.TestCase):
    def test_help_and_version_print_and_end_without_a_window(self):
        for arguments in (["--help"], ["-h"], ["--version"], ["-v"]):
            with self.subTest(arguments=arguments):
                done = run(arguments, DISPLAY=None)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "")
                self.assertIn("nurapon", done.stdout)
        self.assertIn("--version", run(["--help"]).stdout)
        self.assertRegex(run(["--version"]).stdout, r"^ヌラポン \(nurapon\) \d+\.\d+\.\d+\n$")

    def test_without_a_usable_display_one_line_says_so_and_the_status_is_1(self):
        cases = {
            "no DISPLAY": dict(DISPLAY=None, WAYLAND_DISPLAY=None),
            "DISPLAY without a server": dict(DISPLAY=":97", WAYLAND_DISPLAY=None),
            "only Wayland": dict(DISPLAY=None, WAYLAND_DISPLAY="wayland-0"),
            # A terminal would obey the value's escapes: the line shows them instead.
            "DISPLAY with escapes": dict(DISPLAY="\x1b]0;owned\x07\u009b2J:97",
                                         WAYLAND_DISPLAY=None),
        }
        # The line does not depend on Qt's own warning being shown, which the user's rules can
        # turn off.
        with tempfile.NamedTemporaryFile("w", suffix=".ini") as conf:
            conf.write("[Rules]\n*=false\n")
            conf.flush()
            for rules in ("qt.qpa.*=false", "*.warning=false", "qt.qpa.xcb=false"):
                cases[rules] = dict(DISPLAY=":97", WAYLAND_DISPLAY=None, QT_LOGGING_RULES=rules)
            cases["QT_LOGGING_CONF"] = dict(DISPLAY=":97", WAYLAND_DISPLAY=None,
                                            QT_LOGGING_CONF=conf.name)
            self.assert_one_line_each(cases)

    def assert_one_line_each(self, cases):
        for name, changes in cases.items():
            with self.subTest(name):
                done = run(**changes, QT_QPA_PLATFORM=None)
                self.assertEqual(done.returncode, 1, done.stderr)
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertIn("X11", lines[0])
                shown = (changes.get("DISPLAY") or "").replace("\x1b", "\\x1b").replace(
                    "\x07", "\\x07").replace("\u009b", "\\xc2\\x9b")
                self.assertIn(shown, lines[0])
                self.assertFalse(any(ord(c) < 0x20 or 0x7f <= ord(c) <= 0x9f for c in lines[0]),
                                 repr(lines[0]))

    # Qt's -platform as Qt reads it: one left without a value is passed over, and the
    # "--platform=xcb" Qt would pass over is X11 all the same, in a Wayland session too.
    def test_the_platform_option_in_each_form_reaches_qt(self):
        cases = {
            "-platform without a value": (["-platform"], {}),
            "--platform=xcb in a Wayland session": (
                ["--platform=xcb"], dict(QT_QPA_PLATFORM="wayland",
                                         WAYLAND_DISPLAY="wayland-nurapon-none")),
        }
        for name, (arguments, changes) in cases.items():
            with self.subTest(name):
                done = run(arguments, **{"DISPLAY": ":97", "QT_QPA_PLATFORM": None, **changes})
                self.assertEqual(done.returncode, 1, done.stderr)
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertIn("「:97」", lines[0])

    def test_help_or_version_that_cannot_be_written_is_status_1(self):
        for arguments in (["--help"], ["--version"]):
            with self.subTest(arguments=arguments, into="/dev/full"):
                with open("/dev/full", "w") as full:
                    done = subprocess.run([program_path(), *arguments], stdout=full,
                                          stderr=subprocess.PIPE, text=True, timeout=20)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
            with self.subTest(arguments=arguments, into="a closed pipe"):
                reading, writing = os.pipe()
                os.close(reading)
                done = subprocess.run([program_path(), *arguments], stdout=writing,
                                      stderr=subprocess.PIPE, text=True, timeout=20)
                os.close(writing)
                self.assertEqual(done.returncode, 1)

    # Where Qt would abort with a core, one line and status 1.
    def test_a_platform_without_its_plugin_is_one_line_and_status_1(self):
        cases = {
            "QT_QPA_PLATFORM": ([], dict(QT_QPA_PLATFORM="nosuchplatform")),
            "-platform": (["-platform", "nosuchplatform"], {}),
            "--platform=": (["--platform=nosuchplatform"], {}),
            "a list of them": ([], dict(QT_QPA_PLATFORM="nosuchplatform;another:option=1")),
        }
        for name, (arguments, changes) in cases.items():
            with self.subTest(name):
                done = run(arguments, **changes)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn("nosuchplatform", done.stderr)
                self.assertNotIn("core", done.stderr)

    # Where GLib would abort and Qt hang at the first box.
    def test_too_few_files_to_open_is_one_line_and_status_1(self):
        for limit in (5, 11, 20):
            with self.subTest(limit=limit):
                done = run(preexec=lambda limit=limit: resource.setrlimit(
                    resource.RLIMIT_NOFILE, (limit, limit)))
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stderr.splitlines(),
                                 [f"nurapon: 開けるファイルの数が少なすぎます (上限 {limit})。"
                                  "ulimit -n を大きくしてください。"])

    def test_the_offscreen_platform_runs(self):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        process = subprocess.Popen([program_path()], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        self.assertIsNone(process.poll(), "it ended by itself")
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=5), 0)


if __name__ == "__main__":
    unittest.main()

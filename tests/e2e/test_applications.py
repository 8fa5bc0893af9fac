"""Notepad and Paint from the desktop's own application database: a temporary XDG data and
config folder with desktop entries and a mimeapps.list, and a PATH with none of the names the
program knows. Each stub records its descriptors and its environment."""

import fcntl
import os
import signal
import subprocess
import tempfile
import termios
import time
import unittest

from nurapon_e2e.desktop import READY, TITLE, WORKING_WIDTH, ProgramTest, program_path, wait_for

PAINT = "じゃあ、いっしょに準備しておいたペイントを開きます。（強制）"
NO_PAINT = "ペイントが見つからなかったのでやっぱりメモ帳にします。"


def recording_stub(path, name, log):
    """A program that writes its name, its open descriptors and its QT_QPA_PLATFORM."""
    with open(path, "w") as stub:
        stub.write("#!/bin/sh\n"
                   f'ls /proc/$$/fd > "{log}.$$"\n'
                   f'fds=$(tr "\\n" , < "{log}.$$")\n'
                   f'echo "{name} fds=$fds qpa=${{QT_QPA_PLATFORM-unset}}" >> "{log}"\n')
    os.chmod(path, 0o755)


class ApplicationsTest(ProgramTest):
    stubs = []
    raster_folder = "windows"  # where the RasterGraphics program lies

    def setUp(self):
        super().setUp()
        root = tempfile.mkdtemp(prefix="nurapon-xdg-")
        self.log = os.path.join(root, "started.log")
        for folder in ("data/applications", "config", "system", "bin", "windows", "elsewhere"):
            os.makedirs(os.path.join(root, folder))
        recording_stub(os.path.join(root, "bin", "text-tool"), "text-tool", self.log)
        raster = os.path.join(root, self.raster_folder, "raster-tool")
        recording_stub(raster, "raster-tool", self.log)
        entries = {
            "text-tool.desktop": ("Text Tool", "text-tool %F", "Utility;TextEditor;",
                                  "MimeType=text/plain;\n"),
            "raster-tool.desktop": ("Raster Tool", raster + " %U", "Graphics;RasterGraphics;", ""),
        }
        for name, (title, command, categories, more) in entries.items():
            with open(os.path.join(root, "data/applications", name), "w") as entry:
                entry.write(f"[Desktop Entry]\nType=Application\nName={title}\n"
                            f"Exec={command}\nCategories={categories}\n{more}")
        with open(os.path.join(root, "config", "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\ntext/plain=text-tool.desktop\n")
        self.env.update({
            "XDG_DATA_HOME": os.path.join(root, "data"),
            "XDG_DATA_DIRS": os.path.join(root, "system"),
            "XDG_CONFIG_HOME": os.path.join(root, "config"),
            "XDG_CONFIG_DIRS": os.path.join(root, "system"),
            "PATH": os.path.join(root, "bin") + ":/usr/bin:/bin",
            "NURAPON_WINDOWS_DIR": os.path.join(root, "windows"),
            # Under a Wayland session the launcher goes through XWayland, for itself only.
            "WAYLAND_DISPLAY": "wayland-nurapon-test",
        })
        self.env.pop("QT_QPA_PLATFORM", None)

    def started(self, count):
        def lines():
            try:
                with open(self.log) as log:
                    found = [line.split() for line in log if line.strip()]
            except FileNotFoundError:
                return None
            return found if len(found) >= count else None
        return wait_for(lines, 5) or []

    def run_to_ready(self):
        return self.start_run()[1]

    def assert_clean_start(self, record, name):
        self.assertEqual(record[0], name)
        # The shell reading the stub holds one descriptor of its own (the script, above 9).
        fds = sorted(int(fd) for fd in record[1].removeprefix("fds=").split(",") if fd)
        self.assertEqual([fd for fd in fds if fd < 10], [0, 1, 2], record)
        self.assertEqual(record[-1], "qpa=unset", "the launcher's own platform stays its own")


class DefaultEditorTest(ApplicationsTest):
    def test_yes_starts_the_default_application_for_plain_text(self):
        boxes = self.run_to_ready()
        boxes.answer("y", READY, timeout=15)
        records = self.started(1)
        self.assertEqual(len(records), 1, records)
        self.assert_clean_start(records[0], "text-tool")


class PaintInTheWindowsDirectoryTest(ApplicationsTest):
    def test_no_starts_the_raster_graphics_application_found_in_the_windows_directory(self):
        boxes = self.run_to_ready()
        boxes.answer("n", READY, timeout=15)
        boxes.answer("Return", PAINT)
        records = self.started(1)
        self.assertEqual(len(records), 1, records)
        self.assert_clean_start(records[0], "raster-tool")
        self.assertTrue(boxes.none_within(0.5))


class PaintElsewhereTest(ApplicationsTest):
    raster_folder = "elsewhere"

    def test_a_raster_graphics_application_in_another_folder_is_not_found(self):
        boxes = self.run_to_ready()
        boxes.answer("n", READY, timeout=15)
        boxes.answer("Return", PAINT)
        boxes.answer("Return", NO_PAINT)
        records = self.started(1)
        self.assertEqual(len(records), 1, records)
        self.assert_clean_start(records[0], "text-tool")


class ModuleMissingTest(ApplicationsTest):
    """The program installed without the module that reads the database, as a broken package
    leaves it: the Paint road's four file tests find nothing, and the missing module is said
    once."""
    module = None  # C source of the module put beside the program, if any

    def setUp(self):
        super().setUp()
        self.copy = tempfile.mkdtemp(prefix="nurapon-copy-")
        starter = program_path()
        proper = os.path.join(os.path.dirname(starter), "../libexec/nurapon/nurapon")
        for source, folder in ((starter, "bin"), (proper, "libexec/nurapon")):
            os.makedirs(os.path.join(self.copy, folder))
            subprocess.run(["cp", source, os.path.join(self.copy, folder)], check=True)
        if self.module is not None:
            subprocess.run(["cc", "-shared", "-fPIC", "-x", "c", "-", "-o",
                            os.path.join(self.copy, "libexec/nurapon/nurapon-applications.so")],
                           input=self.module.encode(), check=True)
        self.program = os.path.join(self.copy, "bin/nurapon")

    def tearDown(self):
        super().tearDown()
        subprocess.run(["rm", "-rf", self.copy], check=True)

    def test_the_module_is_said_once_and_finds_no_paint_program(self):
        boxes = self.run_to_ready()
        boxes.answer("n", READY, timeout=15)
        boxes.answer("Return", PAINT)
        boxes.answer("Return", NO_PAINT)
        boxes.wait()  # the question again, once Notepad's road has looked into the database
        self.assertIsNone(self.process.poll())
        self.stderr.seek(0)
        lines = self.stderr.read().decode("utf-8", "replace").splitlines()
        said = [line for line in lines if "nurapon-applications.so" in line]
        self.assertEqual(len(said), 1, lines)
        self.assertEqual(self.started(0), [])


class ModuleOfAnotherVersionTest(ModuleMissingTest):
    """A module of another layout, as an upgrade leaves one under a program that is running:
    its entry points under the names of other versions of the interface, each a reader that
    would crash the program were it taken for one. It is refused as a missing one is."""
    module = ("void *nurapon_application_database(void) { return (void *)16; }\n"
              "void *nurapon_application_database_v1(void) { return (void *)16; }\n"
              "void *nurapon_application_database_v3(void) { return (void *)16; }\n")


def alive(pid):
    """Running, not a zombie that nobody has reaped yet."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class TerminalTest(ApplicationsTest):
    """The program started from a terminal, which is its controlling terminal: the editor it
    starts from the database outlives the terminal's Ctrl-C and the terminal's end."""

    def start(self):
        self.master, slave = os.openpty()

        def own_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen([program_path()], env=self.env, stdin=slave,
                                        stdout=slave, stderr=slave, preexec_fn=own_terminal)
        os.close(slave)
        window = wait_for(lambda: self.display.windows_titled(TITLE), 10)
        self.assertTrue(window, "the window did not open")
        self.window = window[0]
        wait_for(lambda: self.display.frame_geometry(self.window)[2] == WORKING_WIDTH, 10)
        return self.window

    def test_the_started_editor_outlives_ctrl_c_and_the_terminals_end(self):
        pid_file = self.log + ".pid"
        editor = os.path.join(os.path.dirname(self.log), "bin", "text-tool")
        with open(editor, "w") as stub:
            stub.write(f'#!/bin/sh\necho $$ > "{pid_file}.part" && mv "{pid_file}.part" '
                       f'"{pid_file}"\nexec sleep 30\n')
        boxes = self.run_to_ready()
        boxes.answer("y", READY, timeout=15)
        self.assertTrue(wait_for(lambda: os.path.exists(pid_file), 5), "nothing started")
        with open(pid_file) as file:
            editor_pid = int(file.read())
        try:
            os.write(self.master, b"\x03")  # Ctrl-C
            self.assertEqual(self.exit_status(5), 0)
            os.close(self.master)  # the terminal's end: a hang-up for its session
            time.sleep(0.5)
            self.assertTrue(alive(editor_pid), "the editor went with the terminal")
            print(f"\nthe editor {editor_pid} outlived Ctrl-C and the terminal's end",
                  flush=True)
        finally:
            try:
                os.kill(editor_pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


if __name__ == "__main__":
    unittest.main()

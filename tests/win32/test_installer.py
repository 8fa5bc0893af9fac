"""The Windows installer under Wine: a silent install with its names, a start from the
installed path, an uninstall that leaves the running program alone (asked and silent), then a
silent uninstall and nothing left behind. Also prints the sizes of the two downloads."""

import glob
import os
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import Display, wait_for, xdotool  # noqa: E402

BUILD = sys.argv.pop(1)
TITLE = "ヌラポン"
# The uninstaller's window; its question has the same title without the trailing space.
UNINSTALLER = "ヌラポン Uninstall"


def drive_c(*parts):
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", *parts)


def shortcuts():
    return glob.glob(drive_c("**", "ヌラポン.lnk"), recursive=True)


UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\nurapon"
PUBLISHER = "Nurapon Developers"
PUBLISHER_KEY = r"HKLM\Software\Nurapon Developers"


def registry(key):
    """The key as `wine reg export` writes it (UTF-16, so that no name is lost to the console's
    code page), or None where there is no such key."""
    with tempfile.TemporaryDirectory() as folder:
        exported = os.path.join(folder, "key.reg")
        done = subprocess.run(["wine", "reg", "export", key, windows_path(exported)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0 or not os.path.exists(exported):
            return None
        with open(exported, "rb") as file:
            return file.read().decode("utf-16")


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it to a Windows program."""
    return "Z:" + path.replace("/", "\\")


def uninstall_key():
    return registry(UNINSTALL_KEY) is not None


def version_strings(path):
    """Whether the file's version information holds each (key, value), as UTF-16 text."""
    with open(path, "rb") as file:
        data = file.read()
    return lambda key, value: (key.encode("utf-16-le") in data and
                               value.encode("utf-16-le") in data)


class InstallerTest(unittest.TestCase):
    def test_install_start_and_uninstall_leave_nothing(self):
        subprocess.run(["cpack", "-G", "ZIP;NSIS"], cwd=BUILD, check=True,
                       stdout=subprocess.DEVNULL)
        installer = glob.glob(os.path.join(BUILD, "nurapon-*-win64.exe"))[0]
        download = glob.glob(os.path.join(BUILD, "nurapon-*-win64.zip"))[0]
        print(f"\nzip {os.path.getsize(download)} bytes, installer "
              f"{os.path.getsize(installer)} bytes", flush=True)
        # The read-me reads in Notepad whatever the code page: UTF-8 with its byte-order mark,
        # and Windows' line ends.
        with zipfile.ZipFile(download) as archive:
            readme = archive.read("README.txt")
        self.assertTrue(readme.startswith(b"\xef\xbb\xbf"), readme[:16])
        self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"))
        self.assertIn("ヌラポン", readme.decode("utf-8-sig"))

        subprocess.run(["wine", installer, "/S"], check=True, timeout=120)
        subprocess.run(["wineserver", "-w"], timeout=60)
        folder = drive_c("Program Files", "nurapon")
        self.assertEqual(sorted(os.listdir(folder)),
                         ["LICENSE.txt", "README.txt", "Uninstall.exe", "nurapon.exe"])
        self.assertTrue(shortcuts(), "no Start-menu entry named ヌラポン")
        listed = registry(UNINSTALL_KEY)
        self.assertIsNotNone(listed, "not listed among the installed programs")
        self.assertIn('"DisplayName"="ヌラポン"', listed)
        self.assertIn(f'"Publisher"="{PUBLISHER}"', listed)
        # One name and one publisher in the program's and the installer's version information.
        for path in (installer, os.path.join(folder, "nurapon.exe")):
            holds = version_strings(path)
            with self.subTest(path=os.path.basename(path)):
                self.assertTrue(holds("ProductName", "ヌラポン"))
                self.assertTrue(holds("CompanyName", PUBLISHER))

        display = Display()
        program = subprocess.Popen(["wine", os.path.join(folder, "nurapon.exe")],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.assertTrue(wait_for(lambda: display.windows_titled(TITLE), 30),
                            "the installed program opened no window")
        finally:
            program.kill()
            program.wait(timeout=10)
            subprocess.run(["wineserver", "-w"], timeout=60)
            display.x.close()

        # While the program runs the uninstaller removes nothing and, silent, fails: run in
        # place (_?=) so that its own status comes back, with the folder's short name, since
        # a path with a space would reach it quoted and the uninstaller takes _?= bare only.
        display = Display()
        program = subprocess.Popen(["wine", os.path.join(folder, "nurapon.exe")],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.assertTrue(wait_for(lambda: display.windows_titled(TITLE), 30))
            # Asked: its question comes up after the confirmation, and Cancel ends it there.
            asked = subprocess.Popen(
                ["wine", os.path.join(folder, "Uninstall.exe"), "_?=C:\\PROGRA~1\\nurapon"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            uninstaller = wait_for(lambda: display.windows_titled(UNINSTALLER + " "), 30)
            self.assertTrue(uninstaller, "the uninstaller showed no window")
            xdotool("windowfocus", "--sync", str(uninstaller[0].id))
            xdotool("key", "Return")  # Uninstall
            question = wait_for(lambda: display.windows_titled(UNINSTALLER), 15)
            self.assertTrue(question, "no question that the program runs")
            xdotool("windowfocus", "--sync", str(question[0].id))
            xdotool("key", "Escape")  # Cancel
            self.assertTrue(wait_for(lambda: not display.windows_titled(UNINSTALLER), 10))
            xdotool("windowfocus", "--sync", str(uninstaller[0].id))
            xdotool("key", "Return")  # Close
            self.assertEqual(asked.wait(timeout=30), 2)
            self.assertEqual(sorted(os.listdir(folder)),
                             ["LICENSE.txt", "README.txt", "Uninstall.exe", "nurapon.exe"])
            refused = subprocess.run(
                ["wine", os.path.join(folder, "Uninstall.exe"), "/S",
                 "_?=C:\\PROGRA~1\\nurapon"], timeout=120)
            print(f"the uninstaller with the program running: status {refused.returncode}",
                  flush=True)
            self.assertEqual(sorted(os.listdir(folder)),
                             ["LICENSE.txt", "README.txt", "Uninstall.exe", "nurapon.exe"])
            self.assertTrue(shortcuts())
            self.assertTrue(uninstall_key())
            self.assertNotEqual(refused.returncode, 0)
        finally:
            program.kill()
            program.wait(timeout=10)
            subprocess.run(["wineserver", "-w"], timeout=60)
            display.x.close()

        # The uninstaller copies itself away and goes on from there.
        subprocess.run(["wine", os.path.join(folder, "Uninstall.exe"), "/S"], check=True,
                       timeout=120)
        gone = wait_for(lambda: not os.path.exists(folder), 60, step=0.2)
        subprocess.run(["wineserver", "-w"], timeout=60)
        self.assertTrue(gone, f"left: {os.listdir(folder) if os.path.exists(folder) else []}")
        self.assertEqual(shortcuts(), [])
        self.assertFalse(uninstall_key())
        self.assertIsNone(registry(PUBLISHER_KEY), "the publisher's key is left")


if __name__ == "__main__":
    unittest.main()

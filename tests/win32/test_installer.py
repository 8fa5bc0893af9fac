"""The Windows installer under Wine: a silent install, a start from the installed path, a
silent uninstall, and nothing left behind. Also prints the sizes of the two downloads."""

import glob
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import Display, wait_for  # noqa: E402

BUILD = sys.argv.pop(1)
TITLE = "ヌラポン"


def drive_c(*parts):
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", *parts)


def shortcuts():
    return glob.glob(drive_c("**", "nurapon.lnk"), recursive=True)


def uninstall_key():
    return subprocess.run(
        ["wine", "reg", "query",
         r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\nurapon"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


class InstallerTest(unittest.TestCase):
    def test_install_start_and_uninstall_leave_nothing(self):
        subprocess.run(["cpack", "-G", "ZIP;NSIS"], cwd=BUILD, check=True,
                       stdout=subprocess.DEVNULL)
        installer = glob.glob(os.path.join(BUILD, "nurapon-*-win64.exe"))[0]
        download = glob.glob(os.path.join(BUILD, "nurapon-*-win64.zip"))[0]
        print(f"\nzip {os.path.getsize(download)} bytes, installer "
              f"{os.path.getsize(installer)} bytes", flush=True)

        subprocess.run(["wine", installer, "/S"], check=True, timeout=120)
        subprocess.run(["wineserver", "-w"], timeout=60)
        folder = drive_c("Program Files", "nurapon")
        self.assertEqual(sorted(os.listdir(folder)),
                         ["LICENSE.txt", "README.txt", "Uninstall.exe", "nurapon.exe"])
        self.assertTrue(shortcuts(), "no Start-menu entry")
        self.assertTrue(uninstall_key(), "not listed among the installed programs")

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

        # The uninstaller copies itself away and goes on from there.
        subprocess.run(["wine", os.path.join(folder, "Uninstall.exe"), "/S"], check=True,
                       timeout=120)
        gone = wait_for(lambda: not os.path.exists(folder), 60, step=0.2)
        subprocess.run(["wineserver", "-w"], timeout=60)
        self.assertTrue(gone, f"left: {os.listdir(folder) if os.path.exists(folder) else []}")
        self.assertEqual(shortcuts(), [])
        self.assertFalse(uninstall_key())


if __name__ == "__main__":
    unittest.main()

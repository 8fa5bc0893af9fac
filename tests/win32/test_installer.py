"""The Windows downloads under Wine, as a user and an administrator's deployment use them: the
zip, a silent install with its names and its entry in the list of programs, a start from the
installed path, installs and uninstalls (asked and silent) that refuse a running program with
status 2 and change nothing, one copy per machine whatever /D says, and a silent uninstall
that waits for its work and leaves nothing behind. Also prints the sizes of the downloads."""

import glob
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

from nurapon_e2e.desktop import TITLE, Display, wait_for, xdotool

BUILD = sys.argv.pop(1)
WINDOW_TEXTS = sys.argv.pop(1)
INSTALLER = "ヌラポン セットアップ"
UNINSTALLER = "ヌラポン アンインストール"
FILES = ["LICENSE.txt", "README.txt", "Uninstall.exe", "nurapon.exe"]
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\nurapon"
PUBLISHER = "Nurapon Developers"
PUBLISHER_KEY = r"HKLM\Software\Nurapon Developers"


def drive_c(*parts):
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", *parts)


FOLDER = drive_c("Program Files", "nurapon")


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it to a Windows program."""
    return "Z:" + path.replace("/", "\\")


def shortcuts():
    """Every shortcut in the Start menus, by its path below the menu's Programs folder."""
    found = []
    for menu in glob.glob(drive_c("**", "Start Menu", "Programs"), recursive=True):
        found += [os.path.relpath(link, menu)
                  for link in glob.glob(os.path.join(menu, "**", "*.lnk"), recursive=True)]
    return sorted(found)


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


def registry_values(key):
    """The key's values, name to the text after '=' as `reg export` writes it."""
    exported = registry(key) or ""
    return dict(re.findall(r'^"([^"]+)"=(.*?)\r?$', exported, re.M))


def version_strings(path):
    """Whether the file's version information holds each (key, value), as UTF-16 text."""
    with open(path, "rb") as file:
        data = file.read()
    return lambda key, value: (key.encode("utf-16-le") in data and
                               value.encode("utf-16-le") in data)


def declares_dpi_awareness(path):
    with open(path, "rb") as file:
        return re.search(rb"<dpiAware[^>]*>\s*true", file.read()) is not None


def wine(*command, timeout=120):
    """Runs a Windows program to its end; its status."""
    return subprocess.run(["wine", *command], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout).returncode


def titled(display, title):
    """The windows of the title: NSIS adds a space to it after its first page."""
    return [window for window, shown in display.clients() if (shown or "").rstrip() == title]


def window_texts(title):
    """The windows of the title, each as the list of its visible controls' (class, text)."""
    display = Display()
    try:
        titles = {display.title(window) for window in titled(display, title)}
    finally:
        display.x.close()
    windows = []
    for exact in sorted(titles):
        out = subprocess.run(["wine", WINDOW_TEXTS, exact], capture_output=True,
                             timeout=60).stdout
        for line in out.decode("utf-8").splitlines():
            if line.startswith("window "):
                windows.append([])
            elif windows:
                kind, visible, text = (line.split("\t", 2) + ["", ""])[:3]
                if visible == "1":
                    windows[-1].append((kind, text))
    return windows


def shows_text(title, text):
    return any(any(text in shown for _, shown in window) for window in window_texts(title))


def page_with_button(title, button):
    """The controls of the window's page whose buttons include one starting with the text."""
    for window in window_texts(title):
        if any(kind == "Button" and text.startswith(button) for kind, text in window):
            return window
    return None


def settled(read, pause=0.3):
    """What read() gives twice in a row, a pause apart: a page that is still being built (its
    controls there, their texts not yet) reads differently the second time."""
    first = read()
    if first is None:
        return None
    time.sleep(pause)
    return first if read() == first else None


def finish_page(page):
    """The page, unless it is the installing page (the one with a button to show the details)."""
    if page is None or any(kind == "Button" and text.startswith("詳細を表示") for kind, text in page):
        return None
    return page


class Downloads(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        subprocess.run(["cpack", "-G", "ZIP;NSIS"], cwd=BUILD, check=True,
                       stdout=subprocess.DEVNULL)
        cls.installer = glob.glob(os.path.join(BUILD, "nurapon-*-win64.exe"))[0]
        cls.download = glob.glob(os.path.join(BUILD, "nurapon-*-win64.zip"))[0]
        print(f"\nzip {os.path.getsize(cls.download)} bytes, installer "
              f"{os.path.getsize(cls.installer)} bytes", flush=True)

    def tearDown(self):
        # Nothing of one case reaches the next.
        subprocess.run(["wineserver", "-k"], timeout=60)
        subprocess.run(["wineserver", "-w"], timeout=60)
        if os.path.exists(os.path.join(FOLDER, "Uninstall.exe")):
            wine(os.path.join(FOLDER, "Uninstall.exe"), "/S")

    def install(self, *arguments):
        return wine(self.installer, "/S", *arguments)

    def start_program(self, display):
        program = subprocess.Popen(["wine", os.path.join(FOLDER, "nurapon.exe")],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(program.wait, 30)
        self.addCleanup(program.kill)
        self.assertTrue(wait_for(lambda: display.windows_titled(TITLE), 30),
                        "the installed program opened no window")
        return program

    def assert_installed_whole(self):
        self.assertEqual(sorted(os.listdir(FOLDER)), FILES)
        self.assertEqual(shortcuts(), ["ヌラポン.lnk"])
        self.assertIsNotNone(registry(UNINSTALL_KEY), "not listed among the installed programs")

    def assert_nothing_left(self, folder=FOLDER):
        gone = wait_for(lambda: not os.path.exists(folder), 30, step=0.1)
        self.assertTrue(gone, f"left: {os.listdir(folder) if os.path.exists(folder) else []}")
        self.assertEqual(shortcuts(), [])
        self.assertIsNone(registry(UNINSTALL_KEY), "still listed among the installed programs")
        self.assertIsNone(registry(PUBLISHER_KEY), "the publisher's key is left")

    def test_the_zip_unpacks_into_one_folder_its_texts_with_windows_line_ends(self):
        with zipfile.ZipFile(self.download) as archive:
            names = archive.namelist()
            top = os.path.basename(self.download)[:-len(".zip")]
            self.assertEqual(sorted(names), sorted(f"{top}/{name}" for name in FILES
                                                   if name != "Uninstall.exe"))
            readme = archive.read(f"{top}/README.txt")
            licence = archive.read(f"{top}/LICENSE.txt")
        # The read-me reads in Notepad whatever the code page: UTF-8 with its byte-order mark.
        self.assertTrue(readme.startswith(b"\xef\xbb\xbf"), readme[:16])
        self.assertIn("ヌラポン", readme.decode("utf-8-sig"))
        for text in (readme, licence):
            self.assertGreater(text.count(b"\r\n"), 5)
            self.assertEqual(text.count(b"\n"), text.count(b"\r\n"))

    def test_a_silent_install_lists_the_program_as_windows_lists_its_own(self):
        self.assertEqual(self.install(), 0)
        self.assert_installed_whole()
        values = registry_values(UNINSTALL_KEY)
        print(f"the entry: {values}", flush=True)
        self.assertEqual(values["DisplayName"], '"ヌラポン"')
        self.assertEqual(values["Publisher"], f'"{PUBLISHER}"')
        self.assertEqual(values["InstallLocation"], r'"C:\\Program Files\\nurapon"')
        self.assertEqual(values["QuietUninstallString"],
                         r'"\"C:\\Program Files\\nurapon\\Uninstall.exe\" /S"')
        for flag in ("NoModify", "NoRepair"):
            self.assertEqual(values[flag], "dword:00000001", flag)
        size = values["EstimatedSize"]
        self.assertTrue(size.startswith("dword:"), size)
        self.assertGreater(int(size[len("dword:"):], 16), 100)  # in KiB: the program alone
        self.assertEqual([name for name, value in values.items() if value == '""'], [])
        # Each file describes itself; the installer and the uninstaller are drawn sharp at
        # any scale.
        uninstaller = os.path.join(FOLDER, "Uninstall.exe")
        for path, description in ((self.installer, "ヌラポンのインストーラー"),
                                  (os.path.join(FOLDER, "nurapon.exe"), None),
                                  (uninstaller, "ヌラポンのアンインストーラー")):
            holds = version_strings(path)
            with self.subTest(path=os.path.basename(path)):
                self.assertTrue(holds("ProductName", "ヌラポン"))
                self.assertTrue(holds("CompanyName", PUBLISHER))
                if description:
                    self.assertTrue(holds("FileDescription", description))
                    self.assertTrue(declares_dpi_awareness(path))

        # The uninstaller that a deployment tool runs waits for its work and says how it went.
        self.assertEqual(wine(uninstaller, "/S"), 0)
        self.assert_nothing_left()

    def test_nothing_installs_or_uninstalls_over_a_running_program(self):
        self.assertEqual(self.install(), 0)
        display = Display()
        self.addCleanup(display.x.close)
        self.start_program(display)
        program_file = os.path.join(FOLDER, "nurapon.exe")
        before = os.stat(program_file).st_mtime_ns

        # Silent, each fails with status 2 at once and changes nothing.
        self.assertEqual(wine(os.path.join(FOLDER, "Uninstall.exe"), "/S"), 2)
        self.assertEqual(self.install(), 2)
        self.assert_installed_whole()
        self.assertEqual(os.stat(program_file).st_mtime_ns, before)

        # Asked, the uninstaller's question comes up after its confirmation, and Cancel ends it
        # there with the same status.
        asked = subprocess.Popen(["wine", os.path.join(FOLDER, "Uninstall.exe")],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(wait_for(lambda: page_with_button(UNINSTALLER, "アンインストール"), 30),
                        window_texts(UNINSTALLER))
        self.answer(UNINSTALLER, "Return")  # アンインストール
        self.assertTrue(wait_for(lambda: len(titled(display, UNINSTALLER)) == 2, 15),
                        "no question that the program runs")
        self.answer(UNINSTALLER, "Escape", newest=True)  # キャンセル
        self.assertTrue(wait_for(lambda: shows_text(UNINSTALLER, "アンインストールの中止"), 15),
                        window_texts(UNINSTALLER))
        self.answer(UNINSTALLER, "Return")  # 閉じる
        self.assertEqual(asked.wait(timeout=30), 2)
        self.assert_installed_whole()
        self.assertEqual(os.stat(program_file).st_mtime_ns, before)

        # The installer asks the same once its pages are through, before it writes a file.
        asked = subprocess.Popen(["wine", self.installer], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        for button in ("次へ", "同意する", "インストール"):
            self.assertTrue(wait_for(lambda: page_with_button(INSTALLER, button), 60),
                            f"no page with {button}: {window_texts(INSTALLER)}")
            self.answer(INSTALLER, "Return")
        self.assertTrue(wait_for(lambda: len(titled(display, INSTALLER)) == 2, 15),
                        "no question that the program runs")
        self.answer(INSTALLER, "Escape", newest=True)  # キャンセル
        # It stops on the page that says it did not install, and ends from there.
        self.assertTrue(wait_for(lambda: shows_text(INSTALLER, "インストールの中止"), 15),
                        window_texts(INSTALLER))
        self.answer(INSTALLER, "Return")
        self.assertEqual(asked.wait(timeout=30), 2)
        self.assert_installed_whole()
        self.assertEqual(os.stat(program_file).st_mtime_ns, before)

    def answer(self, title, key, newest=False):
        """A key to the window of the title (to the newest of two, a question, if asked)."""
        display = Display()
        try:
            windows = titled(display, title)
            window = windows[-1] if newest else windows[0]
            xdotool("windowfocus", "--sync", str(window.id))
            xdotool("key", key)
        finally:
            display.x.close()

    def test_an_install_elsewhere_replaces_the_earlier_one_and_uninstalls_whole(self):
        self.assertEqual(self.install(), 0)
        other = drive_c("Apps", "Tools", "nurapon")
        self.assertEqual(self.install(r"/D=C:\Apps\Tools\nurapon"), 0)
        self.assertFalse(os.path.exists(FOLDER), "the earlier copy stayed")
        self.assertEqual(sorted(os.listdir(other)), FILES)
        self.assertEqual(shortcuts(), ["ヌラポン.lnk"])
        values = registry_values(UNINSTALL_KEY)
        self.assertEqual(values["InstallLocation"], r'"C:\\Apps\\Tools\\nurapon"')
        # The folders made for it go with it, and only those.
        self.assertEqual(wine(os.path.join(other, "Uninstall.exe"), "/S"), 0)
        self.assert_nothing_left(drive_c("Apps"))
        self.assertTrue(os.path.exists(drive_c("Program Files")))

    def test_the_pages_end_with_a_start_of_the_program_and_name_no_tool(self):
        installing = subprocess.Popen(["wine", self.installer], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.addCleanup(installing.kill)
        pages = []
        for button in ("次へ", "同意する", "インストール", "完了"):
            # The finish page, not the installing page, which shows a 完了 button for a moment
            # before it moves on by itself, beside its own button to show the details; each
            # page read once it is whole, not while its controls are still without their texts.
            page = wait_for(
                lambda: settled(lambda: finish_page(page_with_button(INSTALLER, button))), 60)
            self.assertTrue(page, f"no page with {button}: {window_texts(INSTALLER)}")
            pages.append(page)
            if button != "完了":
                self.answer(INSTALLER, "Return")
        texts = [text for page in pages for _, text in page]
        self.assertFalse([text for text in texts if "Nullsoft" in text], texts)
        finish = [text for _, text in pages[-1]]
        print(f"the finish page: {finish}", flush=True)
        self.assertTrue([text for text in finish if "ヌラポン を実行" in text], finish)
        self.answer(INSTALLER, "Return")  # 完了, the start ticked
        self.assertEqual(installing.wait(timeout=30), 0)
        display = Display()
        self.addCleanup(display.x.close)
        self.assertTrue(wait_for(lambda: display.windows_titled(TITLE), 30),
                        "the finish page started no program")


if __name__ == "__main__":
    unittest.main()

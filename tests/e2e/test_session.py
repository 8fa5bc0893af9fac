"""The X session manager's logout ends the program at once, as logging off does; a checkpoint
leaves it running. A real session: xsm, the program among its clients, driven from its own
window as a user would."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from Xlib import X

from nurapon_e2e.desktop import BOX_TITLE, Boxes, ProgramTest, TITLE, press, wait_for, xdotool

SESSION = "nurapon-test"


class SessionTest(ProgramTest):
    def setUp(self):
        super().setUp()
        self.home = tempfile.mkdtemp(prefix="nurapon-session-")
        manager_file = os.path.join(self.home, "session-manager")
        # xsm starts what its start-up file lists with the session's address in
        # SESSION_MANAGER: here only a line that writes it down, for the program started below.
        with open(os.path.join(self.home, ".xsmstartup"), "w") as startup:
            startup.write(f"sh -c 'echo \"$SESSION_MANAGER\" > {manager_file}'\n")
        session_env = dict(self.env, HOME=self.home,
                           ICEAUTHORITY=os.path.join(self.home, ".ICEauthority"))
        self.xsm = subprocess.Popen(["xsm"], env=session_env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        self.assertTrue(wait_for(lambda: os.path.getsize(manager_file) > 0
                                 if os.path.exists(manager_file) else False, 10),
                        "xsm did not start its session")
        with open(manager_file) as address:
            session_env["SESSION_MANAGER"] = address.read().strip()
        self.env = session_env
        manager = wait_for(self.manager_window, 10)
        self.assertIsNotNone(manager, "xsm's window did not show")
        # Out of the way of the program's window, which opens in the centre.
        xdotool("windowmove", "--sync", str(manager.id), "0", "0")

    def tearDown(self):
        self.xsm.kill()
        self.xsm.wait(timeout=5)
        shutil.rmtree(self.home, ignore_errors=True)
        super().tearDown()

    def manager_window(self):
        found = [w for w, t in self.display.clients() if t.startswith("xsm:")]
        return found[0] if found else None

    def buttons(self, window):
        """The buttons of one of xsm's windows, as (x, y, width, height) on the screen, in rows
        from the top and each row from the left: its toolkit gives every button a window."""
        found = []
        root = self.display.root

        def walk(node):
            children = [c for c in node.query_tree().children
                        if c.get_attributes().map_state == X.IsViewable]
            geometry = node.get_geometry()
            if not children and geometry.width > 20:
                origin = root.translate_coords(node, 0, 0)
                found.append((origin.x, origin.y, geometry.width, geometry.height))
            for child in children:
                walk(child)

        walk(window)
        return sorted(found, key=lambda b: (b[1], b[0]))

    def click(self, button):
        x, y, width, height = button
        xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")

    def dialog(self, title):
        dialog = wait_for(lambda: self.display.windows_titled(title), 5)
        self.assertTrue(dialog, f"xsm's {title} dialog did not show")
        xdotool("windowraise", str(dialog[0].id))
        time.sleep(0.2)
        return dialog[0]

    def confirm(self, dialog, interact_style=None):
        """Names the session and presses the dialog's first button (Checkpoint or Shutdown),
        after choosing the interaction style (None, Errors or Any, xsm's default)."""
        rows = []
        for button in self.buttons(dialog):  # a label sits a pixel above its controls
            if rows and button[1] - rows[-1][0][1] <= 3:
                rows[-1].append(button)
            else:
                rows.append([button])
        rows = [sorted(row) for row in rows]
        name_field = rows[0][-1]
        self.click(name_field)
        xdotool("type", SESSION)
        if interact_style not in (None, "Any"):  # a second press would unset Any
            styles = dict(zip(["None", "Errors", "Any"], rows[-2][1:]))
            self.click(styles[interact_style])
        self.chosen_at = time.monotonic()
        self.click(rows[-1][0])

    def shut_down(self, choice):
        """xsm's Shutdown menu: "With Checkpoint" (the first entry) or "Immediately"."""
        shutdown = self.buttons(self.manager_window())[3]
        x, y, width, height = shutdown
        xdotool("mousemove", str(x + width // 2), str(y + height // 2), "mousedown", "1")
        menu = wait_for(self.open_menu, 5)
        self.assertIsNotNone(menu, "the Shutdown menu did not open")
        geometry = menu.get_geometry()
        entry = 0 if choice == "With Checkpoint" else 1
        xdotool("mousemove", str(geometry.x + geometry.width // 2),
                str(geometry.y + geometry.height * (2 * entry + 1) // 4))
        time.sleep(0.2)
        self.chosen_at = time.monotonic()
        xdotool("mouseup", "1")

    def open_menu(self):
        for window in self.display.root.query_tree().children:
            attributes = window.get_attributes()
            if attributes.override_redirect and attributes.map_state == X.IsViewable and \
                    window.get_geometry().width > 20:
                return window
        return None

    def assert_ends_at_once_without_a_box(self):
        status = wait_for(lambda: self.process.poll() is not None, 5)
        elapsed = time.monotonic() - self.chosen_at
        self.assertTrue(status, "the program did not end; boxes: "
                        f"{len(self.display.windows_titled(BOX_TITLE))}")
        self.assertEqual(self.process.returncode, 0, self.errors())
        print(f"\nended {elapsed:.3f} s after the session manager's choice", flush=True)

    def test_a_logout_ends_the_program_at_once_with_status_0(self):
        for choice, style in [("Immediately", None), ("With Checkpoint", "Any"),
                              ("With Checkpoint", "None")]:
            with self.subTest(choice=choice, interact_style=style):
                if self.process is not None:
                    self.start_afresh()
                self.start()
                self.shut_down(choice)
                if choice == "With Checkpoint":
                    self.confirm(self.dialog("Shutdown"), style)
                self.assert_ends_at_once_without_a_box()

    def test_a_logout_while_a_box_shows_ends_the_program_at_once_with_status_0(self):
        window = self.start()
        press(window, "Return")
        Boxes(self).wait()
        self.shut_down("Immediately")
        self.assert_ends_at_once_without_a_box()

    def test_a_checkpoint_leaves_the_program_running(self):
        self.start()
        checkpoint = self.buttons(self.manager_window())[2]
        self.click(checkpoint)
        self.confirm(self.dialog("Checkpoint"))
        # Done once xsm's window carries the session's new name.
        done = wait_for(lambda: self.process.poll() is not None or
                        self.display.windows_titled(f"xsm: {SESSION}"), 5)
        self.assertIsNone(self.process.poll(), "the checkpoint ended the program")
        self.assertTrue(done, "the checkpoint did not happen")
        time.sleep(1)
        self.assertIsNone(self.process.poll(), "the checkpoint ended the program")
        self.assertEqual(self.display.windows_titled(BOX_TITLE), [])
        self.assertEqual(len(self.display.windows_titled(TITLE)), 1)


if __name__ == "__main__":
    unittest.main()

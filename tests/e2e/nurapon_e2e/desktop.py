"""Drives the real program on an X display as a person would, and watches it from outside."""

import faulthandler
import os
import subprocess
import tempfile
import threading
import time
import unittest

from Xlib import X, display as xdisplay
from Xlib.ext import damage

# A test that hangs says where, with every thread's stack, before ctest's time-out.
faulthandler.dump_traceback_later(150, exit=True)

from nurapon_e2e.design import LABEL, WORKING_WIDTH

TITLE = "ヌラポン"
BOX_TITLE = "QUAZ"
# A push button's accessible role as at-spi2-core names it: "push button" up to Debian 12,
# "button" from Debian 13 on.
BUTTON_ROLES = ("push button", "button")
# The button's request boxes, and the question at the end of its run.
ASK = "メモ帳を開きますか？"
WAIT = "立ち上げにはしばらく時間がかかります。しばらくお待ちください。"
READY = "お待たせしました、メモ帳を開く準備ができました。今メモ帳を開きますか？"


def program_path():
    return os.environ["NURAPON"]


class Display:
    """A connection to the test's X display."""

    def __init__(self):
        self.x = xdisplay.Display()
        self.root = self.x.screen().root
        self.net_wm_name = self.x.intern_atom("_NET_WM_NAME")
        self.utf8 = self.x.intern_atom("UTF8_STRING")
        self.wm_state = self.x.intern_atom("WM_STATE")

    def title(self, window):
        try:
            prop = window.get_full_property(self.net_wm_name, self.utf8)
            if prop is not None:
                return prop.value.decode("utf-8", "replace")
            name = window.get_wm_name()
            return name if isinstance(name, str) else None
        except Exception:  # the window went away
            return None

    def clients(self):
        """Top-level client windows (under the window manager's frames, or on the root where
        it frames none, as sway's XWayland), with titles."""
        found = []

        def walk(window, depth):
            try:
                children = window.query_tree().children
            except Exception:
                return
            for child in children:
                title = self.title(child)
                if title is not None:
                    try:
                        # On the root, a client has the window manager's WM_STATE; a frame
                        # that carries its client's title (mutter's) has none.
                        if child.get_attributes().map_state == X.IsViewable and (
                                depth > 0 or child.get_full_property(self.wm_state, 0)):
                            found.append((child, title))
                    except Exception:
                        pass
                if depth < 3:
                    walk(child, depth + 1)

        walk(self.root, 0)
        return found

    def windows_titled(self, title):
        return [w for w, t in self.clients() if t == title]

    def frame_of(self, window):
        """The window manager's frame: the ancestor that is a child of the root."""
        while True:
            parent = window.query_tree().parent
            if parent.id == self.root.id:
                return window
            window = parent

    def frame_geometry(self, window):
        """The frame's place and outer size, its X border included."""
        frame = self.frame_of(window)
        g = frame.get_geometry()
        return g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width

    def visible_frame(self, window):
        """The frame as a user sees it: the client and the frame's extents where the window
        manager declares them (_NET_FRAME_EXTENTS; mutter's frame window holds an invisible
        border besides), the frame window's geometry where it declares none."""
        extents = window.get_full_property(self.x.intern_atom("_NET_FRAME_EXTENTS"),
                                           X.AnyPropertyType)
        if extents is None or len(extents.value) != 4:
            return self.frame_geometry(window)
        left, right, top, bottom = extents.value
        g = window.get_geometry()
        corner = window.translate_coords(self.root, 0, 0)
        return (-corner.x - left, -corner.y - top, g.width + left + right,
                g.height + top + bottom)

    def screen_size(self):
        s = self.x.screen()
        return s.width_in_pixels, s.height_in_pixels


def wait_for(predicate, timeout, step=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def seen(display, process):
    """What a failed wait saw: the program's threads and where each waits in the kernel, the
    windows on the display, and whether a window manager runs."""
    lines = []
    if process is None:
        lines.append("no program started")
    elif process.poll() is not None:
        lines.append(f"the program ended with status {process.returncode}")
    else:
        for task in sorted(os.listdir(f"/proc/{process.pid}/task")):
            try:
                with open(f"/proc/{process.pid}/task/{task}/comm") as comm, \
                        open(f"/proc/{process.pid}/task/{task}/wchan") as wchan:
                    lines.append(f"thread {task} {comm.read().strip()}: {wchan.read()}")
            except OSError:
                pass
        lines.append("children: " + repr(children_of(process.pid)))
    lines.append("windows: " + repr([title for _, title in display.clients()]))
    check = display.root.get_full_property(
        display.x.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
    lines.append("window manager: " + ("running" if check else "none"))
    return "\n".join(lines)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=10,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class ConfigureObserver:
    """Records every size that the window manager's frames take, from outside the program."""

    def __init__(self):
        self.x = xdisplay.Display()
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()
        self.sizes = {}  # frame window id -> list of (width, height)
        self.places = {}  # frame window id -> list of (x, y, width, height)
        # Each top-level window as it was mapped: (x, y, width, height, its and its
        # children's titles), read on a connection of its own.
        self.mapped = []
        self.titles = Display()
        self.stop = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stop:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.ConfigureNotify:
                    self.sizes.setdefault(event.window.id, []).append(
                        (event.width, event.height))
                    self.places.setdefault(event.window.id, []).append(
                        (event.x, event.y, event.width, event.height))
                elif event.type == X.MapNotify:
                    self._record_map(event.window)
            time.sleep(0.001)

    def _record_map(self, window):
        try:
            geometry = window.get_geometry()
            titles = [self.titles.title(window)]
            titles += [self.titles.title(child) for child in window.query_tree().children]
        except Exception:  # gone again
            return
        self.mapped.append((geometry.x, geometry.y, geometry.width, geometry.height,
                            [t for t in titles if t]))

    def close(self):
        self.stop = True
        self.thread.join(timeout=2)
        self.x.close()
        self.titles.x.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


class MinimiseObserver:
    """Whether the window manager showed the window minimised before it went, from outside the
    program, the events read in the X server's order on a connection of its own: its WM_STATE
    read Iconic, or its frame (another window than itself) taken off the screen while the
    window still stood. A window that simply goes is unmapped and destroyed first, and its
    frame only after.

    The state is read when its change is taken, which can be after the program has seen it and
    ended: a window gone by then was marked while it still stood, before its own unmap, and the
    one mark a window manager gives a standing window during the goodbye is the minimise (the
    withdrawal it marks comes after the window's unmap)."""

    ICONIC = 3

    def __init__(self, display, window):
        self.x = xdisplay.Display()
        self.wm_state = self.x.intern_atom("WM_STATE")
        self.window = self.x.create_resource_object("window", window.id)
        self.frame = display.frame_of(window).id
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.window.change_attributes(event_mask=X.StructureNotifyMask | X.PropertyChangeMask)
        self.x.sync()
        self.seen = False
        self.gone = False
        self.unmapped = False
        self.stop = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stop and not self.gone:
            while self.x.pending_events() and not self.gone:
                self._take(self.x.next_event())
            time.sleep(0.001)

    def _take(self, event):
        if event.type in (X.UnmapNotify, X.DestroyNotify) and event.window.id == self.window.id:
            self.gone = self.gone or event.type == X.DestroyNotify
            if event.type == X.UnmapNotify:
                self._read_state(marked_standing=False)
                self.unmapped = True
            return
        if (event.type == X.UnmapNotify and event.window.id == self.frame
                and self.frame != self.window.id):
            self.seen = True
        elif (event.type == X.PropertyNotify and event.atom == self.wm_state
              and event.state == X.PropertyNewValue):
            self._read_state(marked_standing=not self.unmapped)

    def _read_state(self, marked_standing):
        try:
            state = self.window.get_full_property(self.wm_state, self.wm_state)
        except Exception:  # gone already
            self.seen = self.seen or marked_standing
            return
        if state is not None and len(state.value) and state.value[0] == self.ICONIC:
            self.seen = True

    def close(self):
        self.stop = True
        self.thread.join(timeout=2)
        self.x.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


class StubPrograms:
    """A temporary PATH of stub programs that record their name and arguments."""

    def __init__(self, names):
        self.folder = tempfile.mkdtemp(prefix="nurapon-stubs-")
        self.log = os.path.join(self.folder, "started.log")
        for name in names:
            path = os.path.join(self.folder, name)
            with open(path, "w") as stub:
                stub.write(f'#!/bin/sh\necho "{name} $*" >> "{self.log}"\n')
            os.chmod(path, 0o755)

    def started(self):
        try:
            with open(self.log) as log:
                return [line.strip() for line in log if line.strip()]
        except FileNotFoundError:
            return []


class ProgramTest(unittest.TestCase):
    """Starts the program on the test's display and ends it afterwards."""

    stubs = ["notepad"]
    windows_dir = None
    system_dir = None
    program = None  # the program's file where it is not the one the tests are given

    def setUp(self):
        self.display = Display()
        self.programs = StubPrograms(self.stubs)
        self.empty = tempfile.mkdtemp(prefix="nurapon-empty-")
        env = dict(os.environ)
        env["PATH"] = self.programs.folder + ":/usr/bin:/bin"
        env["NURAPON_WINDOWS_DIR"] = self.windows_dir or self.empty
        env["NURAPON_SYSTEM_DIR"] = self.system_dir or self.empty
        self.process = None
        self.env = env

    def start(self, arguments=()):
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen([self.program or program_path(), *arguments], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)
        window = wait_for(lambda: self.display.windows_titled(TITLE), 10)
        self.assertTrue(window, "the window did not open; " + seen(self.display, self.process))
        self.window = window[0]
        # Opened once the growth has ended at the working width, or, where the window
        # manager's frame is wider than the one the program counts (a compositor's shadow),
        # once the window's size has stayed the same for half a second.
        sizes = []

        def opened():
            if self.display.frame_geometry(self.window)[2] == WORKING_WIDTH:
                return True
            geometry = self.window.get_geometry()
            sizes.append((time.monotonic(), geometry.width, geometry.height))
            changed = [t for t, w, h in sizes if (w, h) != sizes[-1][1:]]
            return sizes[-1][0] - max(changed, default=sizes[0][0]) > 0.5
        wait_for(opened, 10)
        return self.window

    def start_run(self):
        """Starts the program and the button's run: Enter on the button, Yes to the request,
        Enter on the notice. Returns the window and the boxes."""
        window = self.start()
        boxes = Boxes(self)
        press(window, "Return")
        boxes.answer("y", ASK)
        boxes.answer("Return", WAIT)
        return window, boxes

    def start_afresh(self):
        """For a test that starts the program more than once: the fixture of a new test."""
        self.tearDown()
        self.setUp()

    def tearDown(self):
        if getattr(self, "stderr", None) is not None:
            self.stderr.close()
            self.stderr = None
        if self.process and self.process.poll() is None:
            # Nothing the program started is left for it to reap.
            self.assertEqual([c for c in children_of(self.process.pid) if c[1] == "Z"], [])
            self.process.kill()
            self.process.wait(timeout=5)
        self.display.x.close()

    def errors(self):
        """What the program has written on its standard error."""
        self.stderr.seek(0)
        return self.stderr.read().decode("utf-8", "replace")

    def exit_status(self, timeout=5):
        return self.process.wait(timeout=timeout)

    def ends_at_once(self, signal_number):
        """Sends the signal; the program must end with status 0 within a second, leaving no
        box. Returns how long it took."""
        started = time.monotonic()
        self.process.send_signal(signal_number)
        status = self.exit_status(5)
        elapsed = time.monotonic() - started
        self.assertEqual(status, 0)
        self.assertLess(elapsed, 1.0)
        self.assertEqual(self.display.windows_titled(BOX_TITLE), [])
        return elapsed


class Boxes:
    """The program's message boxes, answered from the keyboard."""

    def __init__(self, test, readable=True):
        self.test = test
        self.display = test.display
        self.readable = readable  # through the accessibility interface

    def current(self):
        boxes = self.display.windows_titled(BOX_TITLE)
        return boxes[0] if boxes else None

    def wait(self, timeout=15):
        box = wait_for(self.current, timeout)
        self.test.assertIsNotNone(
            box, "no message box appeared; " + seen(self.display, self.test.process))
        return box

    def answer(self, key, text=None, timeout=15):
        """Waits for a box, checks its text, presses the key in it and waits until it has
        gone. Returns what the box showed: its text, its buttons and the default button."""
        box = self.wait(timeout)
        shown = None
        if self.readable:
            shown = wait_for(box_contents, 5)
            self.test.assertIsNotNone(shown, "the box is not readable through accessibility")
            if text is not None:
                self.test.assertEqual(shown.text, text)
        xdotool("windowfocus", "--sync", str(box.id))
        xdotool("key", "--clearmodifiers", key)
        gone = wait_for(lambda: all(b.id != box.id for b in
                                    self.display.windows_titled(BOX_TITLE)), 5)
        self.test.assertTrue(gone, f"the box stayed open after {key}")
        return shown

    def none_within(self, seconds):
        return wait_for(self.current, seconds) is None


class BoxContents:
    def __init__(self, text, buttons, default):
        self.text, self.buttons, self.default = text, buttons, default

    def __repr__(self):
        return f"BoxContents({self.text!r}, {self.buttons!r}, default={self.default!r})"


def accessible_children(accessible):
    """The accessible's children that the accessibility interface still has."""
    children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    return [child for child in children if child is not None]


def box_contents():
    """The open message box as the accessibility interface shows it, or None."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for application in accessible_children(desktop):
        if application.name != TITLE:
            continue
        for window in accessible_children(application):
            if window.getRoleName() != "alert":
                continue
            texts, buttons, default = [], [], None
            pending = [window]
            while pending:
                node = pending.pop(0)
                role = node.getRoleName()
                if role == "label":
                    texts.append(node.name)
                elif role in BUTTON_ROLES:
                    buttons.append(node.name)
                    if node.getState().contains(pyatspi.STATE_IS_DEFAULT):
                        default = node.name
                pending.extend(accessible_children(node))
            if texts and buttons:
                return BoxContents(texts[0], buttons, default)
    return None


def click(window, x, y):
    """A click of the mouse at a point of the window's client area, in pixels."""
    xdotool("mousemove", "--sync", "--window", str(window.id), str(x), str(y))
    xdotool("click", "1")


def children_of(pid):
    """The processes whose parent is pid, zombies included."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                if int(fields[1]) == pid:
                    found.append((int(entry), fields[0]))
            except (OSError, IndexError, ValueError):
                pass
    return found


def close_request(window):
    """Asks the window to close as the window manager's close box does."""
    subprocess.run(["wmctrl", "-i", "-c", str(window.id)], timeout=10,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ask_to_close(display, window):
    """Sends the window the close box's request (WM_DELETE_WINDOW) as a window manager does,
    also under one that binds no key or button to it."""
    from Xlib.protocol import event as xevent

    protocols = display.x.intern_atom("WM_PROTOCOLS")
    request = xevent.ClientMessage(
        window=window, client_type=protocols,
        data=(32, [display.x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(request, event_mask=0)
    display.x.sync()


def press(window, key):
    xdotool("windowfocus", "--sync", str(window.id))
    xdotool("key", "--clearmodifiers", key)


def red_in_label(root, window):
    """Whether the label's red text shows at the window's label, as the screen has it; and the
    serial number of the read of the screen."""
    x, y, width, height = LABEL
    origin = window.translate_coords(root, 0, 0)
    image = root.get_image(-origin.x + x, -origin.y + y, width, height, X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    red = any(data[offset + 2] > 200 and data[offset + 1] < 80 and data[offset] < 80
              for offset in range(0, len(data) - 3, 4))  # blue, green, red, unused
    return red, image._serial


# The pause between two samples: a sampler that asks without a break keeps the X server so busy
# with its reads that the program's drawing (Wine's above all) reaches the screen late.
SAMPLE_PAUSE = 0.002


class Showing:
    """One showing of the label on screen: when it came and went, in seconds, and the tick
    whose drawing it was first seen after (None where the ticks are not told)."""

    def __init__(self, at, tick):
        self.at, self.tick = at, tick
        self.gone_at = None


class TickCount:
    """The program's ticks as the X server draws them and the screen shows them, read on the
    sampler's own connection. The Qt program repaints its whole client area once a tick, and
    the DAMAGE extension reports each repaint, and each change of the screen (the root window
    and all on it: a compositor's frames among them), in the order the server makes them. Each
    event carries the serial number of the last of this connection's requests the server had
    carried out when it came, so each read of the screen is known to come after exactly the
    ticks drawn before it, and, where a change of the screen came between, to see the last.
    Under a compositor only a change of the screen where the label is counts: a frame that
    redraws another part of the screen (one begun before the tick came, one for another window)
    shows nothing of the tick."""

    def __init__(self, x, window):
        geometry = window.get_geometry()
        self.size = (geometry.width, geometry.height)
        self.x = x
        self.events = []  # (a tick drawn, or else a change of the screen; the serial before it)
        self.taken = 0  # the events that came before the last read
        self.drawn = 0  # the ticks among them
        self.shown = False  # whether the screen changed after the last of those ticks
        self.seen = set()  # the ticks that a read of the screen saw, each as the last drawn
        x.damage_query_version()  # the extension takes no request before this one
        window.damage_create(damage.DamageReportRawRectangles)
        # Under a compositor the program draws off the screen, which shows its drawing at the
        # compositor's next frame; without one its drawing is the screen's change.
        self.composited = x.get_selection_owner(x.intern_atom("_NET_WM_CM_S0")) != X.NONE
        if self.composited:
            root = x.screen().root
            root.damage_create(damage.DamageReportRawRectangles)
            origin = window.translate_coords(root, 0, 0)
            left, top, width, height = LABEL
            self.label = (-origin.x + left, -origin.y + top, width, height)
        self.window = window.id
        x.sync()

    def read_at(self, serial):
        """The tick that the read of that serial number saw the screen after."""
        while self.x.pending_events():
            event = self.x.next_event()
            if event.type != self.x.extension_event.DamageNotify:
                continue
            tick = (event.drawable.id == self.window and event.area.x == 0 and event.area.y == 0
                    and (event.area.width, event.area.height) == self.size)
            if tick or (event.drawable.id != self.window and self.over_label(event.area)):
                self.events.append((tick, event.sequence_number))
        # Serials are 16 bits; only the last few events can come after the read.
        while (self.taken < len(self.events)
               and 0 < (serial - self.events[self.taken][1]) % 65536 < 32768):
            tick, _ = self.events[self.taken]
            self.drawn += tick
            self.shown = not tick or not self.composited
            self.taken += 1
        if self.shown:
            self.seen.add(self.drawn)
        return self.drawn

    def over_label(self, area):
        """Whether a change of the screen (a compositor's) covers any of the label."""
        if not self.composited:
            return True
        left, top, width, height = self.label
        return (area.x < left + width and left < area.x + area.width
                and area.y < top + height and top < area.y + area.height)

    @property
    def drawn_after(self):
        return [event for event in self.events if event[0]]


def count_showings(window, boxes, seconds, by_ticks):
    """The label's red on screen, sampled every few milliseconds, for that long or until a box
    shows, on a connection of its own. Returns (each showing, the ticks (None where they are
    not told), the seconds counted, the samples taken). A showing already on at the first
    sample is left out: only its end is seen."""
    x = xdisplay.Display()
    try:
        root = x.screen().root
        own = x.create_resource_object("window", window.id)
        ticks = TickCount(x, own) if by_ticks else None
        showings, shown, samples = [], False, 0
        started = time.monotonic()
        checked = started
        while time.monotonic() - started < seconds:
            if time.monotonic() - checked > 0.2:
                checked = time.monotonic()
                if boxes.current() is not None:
                    break
            at = time.monotonic()
            now, serial = red_in_label(root, own)
            tick = ticks.read_at(serial) if ticks else None
            samples += 1
            if now and not shown and samples > 1:
                showings.append(Showing(at, tick))
            elif shown and not now and showings and showings[-1].gone_at is None:
                showings[-1].gone_at = at
            shown = now
            time.sleep(SAMPLE_PAUSE)
        return showings, ticks, time.monotonic() - started, samples
    finally:
        x.close()


# A run's tick pauses 100 ms; the label shows on one tick in four. A busy machine stretches
# the ticks, never by half: the measure of a count that has no ticks to go by.
SHOWING_PERIOD = (0.35, 0.6)
TICKS_A_SHOWING = 4


def assert_blinks_once_in_four_ticks(test, window, boxes, seconds=4.0, by_ticks=True):
    """The run's label shows on one tick in four, and every showing reaches the screen:
    counted on screen for that long or until the ready question.

    The count is held against the ticks the X server drew (`TickCount`), not against the
    clock: a slow start, a slow box or a machine that holds the program back for a second
    cannot make it fall short. A showing missing from the screen leaves eight ticks between
    the two around it, an extra one fewer than four; but where the screen was not read at all
    between the drawing of a showing's tick and the next (a server so busy that it drew both
    at once, a sampler held up), nothing was seen missing: such a tick is told as not seen. A
    program that paints only what changed (the Windows one) tells no ticks: its count is held
    against its own pace, the middle interval between two showings, where one missing showing
    is let pass and each must last 20 ms. Returns whether the count reached the question."""
    showings, ticks, elapsed, samples = count_showings(window, boxes, seconds, by_ticks)
    starts = [showing.at for showing in showings]
    intervals = [later - earlier for earlier, later in zip(starts, starts[1:])]
    test.assertGreaterEqual(len(intervals), 2, f"{len(starts)} showings in {elapsed:.1f} s")
    period = sorted(intervals)[len(intervals) // 2]
    lasted_ms = sorted(round((s.gone_at - s.at) * 1000) for s in showings if s.gone_at)
    missing, unseen = [], []
    if by_ticks:
        apart = [later.tick - earlier.tick for earlier, later in zip(showings, showings[1:])]
        for earlier, gap in zip(showings, apart):
            for between in range(1, round(gap / TICKS_A_SHOWING)):
                tick = earlier.tick + between * TICKS_A_SHOWING
                (missing if tick in ticks.seen else unseen).append(tick)
        extra = sum(1 for gap in apart if round(gap / TICKS_A_SHOWING) == 0)
        expected = len(starts) + len(missing) + len(unseen) - extra
        measure = (f"ticks apart {sorted(set(apart))}, {len(ticks.drawn_after)} ticks drawn, "
                   f"{len(ticks.seen)} seen, showings' ticks not seen {unseen}")
    else:
        expected = 1 + sum(round(interval / period) for interval in intervals)
        measure = f"one in {period * 1000:.0f} ms"
    print(f"\nthe label showed {len(starts)} times in {elapsed:.1f} s of the run, "
          f"{expected} expected ({measure}; intervals {round(min(intervals) * 1000)}-"
          f"{round(max(intervals) * 1000)} ms, {samples} samples), for {lasted_ms} ms",
          flush=True)
    if by_ticks:
        test.assertEqual((missing, extra), ([], 0),
                         "showings missing from the screen (their ticks), or extra")
        # A machine so busy that the screen went unread for many showings' ticks cannot tell
        # whether they reached it: said so, neither passed nor failed.
        if len(unseen) > len(starts) // 2:
            test.skipTest(f"too few ticks seen to tell: {len(unseen)} showings' ticks unread")
    else:
        low, high = SHOWING_PERIOD
        test.assertTrue(low <= period <= high, f"one showing in {period:.3f} s")
        # At most one showing missing from the screen, as the count against the clock allowed:
        # mutter was seen to drop one in a whole run (an interval of 808 ms against 403).
        test.assertIn(expected - len(starts), (0, 1), "showings missing from the screen, or extra")
        # Cut short to nothing, as once 9 to 11 of 12 to 14 showings were (each under 6 ms);
        # Wine's drawing, late on a busy machine, leaves a showing 30 ms and more.
        test.assertTrue(lasted_ms and lasted_ms[0] >= 20, lasted_ms)
    return boxes.current() is not None

"""A window manager written for the tests: it manages every window without a frame of its own
(as dwm does) and answers each request to move or size one in the ways real window managers
have been seen to, each chosen by an option:

  --late-first MS   carries out the first request after a window is mapped MS late
  --late MS         carries out every request MS late (a distant display's link)
  --in-parts        the size first, then, a moment later, the place
  --twice           each change answered twice: the X server's answer and its own
  --least-height N  a least client height of N pixels
  --border N        an X border of N pixels around each window
  --tile WxH+X+Y    a cell of its own for every window, whatever it asks (tiling)
  --silent          carries out no request of a mapped window, and answers none
  --frame-extents N claims a frame N pixels wide on every side (_NET_FRAME_EXTENTS), though
                    it draws none
  --title-bar N     frames each window under a title bar N pixels tall, as awesome does: it
                    maps the window in the frame at once, declares no frame extents, and a
                    moment later declares the title bar's and maps the frame
  --extents-late    with --title-bar: maps the frame with the window at once, and declares
                    the title bar's extents only a moment later, none before (the window
                    shows framed before the manager says by how much)
  --says-border N   gives a border of N pixels in its answers (ICCCM's synthetic
                    ConfigureNotify) that the window does not have, awesome's frame's, the
                    place being the client area's corner
  --increments      keeps each size to the window's resize increments counted from its base
                    size (WM_NORMAL_HINTS), the next one up where the one below is under its
                    least size, as mutter does
  --redraws-first   answers each request to change a window's size at once, twice, with the
                    geometry the window has (ICCCM's synthetic ConfigureNotify), as fluxbox and
                    openbox do while they redraw a resize handle for the size bounds opened
                    around the change, and then carries the request out as the others say

A refused request (a size already held) is answered by a synthetic ConfigureNotify, as ICCCM
asks. Minimising (WM_CHANGE_STATE) unmaps the window and marks it Iconic; a map request shows
it again. It prints "ready" once it has the screen, then runs until it is ended."""

import argparse
import heapq
import itertools
import select
import sys
import time

from Xlib import X, display
from Xlib.protocol import event as xevent

NORMAL_STATE = 1
ICONIC_STATE = 3


class TestWindowManager:
    def __init__(self, options):
        self.options = options
        self.x = display.Display()
        self.root = self.x.screen().root
        self.wm_state = self.x.intern_atom("WM_STATE")
        self.change_state = self.x.intern_atom("WM_CHANGE_STATE")
        self.timers = []  # (when, order, action)
        self.order = itertools.count()
        self.answered = set()  # windows whose first request after mapping has been carried out
        self.iconic = set()
        self.frames = {}  # window id -> the frame it is in (--title-bar)
        self.root.change_attributes(
            event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.frame_extents = self.x.intern_atom("_NET_FRAME_EXTENTS")
        if options.frame_extents is not None or options.title_bar is not None:
            self.claim_frame_extents()
        self.x.sync()

    # A client reads _NET_FRAME_EXTENTS only from a window manager that says it sets it.
    def claim_frame_extents(self):
        check = self.root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent)
        window_type = self.x.intern_atom("WINDOW")
        for window in (self.root, check):
            window.change_property(self.x.intern_atom("_NET_SUPPORTING_WM_CHECK"), window_type,
                                   32, [check.id])
        check.change_property(self.x.intern_atom("_NET_WM_NAME"),
                              self.x.intern_atom("UTF8_STRING"), 8, b"nurapon-test-wm")
        self.root.change_property(self.x.intern_atom("_NET_SUPPORTED"),
                                  self.x.intern_atom("ATOM"), 32, [self.frame_extents])

    def later(self, milliseconds, action):
        heapq.heappush(self.timers, (time.monotonic() + milliseconds / 1000, next(self.order),
                                     action))

    def run(self):
        print("ready", flush=True)
        while True:
            while self.x.pending_events():
                self.handle(self.x.next_event())
            now = time.monotonic()
            while self.timers and self.timers[0][0] <= now:
                heapq.heappop(self.timers)[2]()
            self.x.flush()
            timeout = max(0.0, self.timers[0][0] - now) if self.timers else None
            if not self.x.pending_events():
                select.select([self.x.fileno()], [], [], timeout)

    def handle(self, event):
        if event.type == X.MapRequest:
            self.map(event.window)
        elif event.type == X.ConfigureRequest:
            self.configure(event)
        elif event.type == X.ClientMessage and event.client_type == self.change_state:
            if event.data[1][0] == ICONIC_STATE:
                self.iconify(event.window)
        elif event.type == X.DestroyNotify:
            self.answered.discard(event.window.id)
            self.iconic.discard(event.window.id)
            frame = self.frames.pop(event.window.id, None)
            if frame is not None:
                frame.destroy()

    def map(self, window):
        try:
            if self.options.border is not None:
                window.configure(border_width=self.options.border)
            if self.options.tile is not None:
                width, height, left, top = self.options.tile
                window.configure(x=left, y=top, width=width, height=height)
            if self.options.frame_extents is not None:
                self.declare_extents(window, [self.options.frame_extents] * 4)
            if self.options.title_bar is not None and window.id not in self.frames:
                self.frame(window)
            elif window.id in self.frames:
                self.frames[window.id].map()
            window.map()
            window.change_property(self.wm_state, self.wm_state, 32, [NORMAL_STATE, X.NONE])
            if window.get_attributes().map_state == X.IsViewable:
                window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        except Exception:  # gone already
            return
        self.iconic.discard(window.id)

    # The frame is mapped, and its extents declared, once the window shows in it.
    def frame(self, window):
        bar = self.options.title_bar
        g = window.get_geometry()
        frame = self.root.create_window(g.x, g.y - bar, g.width, g.height + bar, 0,
                                        X.CopyFromParent, background_pixel=0x3050a0,
                                        event_mask=X.SubstructureRedirectMask
                                        | X.SubstructureNotifyMask)
        window.change_save_set(X.SetModeInsert)
        window.reparent(frame, 0, bar)
        self.frames[window.id] = frame
        if self.options.extents_late:
            frame.map()

            def declare():
                try:
                    self.declare_extents(window, [0, 0, bar, 0])
                except Exception:  # gone already
                    pass
            self.later(200, declare)
            return
        self.declare_extents(window, [0, 0, 0, 0])

        def show_frame():
            try:
                self.declare_extents(window, [0, 0, bar, 0])
                frame.map()
                window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
            except Exception:  # gone already
                pass
        self.later(200, show_frame)

    # Left, right, top and bottom, as _NET_FRAME_EXTENTS orders them.
    def declare_extents(self, window, extents):
        window.change_property(self.frame_extents, self.x.intern_atom("CARDINAL"), 32, extents)

    def iconify(self, window):
        try:
            window.unmap()
            if window.id in self.frames:
                self.frames[window.id].unmap()
            window.change_property(self.wm_state, self.wm_state, 32, [ICONIC_STATE, X.NONE])
        except Exception:
            return
        self.iconic.add(window.id)

    def configure(self, request):
        window = request.window
        try:
            attributes = window.get_attributes()
            now = self.geometry(window)
        except Exception:
            return
        mask = request.value_mask
        wanted = {
            "x": request.x if mask & X.CWX else now["x"],
            "y": request.y if mask & X.CWY else now["y"],
            "width": request.width if mask & X.CWWidth else now["width"],
            "height": request.height if mask & X.CWHeight else now["height"],
        }
        if attributes.map_state == X.IsUnmapped and window.id not in self.iconic:
            self.apply(window, wanted)  # before it shows: at once, as every manager does
            return
        if self.options.silent:
            return
        if self.options.least_height:
            wanted["height"] = max(wanted["height"], self.options.least_height)
        if self.options.increments:
            wanted["width"], wanted["height"] = self.kept_to_increments(
                window, wanted["width"], wanted["height"])
        if self.options.tile is not None:
            width, height, left, top = self.options.tile
            wanted = {"x": left, "y": top, "width": width, "height": height}
        if self.options.redraws_first and (wanted["width"], wanted["height"]) != (
                now["width"], now["height"]):
            as_it_was = {key: now[key] for key in ("x", "y", "width", "height")}
            for _ in range(2):
                self.answer(window, as_it_was, now["border"])
        first = window.id not in self.answered
        self.answered.add(window.id)
        delay = self.options.late
        if first:
            delay = max(delay, self.options.late_first)
        self.later(delay, lambda: self.carry_out(window, wanted))

    def kept_to_increments(self, window, width, height):
        try:
            hints = window.get_wm_normal_hints()
        except Exception:
            return width, height
        if hints is None or not hints.flags & 64:  # PResizeInc
            return width, height
        base = ((hints.base_width, hints.base_height) if hints.flags & 256  # PBaseSize
                else (hints.min_width, hints.min_height))
        least = (hints.min_width, hints.min_height) if hints.flags & 16 else (1, 1)  # PMinSize

        def kept(size, base, step, least):
            if step <= 1:
                return size
            size = base + (size - base) // step * step
            return size + step if size < least else size
        return (kept(width, base[0], hints.width_inc, least[0]),
                kept(height, base[1], hints.height_inc, least[1]))

    # The window's place (its outer corner, in the root's coordinates), size and X border.
    def geometry(self, window):
        g = window.get_geometry()
        now = {"x": g.x, "y": g.y, "width": g.width, "height": g.height,
               "border": g.border_width}
        frame = self.frames.get(window.id)
        if frame is not None:
            f = frame.get_geometry()
            now["x"], now["y"] = f.x + g.x, f.y + g.y
        return now

    # Carries the geometry out: a framed window's place is its frame's, which the window's
    # size sizes; a framed window is told its place (ICCCM's synthetic ConfigureNotify).
    def apply(self, window, wanted):
        frame = self.frames.get(window.id)
        if frame is None:
            window.configure(**wanted)
            return
        bar = self.options.title_bar
        frame.configure(x=wanted["x"], y=wanted["y"] - bar, width=wanted["width"],
                        height=wanted["height"] + bar)
        window.configure(width=wanted["width"], height=wanted["height"])
        self.answer(window, wanted, window.get_geometry().border_width)

    def carry_out(self, window, wanted):
        try:
            now = self.geometry(window)
        except Exception:
            return
        border = now.pop("border")
        if wanted == now:
            self.answer(window, now, border)  # refused: ICCCM's synthetic answer
            return
        if self.options.in_parts:
            self.apply(window, {**now, "width": wanted["width"], "height": wanted["height"]})
            self.x.flush()
            self.later(2, lambda: self.place(window, wanted))
            return
        self.apply(window, wanted)
        if self.options.twice:
            self.answer(window, wanted, border)

    def place(self, window, wanted):
        try:
            self.apply(window, wanted)
            if self.options.twice:
                self.answer(window, wanted, window.get_geometry().border_width)
        except Exception:
            pass

    def answer(self, window, geometry, border):
        if self.options.says_border is not None:
            border = self.options.says_border
        notify = xevent.ConfigureNotify(window=window, event=window, above_sibling=X.NONE,
                                        x=geometry["x"], y=geometry["y"],
                                        width=geometry["width"], height=geometry["height"],
                                        border_width=border, override=0)
        window.send_event(notify, event_mask=X.StructureNotifyMask)


def tile(text):
    size, _, place = text.partition("+")
    width, height = (int(v) for v in size.split("x"))
    left, top = (int(v) for v in place.split("+"))
    return width, height, left, top


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--late-first", type=int, default=0)
    parser.add_argument("--late", type=int, default=0)
    parser.add_argument("--in-parts", action="store_true")
    parser.add_argument("--twice", action="store_true")
    parser.add_argument("--least-height", type=int, default=0)
    parser.add_argument("--border", type=int)
    parser.add_argument("--tile", type=tile)
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--frame-extents", type=int)
    parser.add_argument("--title-bar", type=int)
    parser.add_argument("--extents-late", action="store_true")
    parser.add_argument("--says-border", type=int)
    parser.add_argument("--increments", action="store_true")
    parser.add_argument("--redraws-first", action="store_true")
    TestWindowManager(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())

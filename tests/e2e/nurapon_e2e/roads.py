"""Roads through the close chain that the Linux and the Wine suites both drive, from a started
program (the test's process, display and boxes); the boxes' texts are checked where the
accessibility interface can read them (Boxes(readable=...))."""

import time

from Xlib import X

from nurapon_e2e.design import WORKING_WIDTH
from nurapon_e2e.desktop import WAIT, ConfigureObserver, close_request, xdotool

Q1 = "終了していいですか？"
Q2 = "本当に終了しますか？"
Q3 = "もう一回ぐらいメモ帳を立ち上げてみませんか？"
Q4 = "今ならキャンセルできます。閉じるのキャンセルしますか？"
Q5 = "さようなら？"
T = "ありがとうございます。ランチャーに戻ります。"
G = "じゃーねー"
# The chain's answers that lead to the goodbye, and the questions they answer.
TO_THE_GOODBYE = (("y", Q1), ("y", Q2), ("n", Q3), ("n", Q4), ("y", Q5))


def close_request_during_a_run_from_the_chain(test, window, boxes):
    """Yes to one more launch starts a run; a close request in the middle of it starts the
    chain again, nested, and its goodbye ends the program with status 0."""
    close_request(window)
    for key, text in (("y", Q1), ("y", Q2), ("y", Q3), ("Return", WAIT)):
        boxes.answer(key, text)
    time.sleep(1.0)  # in the middle of the run (5 s)
    close_request(window)
    for key, text in TO_THE_GOODBYE + (("Return", G),):
        boxes.answer(key, text)
    test.assertEqual(test.process.wait(timeout=20), 0)


def goodbye_from_a_minimised_window(test, window, boxes):
    """The window minimised through the window manager, then closed through the chain: the
    goodbye shows the window again and shrinks it, at least ten of its widths seen from
    outside, and the program ends with status 0. A window manager that animates the restore
    shows the title bar alone as it does: the sizes that show some of the window below it are
    the shrink's."""
    xdotool("windowminimize", "--sync", str(window.id))
    frame = test.display.frame_of(window).id
    extents = window.get_full_property(test.display.x.intern_atom("_NET_FRAME_EXTENTS"),
                                       X.AnyPropertyType).value
    decoration_height = extents[2] + extents[3]
    close_request(window)
    for key, text in TO_THE_GOODBYE:
        boxes.answer(key, text)
    with ConfigureObserver() as observer:
        boxes.answer("Return", G)
        test.assertEqual(test.process.wait(timeout=20), 0)
    sizes = observer.sizes.get(frame, [])
    widths = sorted(set(w for w, h in sizes if w < WORKING_WIDTH and h > decoration_height))
    print(f"\nfrom the minimised window, {len(widths)} widths of the shrink seen: {widths}",
          flush=True)
    test.assertGreaterEqual(len(widths), 10, sizes)

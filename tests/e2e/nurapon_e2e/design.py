"""The window's design as the program itself has it (src/launcher/Form1Design.h, twips), in the
pixels of a display at 96 dots an inch, rounded as the program rounds: the one source of the
numbers the end-to-end tests and the benchmarks hold the program to."""

import os
import re

_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src")


def _read(*path):
    with open(os.path.join(_SOURCE, *path), encoding="utf-8") as source:
        return source.read()


_VALUES = _read("platform", "Values.h")
_DESIGN = _read("launcher", "Form1Design.h")
TWIPS_PER_PIXEL = int(re.search(r"kTwipsPerPixel = (\d+);", _VALUES)[1])


def _pixels(twips):
    """Twips to whole pixels, half away from zero (std::lround)."""
    return int(twips / TWIPS_PER_PIXEL + 0.5)


def _field(name):
    return int(re.search(rf"\.{name} = (\d+),", _DESIGN)[1])


def _bounds(control):
    """A control's (left, top, width, height) in the client area, in pixels."""
    found = re.search(rf"\.{control} =\s*\{{[^}}]*?\.bounds = \{{(\d+), (\d+), (\d+), (\d+)\}}",
                      _DESIGN, re.S)
    left, top, width, height = (int(value) for value in found.groups())
    return (_pixels(left), _pixels(top), _pixels(width), _pixels(height),
            _pixels(left + width), _pixels(top + height))


# The frame once the opening has grown it (the working width; the working height, at least).
WORKING_WIDTH = _pixels(_field("workingWidth"))
WORKING_HEIGHT = _pixels(_field("workingHeight"))
# The controls: (left, top, width, height) and their right and bottom edges.
_BUTTON = _bounds("command1")
_LABEL = _bounds("label1")
BUTTON, (BUTTON_RIGHT, BUTTON_BOTTOM) = _BUTTON[:4], _BUTTON[4:]
LABEL_BOUNDS, (LABEL_RIGHT, LABEL_BOTTOM) = _LABEL[:4], _LABEL[4:]
# Label1 as the screen is read for its text: a pixel more to the left, to hold either rounding
# of its left edge.
LABEL = (LABEL_BOUNDS[0] - 1, LABEL_BOUNDS[1], LABEL_BOUNDS[2] + 1, LABEL_BOUNDS[3])

"""Writes the window's icon as a Windows .ico file with its 16 and 32 pixel images in the
16-colour palette, from the same drawing as the window's icon (src/resources/NotepadIcon.h)
and the same palette (kStandardPalette in src/platform/WindowDesign.h).

usage: make_ico.py NotepadIcon.h WindowDesign.h OUTPUT.ico"""

import re
import struct
import sys


def palette(header):
    text = open(header, encoding="utf-8").read()
    body = re.search(r"kStandardPalette\{\{(.*?)\}\};", text, re.S).group(1)
    colours = [tuple(int(v) for v in rgb) for rgb in re.findall(r"\{(\d+), (\d+), (\d+)\}", body)]
    if len(colours) != 16:
        sys.exit(f"{header}: kStandardPalette has {len(colours)} colours, not 16")
    return colours


def drawings(header):
    text = open(header, encoding="utf-8").read()
    found = {}
    for size, body in re.findall(r"kNotepadIcon(\d+)\{(.*?)\};", text, re.S):
        found[int(size)] = re.findall(r'"([0-9a-f.]+)"', body)
    return found


def image(rows, colours):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in colours)
    colour_row = (size * 4 + 31) // 32 * 4
    mask_row = (size + 31) // 32 * 4
    colours, mask = b"", b""
    for row in reversed(rows):  # bottom-up
        nibbles = [0 if c == "." else int(c, 16) for c in row]
        packed = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        colours += packed.ljust(colour_row, b"\0")
        bits = 0
        line = b""
        for i, c in enumerate(row):
            bits = (bits << 1) | (1 if c == "." else 0)
            if i % 8 == 7:
                line += bytes([bits])
                bits = 0
        mask += line.ljust(mask_row, b"\0")
    return header + palette + colours + mask


def main():
    source, design, target = sys.argv[1], sys.argv[2], sys.argv[3]
    colours = palette(design)
    images = [(size, image(rows, colours)) for size, rows in sorted(drawings(source).items())]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in images:
        data += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    data += b"".join(blob for _, blob in images)
    with open(target, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()

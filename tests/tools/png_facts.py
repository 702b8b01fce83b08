#!/usr/bin/env python3
"""Facts about a PNG picture (8-bit RGB or RGBA, as JUCE writes them), for tests that
check what a window showed without comparing against a golden picture.

  png_facts.py FILE.png              "W H DISTINCT SHARE": the size, the number of distinct
                                     colours, and the share of pixels of the commonest one
  png_facts.py FILE.png X Y W H      the same of that part of the picture
  png_facts.py FILE.png X Y          the pixel's colour as rrggbb
"""
import struct
import sys
import zlib
from collections import Counter


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG file" % path)
    at, idat, width = 8, b"", 0
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit("%s: only 8-bit RGB(A) without interlace is read" % path)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main(args):
    if len(args) not in (1, 3, 5):
        sys.exit(__doc__)
    width, height, rows = read(args[0])
    if len(args) == 3:
        print("%02x%02x%02x" % rows[int(args[2])][int(args[1])])
        return
    x, y, w, h = (int(a) for a in args[1:5]) if len(args) == 5 else (0, 0, width, height)
    part = [row[x:x + w] for row in rows[y:y + h]]
    counts = Counter(px for row in part for px in row)
    total = sum(len(row) for row in part)
    print(w, h, len(counts), "%.3f" % (counts.most_common(1)[0][1] / max(total, 1)))


if __name__ == "__main__":
    main(sys.argv[1:])

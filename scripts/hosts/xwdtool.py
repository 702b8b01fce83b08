#!/usr/bin/env python3
"""Reads a screen dump written by `xwd -root` (24/32-bit TrueColor, the format Xvfb's
screens use), writes it as a PNG file, and answers pixel questions about it.

  xwdtool.py png IN.xwd OUT.png
  xwdtool.py colour IN.xwd X Y            the pixel's colour as rrggbb
  xwdtool.py count IN.xwd RRGGBB [TOL]    how many pixels lie within TOL (default 8) of a colour
  xwdtool.py box IN.xwd RRGGBB [TOL]      the bounding box "x y w h" of those pixels
"""
import struct
import sys
import zlib


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    byte_order = header[7]
    if bits_per_pixel not in (24, 32):
        sys.exit("%s: %d bits a pixel, only 24 and 32 are read" % (path, bits_per_pixel))
    step = bits_per_pixel // 8
    start = size + ncolors * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        row = []
        for x in range(width):
            p = int.from_bytes(line[x * step:x * step + step], "little" if byte_order == 0 else "big")
            row.append((p >> 16 & 255, p >> 8 & 255, p & 255))
        rows.append(row)
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def near(px, colour, tol):
    return all(abs(a - b) <= tol for a, b in zip(px, colour))


def main(args):
    if len(args) < 2:
        sys.exit(__doc__)
    width, height, rows = read(args[1])
    if args[0] == "png" and len(args) == 3:
        write_png(args[2], width, height, rows)
    elif args[0] == "colour" and len(args) == 4:
        print("%02x%02x%02x" % rows[int(args[3])][int(args[2])])
    elif args[0] in ("count", "box") and len(args) in (3, 4):
        colour = tuple(int(args[2][i:i + 2], 16) for i in (0, 2, 4))
        tol = int(args[3]) if len(args) == 4 else 8
        points = [(x, y) for y, row in enumerate(rows) for x, px in enumerate(row) if near(px, colour, tol)]
        if args[0] == "count":
            print(len(points))
        elif points:
            xs, ys = [p[0] for p in points], [p[1] for p in points]
            print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
        else:
            print("0 0 0 0")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])

#!/usr/bin/env python3
"""Makes and measures the host checks' sounds, with Python's standard library alone.

  wavtool.py sine OUT.wav SECONDS HZ [RATE]   a stereo sine at -12 dBFS, 32-bit float
  wavtool.py pitch IN.wav [FROM TO]           the rising zero crossings per second of
                                              channel 1 from FROM to TO seconds (the
                                              pitch of a sine), printed as a number
  wavtool.py onset IN.wav                     the first sample above -40 dBFS
  wavtool.py compare A.wav B.wav [FROM]       the largest difference between the two from
                                              FROM seconds on (default 0.1: hosts may start
                                              the transport differently), sample for sample,
                                              and the shift of B (-64..64 samples) that makes
                                              them agree best: "DIFF SHIFT"
"""
import math
import struct
import sys


def read(path):
    """(rate, channels, frames as lists of floats per channel) of a RIFF WAVE file:
    16/24/32-bit integer or 32/64-bit float samples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit("%s: not a WAVE file" % path)
    at, fmt, body = 12, None, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        chunk = data[at + 8:at + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", chunk[:16])
            if fmt[0] == 0xFFFE and len(chunk) >= 26:  # extensible: the real format follows
                fmt = (struct.unpack("<H", chunk[24:26])[0],) + fmt[1:]
        elif kind == b"data":
            body = chunk
        at += 8 + size + (size & 1)
    if fmt is None or body is None:
        sys.exit("%s: no format or no data" % path)
    code, channels, rate, _, align, bits = fmt
    width = bits // 8
    count = len(body) // align
    if code == 3 and bits == 32:
        values = struct.unpack("<%df" % (count * channels), body[:count * align])
    elif code == 3 and bits == 64:
        values = struct.unpack("<%dd" % (count * channels), body[:count * align])
    elif code == 1 and bits == 16:
        values = [v / 32768.0 for v in struct.unpack("<%dh" % (count * channels), body[:count * align])]
    elif code == 1 and bits == 32:
        values = [v / 2147483648.0 for v in struct.unpack("<%di" % (count * channels), body[:count * align])]
    elif code == 1 and bits == 24:
        values = []
        for i in range(count * channels):
            b = body[i * 3:i * 3 + 3]
            values.append(int.from_bytes(b, "little", signed=True) / 8388608.0)
    else:
        sys.exit("%s: unsupported sample format %d/%d bits" % (path, code, bits))
    return rate, [list(values[c::channels]) for c in range(channels)]


def write_sine(path, seconds, hz, rate=48000):
    frames = int(seconds * rate)
    samples = []
    for i in range(frames):
        v = 0.25 * math.sin(2.0 * math.pi * hz * i / rate)
        samples += [v, v]
    body = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 2, rate, rate * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(body)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(body)) + body)


def pitch(channel, rate, start, end):
    part = channel[int(start * rate):int(end * rate)]
    rising = sum(1 for a, b in zip(part, part[1:]) if a <= 0.0 < b)
    return rising / max((len(part) - 1) / rate, 1e-9)


def onset(channel):
    for i, v in enumerate(channel):
        if abs(v) > 0.01:
            return i
    return -1


def main(args):
    if args[:1] == ["sine"] and len(args) in (4, 5):
        write_sine(args[1], float(args[2]), float(args[3]), int(args[4]) if len(args) == 5 else 48000)
    elif args[:1] == ["pitch"] and len(args) in (2, 4):
        rate, channels = read(args[1])
        start, end = (float(args[2]), float(args[3])) if len(args) == 4 else (0.0, len(channels[0]) / rate)
        print("%.1f" % pitch(channels[0], rate, start, end))
    elif args[:1] == ["onset"] and len(args) == 2:
        print(onset(read(args[1])[1][0]))
    elif args[:1] == ["compare"] and len(args) in (3, 4):
        rate, a = read(args[1])
        b = read(args[2])[1][0]
        a = a[0]
        start = int(float(args[3]) * rate) if len(args) == 4 else int(0.1 * rate)
        n = min(len(a), len(b))

        def apart(shift, end):
            return max((abs(a[i] - b[i + shift]) for i in range(start, end) if 0 <= i + shift < n), default=0.0)

        window = min(n, start + rate // 2)
        shift = min(range(-64, 65), key=lambda s: apart(s, window))
        print("%.3g %d" % (apart(0, n), shift))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])

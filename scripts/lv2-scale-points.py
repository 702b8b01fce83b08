#!/usr/bin/env python3
"""Puts the scale points of the LV2 description (dsp.ttl) into the parameters' own units.

JUCE 7.0.5 writes a stepped parameter's lv2:minimum and lv2:maximum in the parameter's
own units (0 and 5 for six choices) but its scale points as positions from 0 to 1. A
host that offers the choices then sends 0.4 for the third of six, which the plug-in
reads as 0.4 in its own units: the first choice. JUCE writes the points of n steps
in order at positions i / (n - 1), rounded to six digits; point i becomes
minimum + i * (maximum - minimum) / (n - 1), exactly. A description already in units is left as it
is, so running this twice changes nothing.

usage: lv2-scale-points.py BUNDLE/dsp.ttl
"""
import os
import re
import sys


def number(text):
    return format(float(text), ".9g")


def fix_block(block):
    if "a lv2:Parameter" not in block or "lv2:scalePoint" not in block:
        return block
    low = re.search(r"lv2:minimum (\S+)", block)
    high = re.search(r"lv2:maximum ([^\s;]+)", block)
    if not low or not high:
        return block
    low, high = float(low.group(1)), float(high.group(1))
    values = [float(v) for v in re.findall(r"rdf:value (\S+) ;", block)]
    if not values or any(v < 0.0 or v > 1.0 for v in values):
        return block  # already in the parameter's units
    steps = iter(range(len(values)))
    last = max(len(values) - 1, 1)
    return re.sub(r"rdf:value (\S+) ;",
                  lambda m: "rdf:value %s ;" % number(low + next(steps) * (high - low) / last),
                  block)


def main(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    fixed = "\n\n".join(fix_block(b) for b in text.split("\n\n"))
    if fixed != text:
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(fixed)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])

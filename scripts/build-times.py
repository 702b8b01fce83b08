#!/usr/bin/env python3
"""Where a build folder's compile time went, from ninja's own log (.ninja_log).

    scripts/build-times.py build/release [build/tsan ...] [--top N]

For each folder: the summed time of every step of its last build of each output, split into
JUCE's module sources, precompiled headers, our sources and the rest (links, archives, custom
steps), then by target, then the slowest steps. Ninja logs wall time per step: on a loaded
machine the figures grow with the load, so compare folders built under the same load, and
measure CPU time (/usr/bin/time) where the figure must stand alone.
"""
import argparse
import collections
import pathlib
import re


def last_steps(log):
    """output -> seconds, for the latest run of each output (the log appends every build)."""
    steps = {}
    for line in log.read_text().splitlines():
        fields = line.split("\t")
        if line.startswith("#") or len(fields) < 5:
            continue
        steps[fields[3]] = (int(fields[1]) - int(fields[0])) / 1000
    return steps


def kind_and_target(output):
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    target = match.group(1) if match else "(other steps)"
    if "usr/share/juce/modules" in output:
        return "JUCE modules", target
    if "cmake_pch" in output:
        return "precompiled headers", target
    if output.endswith(".o"):
        return "our sources", target
    return "links and other steps", target


def report(folder, top):
    steps = last_steps(folder / ".ninja_log")
    by_kind, by_target = collections.Counter(), collections.Counter()
    for output, seconds in steps.items():
        kind, target = kind_and_target(output)
        by_kind[kind] += seconds
        by_target[f"{target} ({kind})"] += seconds
    print(f"{folder}: {len(steps)} steps, {sum(steps.values()):.0f} s summed")
    for kind, seconds in by_kind.most_common():
        print(f"  {seconds:8.0f} s  {kind}")
    print("  by target:")
    for target, seconds in by_target.most_common(top):
        print(f"  {seconds:8.0f} s  {target}")
    print("  slowest steps:")
    for output, seconds in sorted(steps.items(), key=lambda step: -step[1])[:top]:
        print(f"  {seconds:8.1f} s  {output}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folders", nargs="+", type=pathlib.Path)
    parser.add_argument("--top", type=int, default=12)
    args = parser.parse_args()
    for folder in args.folders:
        report(folder, args.top)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks that no source under src/ includes a header of a layer above its own.

    model <- engine <- storage <- processor <- editors <- plug-in entry, app

Each folder of src/ belongs to one layer and may include the folders listed for it
below (its own always). JUCE-free layers include no JUCE header; the storage layer only
JUCE's core, events and data-structures modules. Headers named without a folder are the
including folder's own or generated ones (VantrelAssets.h). tools/, tests/, bench/ and
fuzz/ sit above every layer and are not checked.

    scripts/check-layers.py [ROOT]   prints each wrong include; exits 1 if there is one
"""
import pathlib
import re
import sys

MODEL = "ui/model"
ENGINE = "engine"
STORAGE = "storage"
PROCESSOR = "plugin"
NATIVE = "editor/native"
WEB = "editor/web"
ENTRY = "entry"
APP = "app"
WEBVIEW = "webview"

# What each folder of src/ may include besides itself.
MAY_INCLUDE = {
    MODEL: [],
    ENGINE: [MODEL],
    STORAGE: [MODEL],
    PROCESSOR: [MODEL, ENGINE, STORAGE],
    NATIVE: [MODEL, ENGINE, STORAGE, PROCESSOR],
    WEB: [MODEL, ENGINE, STORAGE, PROCESSOR],
    ENTRY: [MODEL, ENGINE, STORAGE, PROCESSOR, NATIVE, WEB],
    APP: [MODEL, ENGINE, STORAGE, PROCESSOR, NATIVE, WEB, ENTRY],
    # The web view program: JUCE-free, on the web editor's process and channel files.
    WEBVIEW: [WEB],
}

# JUCE modules a folder may include; None: any.
JUCE_MODULES = {
    MODEL: [],
    ENGINE: [],
    STORAGE: ["juce_core", "juce_events", "juce_data_structures"],
    WEBVIEW: [],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(relative):
    """The layer folder (a key of MAY_INCLUDE) that a path below src/ lies in, or None."""
    for folder in sorted(MAY_INCLUDE, key=len, reverse=True):
        if relative == folder or relative.startswith(folder + "/"):
            return folder
    return None


def check(root):
    src = root / "src"
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        layer = layer_of(relative)
        if layer is None:
            faults.append(f"src/{relative}: its folder belongs to no layer; add it to {sys.argv[0]}")
            continue
        allowed = [layer] + MAY_INCLUDE[layer]
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, header = match.groups()
            where = f"src/{relative}:{number}"
            if quote == "<":
                module = header.split("/")[0]
                modules = JUCE_MODULES.get(layer)
                if module.startswith("juce_") and modules is not None and module not in modules:
                    faults.append(f"{where}: src/{layer} may not include JUCE's {module} ({header})")
                continue
            target = layer_of(header)
            if target is not None and target not in allowed:
                faults.append(f"{where}: src/{layer} may not include {header} (src/{target} is not below it)")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check-layers: {len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check-layers: every include in src/ follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())

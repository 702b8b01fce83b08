#!/usr/bin/env python3
"""Puts a stereo WAV file into an Ardour 7 session as a region at the start of its one
audio track's playlist ("Sine"), connects the track to the master bus and sets the session
range to the file's length (Ardour's Lua has no import without its editor, and a headless
Ardour connects nothing). Positions are written in samples, which Ardour 7 reads as such.

usage: ardour-add-region.py SESSIONDIR NAME FILE.wav FRAMES
"""
import os
import shutil
import sys
import xml.etree.ElementTree as ET


def main(sessdir, name, wav, frames):
    path = os.path.join(sessdir, name + ".ardour")
    tree = ET.parse(path)
    session = tree.getroot()
    counter = int(session.get("id-counter"))

    def new_id():
        nonlocal counter
        counter += 1
        return str(counter)

    # The session's one folder of its own files (named for the session's folder).
    folders = os.listdir(os.path.join(sessdir, "interchange"))
    if len(folders) != 1:
        sys.exit("not one folder in %s/interchange" % sessdir)
    audio = os.path.join(sessdir, "interchange", folders[0], "audiofiles")
    os.makedirs(audio, exist_ok=True)
    shutil.copy(wav, os.path.join(audio, os.path.basename(wav)))

    sources = session.find("Sources")
    ids = []
    for channel in (0, 1):
        source = ET.SubElement(sources, "Source", {
            "name": os.path.basename(wav), "type": "audio", "flags": "", "id": new_id(),
            "captured-for": "", "channel": str(channel), "origin": "", "gain": "1"})
        ids.append(source.get("id"))

    playlist = session.find("Playlists/Playlist")
    if playlist is None:
        sys.exit("no playlist in %s" % path)
    ET.SubElement(playlist, "Region", {
        "name": "sine", "position": "0", "length": str(frames), "start": "0",
        "sync-position": "0", "ancestral-start": "0", "ancestral-length": "0",
        "stretch": "1", "shift": "1", "muted": "0", "opaque": "1", "locked": "0",
        "automatic": "0", "whole-file": "0", "import": "1", "external": "0",
        "layering-index": "0", "scale-amplitude": "1", "envelope-active": "0",
        "default-fade-in": "0", "default-fade-out": "0", "fade-in-active": "0",
        "fade-out-active": "0", "id": new_id(), "type": "audio", "first-edit": "nothing",
        "source-0": ids[0], "source-1": ids[1], "master-source-0": ids[0],
        "master-source-1": ids[1], "channels": "2"})

    # The track plays into the master bus (headless Ardour connects nothing by itself).
    for port in session.iter("Port"):
        label = port.get("name", "")
        if label.startswith("Sine/audio_out ") and port.find("Connection") is None:
            ET.SubElement(port, "Connection", {"other": "Master/audio_in " + label.split()[-1]})

    locations = session.find("Locations")
    for old in list(locations):
        if "IsSessionRange" in old.get("flags", ""):
            locations.remove(old)
    ET.SubElement(locations, "Location", {
        "id": new_id(), "name": "session", "start": "0", "end": str(frames),
        "flags": "IsSessionRange", "locked": "0", "timestamp": "0", "cue": "0"})

    session.set("id-counter", str(counter + 1))
    tree.write(path + ".tmp", encoding="UTF-8", xml_declaration=True)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]))

#!/usr/bin/env python3
"""Finishes the LV2 bundle's descriptions that JUCE 7.0.5's helper wrote (manifest.ttl,
dsp.ttl, ui.ttl): what hosts read stays as JUCE wrote it, apart from these changes.

- Scale points in the parameters' own units. JUCE writes a stepped parameter's lv2:minimum
  and lv2:maximum in the parameter's units (0 and 5 for six choices) but its scale points
  as positions from 0 to 1, so a host offering the choices sent 0.4 for the third of six,
  which the plug-in read as 0.4 in its own units: the first choice. JUCE writes the points
  of n steps in order at positions i / (n - 1), rounded to six digits; point i becomes
  minimum + i * (maximum - minimum) / (n - 1), exactly.
- The "transport" port: an atom input taking time:Position alone, which the module's entry
  point (src/entry/lv2/Lv2TransportInput.cpp) joins to JUCE's own input. Ardour writes the
  transport into an input that also takes MIDI only when MIDI is connected to it.
- What lv2_validate rejects: lv2:portProperty on parameters (a property of ports), the
  maintainer and release on the plug-in (doap's properties of a doap:Project, which the
  plug-in is then declared to be as well), an empty foaf:mbox, the UI's ui:noUserResize
  listed as extension data and opts:interface as a feature (both are neither), and JUCE's
  "Program" state key, used in the preset without a definition.

Running it again changes nothing.

usage: lv2-description.py BUNDLE
"""
import os
import re
import sys

# JUCE's ports for two audio inputs and two outputs: 0-3 audio, 4 "in", ... 8 "enabled".
JUCE_EVENT_INPUT = 4
TRANSPORT_PORT = 9  # kTransportPort in src/entry/lv2/Lv2TransportInput.cpp

TRANSPORT = """\t] , [
\t\ta lv2:InputPort , atom:AtomPort ;
\t\tatom:bufferType atom:Sequence ;
\t\tatom:supports time:Position ;
\t\tlv2:index %d ;
\t\tlv2:symbol "transport" ;
\t\tlv2:name "Transport" ;
\t\tlv2:portProperty lv2:connectionOptional ;
""" % TRANSPORT_PORT


def fail(message):
    sys.exit("lv2-description: " + message)


def number(text):
    return format(float(text), ".9g")


def scale_points_in_units(block):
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


def parameter_block(block):
    block = scale_points_in_units(block)
    if "a lv2:Parameter" in block:
        block = re.sub(r"\tlv2:portProperty [^;]*;\n", "", block)
    return block


def with_transport_port(text):
    if 'lv2:symbol "transport"' in text:
        return text
    indices = [int(i) for i in re.findall(r"lv2:index (\d+) ;", text)]
    if max(indices, default=-1) != TRANSPORT_PORT - 1:
        fail("JUCE's ports end at index %s, not %d: update TRANSPORT_PORT here and kTransportPort"
             % (max(indices, default=None), TRANSPORT_PORT - 1))
    if not re.search(r'lv2:index %d ;\n\t\tlv2:symbol "in"' % JUCE_EVENT_INPUT, text):
        fail('JUCE\'s atom input "in" is not port %d' % JUCE_EVENT_INPUT)
    end = text.rfind("\t] ;\n\topts:supportedOption")
    if end < 0:
        fail("no end of the port list in dsp.ttl")
    return text[:end] + TRANSPORT + text[end:]


def dsp(text):
    text = "\n\n".join(parameter_block(b) for b in text.split("\n\n"))
    text = with_transport_port(text)
    text = re.sub(r"\t\tfoaf:mbox <> ;\n", "", text)
    text = text.replace("\ta lv2:Plugin ;\n", "\ta lv2:Plugin , doap:Project ;\n")
    return text


def from_list(text, header, item):
    """The text without `item` in the list of objects that follows `header`."""
    return re.sub(r"(\t%s\n(?:\t\t[^\n]*,\n)*?)\t\t%s ,\n" % (re.escape(header), re.escape(item)), r"\1", text)


def ui(text):
    text = from_list(text, "lv2:extensionData", "ui:noUserResize")
    return from_list(text, "lv2:optionalFeature", "opts:interface")


def manifest(text, uri):
    program = "<%s:Program>" % uri
    if program not in text or "%s\n\ta rdf:Property" % program in text:
        return text
    if "@prefix rdf:" not in text:
        text = "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n" + text
    if "@prefix rdfs:" not in text:
        text = "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n" + text
    return text + ("\n%s\n\ta rdf:Property ;\n\trdfs:label \"program\" ;\n"
                   "\trdfs:comment \"The index of the plug-in's program a preset selects.\" .\n" % program)


def rewrite(path, change):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    fixed = change(text)
    if fixed != text:
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(fixed)
        os.replace(path + ".tmp", path)
    return fixed


def main(bundle):
    text = rewrite(os.path.join(bundle, "dsp.ttl"), dsp)
    uri = re.search(r"^<(https?://[^>]+)>\n\t(?:ui:ui|a lv2:Plugin)", text, re.M)
    if not uri:
        fail("no plug-in URI in dsp.ttl")
    rewrite(os.path.join(bundle, "ui.ttl"), ui)
    rewrite(os.path.join(bundle, "manifest.ttl"), lambda t: manifest(t, uri.group(1)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])

#!/usr/bin/env python3
"""Writes the KFM fixtures of the actor-description tests into the folder given as argument.

The files are built here, byte by byte from the file layouts, so that the reader is checked
against an independent writer rather than against the project's own code."""
import os
import struct
import sys

CURRENT = ";Vantrelo KFM File Version "
LEGACY = ";Morvessen Version "


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def i32(v):
    return struct.pack("<i", v)


def f32(v):
    return struct.pack("<f", v)


def string(text):
    if text is None:
        return i32(0)
    data = text.encode("latin-1")
    return i32(len(data)) + data


def version_tuple(text):
    parts = [int(p) for p in text.split(".")]
    return tuple(parts + [0] * (4 - len(parts)))


def binary(version_text, body=None):
    """A binary description; the layout follows the version gates."""
    v = version_tuple(version_text)
    out = (CURRENT + version_text + "b\n").encode("latin-1")
    if body is not None:
        return out + body
    if v < (1, 2, 3, 0):
        out += b"\x01" + string("defaults\\") + string("anims\\")
    out += string("lion.nif") + string("Lion Root")
    if v >= (1, 2, 2, 0):
        out += i32(1) + i32(2) + f32(0.5) + f32(0.75)
    sequences = [
        # id, name, file, index, transitions (destination, kind, duration, pairs, chain)
        (1, "idle", "idle.kf", 0, [(2, 0, 0.3, [("end", "start")], []), (3, 4, None, None, None),
                                   (4, 3, 0.0, [], [(2, -1.0)]), (5, 5, None, None, None)]),
        (2, "walk", "walk.kf", 1, [(1, 2, 0.4, [], [])]),
        (3, "run", None, 0, []),
        (4, "sit", "sit.kf", 0, []),
    ]
    out += u32(len(sequences))
    for sid, name, file_name, index, transitions in sequences:
        out += u32(sid) + string(name) + string(file_name) + i32(index) + u32(len(transitions))
        for dest, kind, duration, pairs, chain in transitions:
            out += u32(dest) + i32(kind)
            if kind in (4, 5):
                continue
            out += f32(duration) + u32(len(pairs))
            for start, target in pairs:
                out += string(start) + string(target)
            if v < (1, 2, 4, 0) and chain:
                out += u32(len(chain) + 1) + i32(99) + f32(9.0)
            else:
                out += u32(len(chain))
            for cid, cdur in chain:
                out += u32(cid) + f32(cdur)
    out += u32(1) + u32(5) + string("layers") + u32(1)
    out += u32(1) + i32(3) + f32(1.0) + f32(0.1) + f32(0.2)
    if v >= (1, 2, 1, 0):
        out += i32(2)
    return out


def text(header, lines, end=True):
    body = [header] + lines + (["END_KFM_FILE"] if end else [])
    return ("\n".join(body) + "\n").encode("latin-1")


GOOD_TEXT = [
    "; a comment line",
    "",
    "DEFAULTPATHS#1",
    "DEFAULTNIFPATH#models\\",
    "DEFAULTKFPATH#anims\\",
    "MODEL#lion.nif#Lion Root",
    "ANIMATION#EVENTCODE 1#idle#idle.kf#INDEX 0",
    "\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 0.3#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 2#end#start#NULL#loop",
    "\tTRANSITION#EVENTCODE 3#TYPE MORPH#DURATION 0.5#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 1#end#start",
    "\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 0.3#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 1#end#start",
    "\tTRANSITION#EVENTCODE 4#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 1#7#TEXTKEYPAIRS 0",
    "ANIMATION#EVENTCODE 7#stretch#NULL#INDEX 2",
    "\tTRANSITION#EVENTCODE 4#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 1#end#start",
    "ANIMATION#EVENTCODE 2#walk#walk.kf#INDEX 1",
    "ANIMATION#EVENTCODE 3#run#run.kf#INDEX 0",
    "ANIMATION#EVENTCODE 4#sit#sit.kf#INDEX 0",
    "LAYERGROUP#GROUPID 5#layers#LAYERS 2#1#3#2#4",
]

LEGACY_2 = [
    "DEFAULTPATHS#1",
    "DEFAULTNIFPATH#models\\",
    "DEFAULTKFPATH#anims\\",
    "MODEL#lion.nif#Lion Root",
    "ANIMATION#EVENTCODE 1#idle#idle.kf#INDEX 0",
    "\tTRANSITION#EVENTCODE 2#TYPE MORPH#DURATION 0.5#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0",
    "ANIMATION#EVENTCODE 2#walk#walk.kf#INDEX 1",
]

LEGACY_1 = [
    "MODEL#lion.nif#Lion Root",
    "ANIMATION#EVENTCODE 1#idle#idle.kf#INDEX 0",
    "\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 0.5#end#NULL",
    "ANIMATION#EVENTCODE 2#walk#walk.kf#INDEX 1",
]


def long_chain_text():
    # Sequence 1 chains to 2 through 3; 3 chains back to itself, so the chain grows past 1000.
    lines = ["MODEL#lion.nif#Lion Root"]
    lines.append("ANIMATION#EVENTCODE 1#a#a.kf#INDEX 0")
    lines.append("\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 1#3#TEXTKEYPAIRS 0")
    lines.append("ANIMATION#EVENTCODE 2#b#b.kf#INDEX 0")
    return lines


def lying_binary(kind):
    head = string("lion.nif") + string("Lion Root") + i32(1) + i32(2) + f32(0.25) + f32(0.25)
    if kind == "count":
        return head + u32(0x40000000)
    if kind == "string":
        return head + u32(1) + u32(1) + i32(0x7FFFFFF0) + b"ab"
    if kind == "transition":
        seq = u32(1) + string("idle") + string("idle.kf") + i32(0) + u32(2)
        seq += u32(2) + i32(9) + f32(0.2) + u32(0) + u32(0)
        seq += u32(3) + i32(0) + f32(0.2) + u32(0) + u32(0)
        return head + u32(1) + seq + u32(0)
    if kind == "chain":
        # 2000 chain entries through sequence 1 itself.
        seq = u32(1) + string("idle") + string("idle.kf") + i32(0) + u32(1)
        seq += u32(2) + i32(3) + f32(0.2) + u32(0) + u32(2000)
        seq += (u32(1) + f32(-1.0)) * 2000
        return head + u32(1) + seq + u32(0)
    if kind == "truncated":
        return head + u32(1) + u32(1) + string("idle")
    raise ValueError(kind)


def fixtures():
    yield "text_1_1.kfm", text(CURRENT + "1.1", GOOD_TEXT)
    yield "text_no_end.kfm", text(CURRENT + "1.1", GOOD_TEXT, end=False)
    yield "text_1_2_4.kfm", text(CURRENT + "1.2.4", GOOD_TEXT)
    yield "binary_1_3_0.kfm", binary("1.3.0", b"")
    yield "legacy_1_0.kfm", text(LEGACY + "1.0", LEGACY_1)
    yield "legacy_1_5.kfm", text(LEGACY + "1.5", LEGACY_1)
    yield "legacy_2_0.kfm", text(LEGACY + "2.0", LEGACY_2)
    yield "legacy_3_0.kfm", text(LEGACY + "3.0", LEGACY_2)
    yield "legacy_6_0.kfm", text(LEGACY + "6.0", LEGACY_2)
    for version in ("1.2.0", "1.2.1", "1.2.2", "1.2.3", "1.2.4"):
        yield "binary_%s.kfm" % version.replace(".", "_"), binary(version)
    yield "binary_1_2.kfm", (CURRENT + "1.2b\n").encode("latin-1") + binary("1.2.0")[len(CURRENT) + 7:]
    yield "not_kfm.kfm", b";Gamebryo File Format, Version 10.2.0.0\n"
    yield "empty.kfm", b""
    yield "header_cut.kfm", b";Vantrelo KFM Fi"
    yield "long_line.kfm", text(CURRENT + "1.1", ["MODEL#" + "x" * 260 + "#root"])
    yield "long_header.kfm", (CURRENT + "1.1" + " " * 300 + "\n").encode("latin-1")
    yield "unknown_keyword.kfm", text(CURRENT + "1.1", ["MODEL#lion.nif#root", "SKELETON#x"])
    yield "unknown_type.kfm", text(CURRENT + "1.1", [
        "ANIMATION#EVENTCODE 1#idle#idle.kf#INDEX 0",
        "\tTRANSITION#EVENTCODE 2#TYPE CHAIN#DURATION 0.3#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0"])
    yield "missing_paths.kfm", text(CURRENT + "1.1", ["DEFAULTPATHS#1", "MODEL#lion.nif#root"])
    yield "short_counts.kfm", text(CURRENT + "1.1", [
        "ANIMATION#EVENTCODE 1#idle#idle.kf#INDEX 0",
        "\tTRANSITION#EVENTCODE 2#TYPE BLEND#DURATION 0.3#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 5#end#start"])
    yield "self_chain.kfm", text(CURRENT + "1.1", long_chain_text() + [
        "ANIMATION#EVENTCODE 3#c#c.kf#INDEX 0",
        "\tTRANSITION#EVENTCODE 3#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 1#3#TEXTKEYPAIRS 0"])
    for kind in ("count", "string", "transition", "chain", "truncated"):
        yield "lying_%s.kfm" % kind, binary("1.2.4", lying_binary(kind))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in fixtures():
        with open(os.path.join(folder, name), "wb") as handle:
            handle.write(data)


if __name__ == "__main__":
    main()

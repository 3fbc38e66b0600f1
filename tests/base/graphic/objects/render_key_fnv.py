#!/usr/bin/env python3
"""Independent FNV-1 of render keys over 28 little-endian 16-bit units; prints the expected
hashes that RenderKeyTest.cpp pastes. Run: python3 tests/base/graphic/objects/render_key_fnv.py"""
import struct


def key_bytes(slots, reserved_a, texture_ids, entry, colours, shader, snow, reserved_b):
    data = bytes(slots) + bytes(reserved_a)
    data += struct.pack("<4i", *texture_ids)
    data += struct.pack("<i", entry)
    data += struct.pack("<5I", *colours)
    data += struct.pack("<i", shader)
    data += bytes(snow) + bytes(reserved_b)
    assert len(data) == 56
    return data


def fnv1_16(data):
    h = 2166136261
    for (unit,) in struct.iter_unpack("<H", data):
        h = (h * 16777619) % 2**32
        h ^= unit
    return h


default = key_bytes([254] * 4, [255, 0, 0, 0], [-1] * 4, -1, [0] * 5, 0, [0, 0], [0, 0])
filled = key_bytes([0, 254, 254, 7], [255, 0, 0, 0], [12, 40, -1, -1], 5,
                   [0xFF007FFF] + [0xFFFFFFFF] * 4, 22, [2, 1], [0, 0])
print("default 0x%08X" % fnv1_16(default))
print("filled  0x%08X" % fnv1_16(filled))

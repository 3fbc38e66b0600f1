#!/usr/bin/env python3
"""Independent side of the "COMP" container test, written on Python's lzma module.

encode IN OUT [IN OUT ...]: packs each IN the way the LZMA SDK's one-call x86 coder lays it out
               (filter byte 1, five property bytes, 64-bit size, raw LZMA1 of the x86-filtered data).
decode IN OUT [IN OUT ...]: unpacks such containers (with or without an end marker).
"""
import lzma
import struct
import sys

LZMA1 = {"id": lzma.FILTER_LZMA1, "dict_size": 4096, "lc": 3, "lp": 0, "pb": 2}


def encode(data):
    stream = lzma.compress(data, format=lzma.FORMAT_RAW, filters=[{"id": lzma.FILTER_X86}, LZMA1])
    props = lzma._encode_filter_properties(LZMA1)
    return b"COMP" + b"\x01" + props + struct.pack("<Q", len(data)) + stream


def x86_decode(filtered):
    # Python has no stand-alone branch filter, so the filtered bytes take a detour through a
    # plain LZMA1 stream that is then decoded with the x86 filter in the chain.
    detour = {"id": lzma.FILTER_LZMA1, "preset": 0}
    plain = lzma.compress(filtered, format=lzma.FORMAT_RAW, filters=[detour])
    return lzma.decompress(plain, format=lzma.FORMAT_RAW, filters=[{"id": lzma.FILTER_X86}, detour])


def decode(container):
    if container[:4] != b"COMP":
        raise SystemExit("no COMP tag")
    filter_byte = container[4]
    props = container[5:10]
    size = struct.unpack("<Q", container[10:18])[0]
    options = lzma._decode_filter_properties(lzma.FILTER_LZMA1, props)
    if options["dict_size"] != 4096:
        raise SystemExit("dictionary size %d" % options["dict_size"])
    # The .lzma header is the same five property bytes and the 64-bit size; with the size known
    # the stream needs no end marker.
    filtered = lzma.decompress(props + struct.pack("<Q", size) + container[18:], format=lzma.FORMAT_ALONE)
    if len(filtered) != size:
        raise SystemExit("size %d, expected %d" % (len(filtered), size))
    return x86_decode(filtered) if filter_byte == 1 else filtered


def main():
    mode, files = sys.argv[1], sys.argv[2:]
    for source, target in zip(files[0::2], files[1::2]):
        with open(source, "rb") as f:
            data = f.read()
        result = encode(data) if mode == "encode" else decode(data)
        with open(target, "wb") as f:
            f.write(result)


if __name__ == "__main__":
    main()

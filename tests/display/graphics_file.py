#!/usr/bin/python3
"""Prints the record kinds of a graphics file of version 5, one a line, read over the runtime's
layout: big-endian, positions in 16-bit units from 1; the state block at unit 104, its size the
block's second real; then records of kind, integer count, real count and 32-bit data, or the
negated kind alone; four zeros end the file. With --values after the file name, each line goes on
with the integers and then the reals of the record. "write FILE SPEC" writes a file instead."""
import json
import struct
import sys


def write(path, spec):
    """Writes a graphics file of version 5 from a JSON spec: "header" (eight reals), "block" (the
    state block, its second real its size), "box" (four reals), "units" (their kind and how many
    make an inch), "records" (each [code, ints, reals]
    or with a fourth element [integer count, real count] declared in place of the true ones), and
    "cut" (bytes dropped from the end)."""
    out = bytearray(b"CAPT05")
    out += bytes((104 - 1) * 2 - len(out))
    box = spec.get("box", [0, 0, 1, 1])
    struct.pack_into(">10f", out, (44 - 1) * 2, *box, *box, *spec.get("units", [1, 1]))
    struct.pack_into(">8f", out, (64 - 1) * 2, *spec.get("header", [1, 0, 0, 0, 1, 0, 0, 0]))
    block = spec.get("block", [0, 2])
    out += struct.pack(">%df" % len(block), *block)
    for record in spec["records"]:
        code, ints, reals = record[:3]
        declared = record[3] if len(record) > 3 else [len(ints), len(reals)]
        out += struct.pack(">hhh", code, *declared)
        out += struct.pack(">%di" % len(ints), *ints)
        out += struct.pack(">%df" % len(reals), *reals)
    out += bytes(8)
    if spec.get("cut"):
        out = out[: -spec["cut"]]
    open(path, "wb").write(out)


if sys.argv[1] == "write":
    write(sys.argv[2], json.load(open(sys.argv[3])))
    sys.exit(0)

data = open(sys.argv[1], "rb").read()
if data[:6] != b"CAPT05":
    raise SystemExit("not a version 5 graphics file")
block = (104 - 1) * 2
size = int(struct.unpack_from(">f", data, block + 4)[0])
at = block + 4 * size
while at + 2 <= len(data):
    (kind,) = struct.unpack_from(">h", data, at)
    if kind == 0:
        break
    if kind < 0:
        print(-kind, 0, 0)
        at += 2
        continue
    integers, reals = struct.unpack_from(">hh", data, at + 2)
    if "--values" in sys.argv[2:]:
        ints = struct.unpack_from(">%di" % integers, data, at + 6)
        floats = struct.unpack_from(">%df" % reals, data, at + 6 + 4 * integers)
        print(kind, integers, reals, *ints, *("%.9g" % f for f in floats))
    else:
        print(kind, integers, reals)
    at += 6 + 4 * (integers + reals)

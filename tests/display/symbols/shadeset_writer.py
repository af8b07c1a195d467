#!/usr/bin/env python3
"""Writes a shadeset from a JSON description, following the record layouts of docs/storage.md.

    shadeset_writer.py OUT '{"length": 52, "records": [{"symbol": 5, "layer": 1, ...}], "cut": 0}'

Every field a record leaves out is 0; "cut" drops that many bytes from the end of the file.
"""
import json
import struct
import sys

# Each layout: the fields after the symbol and layer number, with their struct codes.
WORDS = [("type", "i"), ("pattern", "i"), ("colour", "3i"), ("dash", "i"), ("font", "i"),
         ("angle", "f"), ("size_along", "f"), ("size_across", "f"), ("sep_along", "f"),
         ("sep_across", "f"), ("off_along", "f"), ("off_across", "f"), ("marker_angle", "f"),
         ("disp_x", "f"), ("disp_y", "f"), ("pen", "f"), ("cap", "i"), ("join", "i"),
         ("background", "3i")]


LAYOUTS = {
    52: [("type", "i"), ("pattern", "i"), ("colour_index", "i"), ("dash", "i"), ("angle", "f"),
         ("size_along", "f"), ("size_across", "f"), ("sep_along", "f"), ("sep_across", "f"),
         ("off_along", "f"), ("off_across", "f")],
    68: WORDS[:13],
    76: WORDS[:15],
    88: WORDS[:18],
    116: WORDS,
}


def record(length, fields):
    out = struct.pack(">ii", fields.get("symbol", 0), fields.get("layer", 0))
    for name, code in LAYOUTS[length]:
        value = fields.get(name, [0, 0, 0] if code == "3i" else 0)
        out += struct.pack(">" + code, *value) if code == "3i" else struct.pack(">" + code, value)
    if length == 116:
        out += fields.get("name", "").encode("ascii").ljust(16, b" ")[:16]
    assert len(out) == length, (length, len(out))
    return out


def main():
    path, description = sys.argv[1], json.loads(sys.argv[2])
    data = b"".join(record(description["length"], r) for r in description["records"])
    cut = description.get("cut", 0)
    with open(path, "wb") as f:
        f.write(data[:len(data) - cut] if cut else data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Lists the references into other tiles in the edge tables of the sample library."""
import struct
import sys
from pathlib import Path

COLUMNS = ["RIGHT_FACE", "LEFT_FACE", "RIGHT_EDGE", "LEFT_EDGE"]  # after three 4-byte integers

library = Path(sys.argv[1])
found = 0
for table in sorted(library.glob("*/*/*/edg")):
    data, index = table.read_bytes(), table.with_name("edx").read_bytes()
    for edge, (at, _) in enumerate(struct.iter_unpack("<2i", index[8:]), 1):
        at += 12
        for column in COLUMNS:
            widths = [(0, 1, 2, 4)[data[at] >> shift & 3] for shift in (6, 4, 2)]
            at += 1
            parts = []
            for width in widths:
                parts.append(int.from_bytes(data[at:at + width], "little"))
                at += width
            if parts[1]:
                found += 1
                print(f"{table.parent.relative_to(library)} edge {edge}: {column:10} is "
                      f"{column[-4:].lower()} {parts[2]} of tile {parts[1]}")
print(f"{found} references into other tiles")

#!/usr/bin/env python3
"""Writes the TIN "hill": nine nodes on a 200 by 200 square, the middle one highest, in eight
triangles. The files follow docs/tin.md."""
import os
import struct
import sys

directory = sys.argv[1] if len(sys.argv) > 1 else "hill"
nodes = [(x, y, 100 + (60 if (x, y) == (100, 100) else 0) - (x + y) / 20)
         for y in (0, 100, 200) for x in (0, 100, 200)]


def node(col, row):
    return row * 3 + col + 1


# Each cell splits into two clockwise triangles: lower left, upper left, upper right; and
# lower left, upper right, lower right.
triangles = []
for row in range(2):
    for col in range(2):
        a, b, c, d = node(col, row), node(col, row + 1), node(col + 1, row + 1), node(col + 1, row)
        triangles += [(a, b, c), (a, c, d)]


def edge_key(p, q):
    return (min(p, q), max(p, q))


owners = {}
for t, (n1, n2, n3) in enumerate(triangles, 1):
    for k, (p, q) in enumerate([(n3, n1), (n1, n2), (n2, n3)], 1):
        owners.setdefault(edge_key(p, q), []).append(3 * t + k - 3)
edges = []
for t, (n1, n2, n3) in enumerate(triangles, 1):
    values = []
    for k, (p, q) in enumerate([(n3, n1), (n1, n2), (n2, n3)], 1):
        codes = [c for c in owners[edge_key(p, q)] if c != 3 * t + k - 3]
        values.append(codes[0] if codes else 0)
    edges.append(values)
hull = [node(0, 0), node(0, 1), node(0, 2), node(1, 2), node(2, 2), node(2, 1), node(2, 0),
        node(1, 0)]
zs = [z for _, _, z in nodes]
header = struct.pack(">7i", len(nodes), len(triangles), len(hull), 0, len(triangles), len(nodes),
                     len(hull))
header += struct.pack(">2f", min(zs), max(zs)) + bytes(4)
header += struct.pack(">6d", 0, 0, 200, 200, 0.001, 0) + struct.pack(">i", 70001) + bytes(4)

os.makedirs(directory, exist_ok=True)
files = {
    "tdenv.adf": header,
    "tnxy.adf": b"".join(struct.pack(">2d", x, y) for x, y, _ in nodes),
    "tnz.adf": b"".join(struct.pack(">f", z) for _, _, z in nodes),
    "tnod.adf": b"".join(struct.pack(">3i", *t) for t in triangles),
    "tedg.adf": b"".join(struct.pack(">3i", *e) for e in edges),
    "thul.adf": b"".join(struct.pack(">i", n) for n in hull),
}
for name, data in files.items():
    with open(os.path.join(directory, name), "wb") as out:
        out.write(data)

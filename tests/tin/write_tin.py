#!/usr/bin/env python3
"""Writes TIN directories from the file layouts, for the tests of the readers.

    write_tin.py DIRECTORY KIND

KIND is one of: square, grid (10 by 10 nodes), notched (the grid without the cells of columns
3 to 5 in rows 3 to 8, a notch from its top), anticlockwise, older61, older60, zero_nodes,
both_names, and the damaged forms cut_nodes, cut_header, huge_counts, bad_neighbour,
far_neighbour (an edge code of 2^31 - 1), bad_node, no_hull, nan_xy (node 2 at no number),
infinite_height (node 3 at an infinite height), and the headers of damaged ranges
nan_z, infinite_z, reversed_z, nan_extent and reversed_extent. Every number is big-endian.
"""
import os
import struct
import sys

SQUARE_NODES = [(0, 0, 10), (0, 100, 20), (100, 100, 30), (100, 0, 40)]
SQUARE_TRIANGLES = [(1, 2, 3), (1, 3, 4)]
SQUARE_EDGES = [(5, 0, 0), (0, 1, 0)]
SQUARE_HULL = [1, 2, 3, 4]

CURRENT = {"header": "tdenv.adf", "xy": "tnxy.adf", "z": "tnz.adf", "nodes": "tnod.adf",
           "edges": "tedg.adf", "hull": "thul.adf"}
OLDER = {"header": "denv.", "xy": "nxy.", "z": "nz.", "nodes": "nod.", "edges": "edg.",
         "hull": "hul."}


def header(nodes, triangles, ring, data_triangles, data_nodes, outer, zmin, zmax, extent,
           tolerance, version_word):
    record = struct.pack(">7i", nodes, triangles, ring, 0, data_triangles, data_nodes, outer)
    record += struct.pack(">2f", zmin, zmax) + bytes(4)
    record += struct.pack(">6d", *extent, tolerance, 0.0)
    record += version_word + bytes(4)
    assert len(record) == 96
    return record


# Headers whose range of z or box is no range: not finite, or its maximum below its minimum.
NAN = float("nan")
DAMAGED_RANGES = {
    "nan_z": {"z_range": (NAN, 40)},
    "infinite_z": {"z_range": (10, float("inf"))},
    "reversed_z": {"z_range": (40, 10)},
    "nan_extent": {"extent": (0, NAN, 100, 100)},
    "reversed_extent": {"extent": (100, 0, 0, 100)},
}


def write(directory, names, files):
    os.makedirs(directory, exist_ok=True)
    for role, data in files.items():
        with open(os.path.join(directory, names[role]), "wb") as out:
            out.write(data)


def square_files(version_word=struct.pack(">i", 70001), negative_nodes=False,
                 counts=(4, 2, 4), triangles=SQUARE_TRIANGLES, edges=SQUARE_EDGES,
                 data_counts=None, z_range=(10, 40), extent=(0, 0, 100, 100)):
    nodes, tris, ring = counts
    data_triangles, data_nodes = data_counts or (min(tris, 2), min(nodes, 4))
    node_records = b"".join(
        struct.pack(">3i", *[-n if negative_nodes else n for n in t]) for t in triangles)
    return {
        "header": header(nodes, tris, ring, data_triangles, data_nodes, min(ring, 4), *z_range,
                         extent, 0.001, version_word),
        "xy": b"".join(struct.pack(">2d", x, y) for x, y, _ in SQUARE_NODES),
        "z": b"".join(struct.pack(">f", z) for _, _, z in SQUARE_NODES),
        "nodes": node_records,
        "edges": b"".join(struct.pack(">3i", *e) for e in edges),
        "hull": b"".join(struct.pack(">i", n) for n in SQUARE_HULL),
    }


def grid_files(n, missing=()):
    """n by n nodes 10 apart with z = x + 2y, each cell but the `missing` (column, row) ones split
    into two clockwise triangles."""
    nodes = [(10 * c, 10 * r, 10 * c + 20 * r) for r in range(n) for c in range(n)]

    def node(c, r):
        return r * n + c + 1

    triangles = []
    for r in range(n - 1):
        for c in range(n - 1):
            if (c, r) in missing:
                continue
            a, b, cc, d = node(c, r), node(c, r + 1), node(c + 1, r + 1), node(c + 1, r)
            triangles += [(a, b, cc), (a, cc, d)]
    sides = {}
    for t, (n1, n2, n3) in enumerate(triangles, 1):
        for k, (p, q) in enumerate([(n3, n1), (n1, n2), (n2, n3)], 1):
            sides[(p, q)] = 3 * t + k - 3
    edges = []
    for n1, n2, n3 in triangles:
        edges.append([sides.get((q, p), 0) for p, q in [(n3, n1), (n1, n2), (n2, n3)]])
    zs = [z for _, _, z in nodes]
    size = 10 * (n - 1)
    return {
        "header": header(len(nodes), len(triangles), 0, len(triangles), len(nodes), 0, min(zs),
                         max(zs), (0, 0, size, size), 0.001, struct.pack(">i", 70001)),
        "xy": b"".join(struct.pack(">2d", x, y) for x, y, _ in nodes),
        "z": b"".join(struct.pack(">f", z) for _, _, z in nodes),
        "nodes": b"".join(struct.pack(">3i", *t) for t in triangles),
        "edges": b"".join(struct.pack(">3i", *e) for e in edges),
        "hull": b"",
    }


def main():
    directory, kind = sys.argv[1], sys.argv[2]
    files = square_files()
    names = CURRENT
    if kind == "older61":
        files, names = square_files(struct.pack(">f", 6.1), negative_nodes=True), OLDER
    elif kind == "older60":
        files, names = square_files(struct.pack(">f", 6.0)), OLDER
    elif kind == "zero_nodes":
        files = square_files(struct.pack(">f", 6.1), counts=(0, 0, 0))
    elif kind == "both_names":
        write(directory, OLDER, square_files(struct.pack(">f", 6.0), counts=(3, 1, 3)))
    elif kind == "cut_nodes":
        files["nodes"] = files["nodes"][:12]
    elif kind == "cut_header":
        files["header"] = files["header"][:50]
    elif kind == "huge_counts":
        files = square_files(counts=(2**31 - 1, 2**31 - 1, 2**31 - 1))
    elif kind == "huge_data_triangles":
        files = square_files(data_counts=(2**31 - 1, 4))
    elif kind == "huge_data_nodes":
        files = square_files(data_counts=(2, 5))
    elif kind in DAMAGED_RANGES:
        files = square_files(**DAMAGED_RANGES[kind])
    elif kind == "bad_neighbour":
        files = square_files(edges=[(3 * 99 - 2, 0, 0), (0, 1, 0)])
    elif kind == "far_neighbour":
        files = square_files(edges=[(2**31 - 1, 0, 0), (0, 1, 0)])
    elif kind == "nan_xy":
        files["xy"] = files["xy"][:16] + struct.pack(">2d", NAN, 100) + files["xy"][32:]
    elif kind == "infinite_height":
        files["z"] = files["z"][:8] + struct.pack(">f", float("inf")) + files["z"][12:]
    elif kind == "bad_node":
        files = square_files(triangles=[(1, 2, 9), (1, 3, 4)])
    elif kind == "no_hull":
        # Every edge names a neighbour, hull edges included: no walk ever leaves the TIN.
        files = square_files(edges=[(5, 6, 4), (3, 1, 2)])
    elif kind == "grid":
        files = grid_files(10)
    elif kind == "notched":
        files = grid_files(10, {(c, r) for c in range(3, 6) for r in range(3, 9)})
    elif kind == "anticlockwise":
        files = square_files(triangles=[(1, 3, 2), (1, 3, 4)])
    elif kind != "square":
        sys.exit(f"unknown kind {kind}")
    write(directory, names, files)


if __name__ == "__main__":
    main()

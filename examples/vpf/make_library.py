#!/usr/bin/env python3
"""Writes the sample library valley/topo into the current directory: four tiles of one degree,
crossed by two roads and a lake, as they are before their tiles have been joined."""
import struct
from pathlib import Path


def triplet(id):
    return bytes([0x40, id]) if id else bytes([0])


def field(kind, count, value):
    if kind == "T":
        return value.ljust(count).encode()
    if kind == "K":
        return triplet(value)
    if kind == "C":
        return struct.pack("<i", len(value)) + b"".join(struct.pack("<2f", *p) for p in value)
    return struct.pack({"I": "<i", "F": "<f"}[kind], value)


def write_table(path, description, columns, rows):
    """Numbers the rows in a first column ID. A table with a K or C column gets its index."""
    columns = [("ID", "I", 1)] + columns
    header = f"L;{description};-;" + "".join(
        f"{name}={kind},{count},{'P' if name == 'ID' else 'N'},{name.title()},-,-,-,:"
        for name, kind, count in columns) + ";"
    data = struct.pack("<i", len(header)) + header.encode()
    index = struct.pack("<2i", len(rows), len(data))
    for id, row in enumerate(rows, 1):
        packed = b"".join(field(*column[1:], value) for column, value in zip(columns, (id, *row)))
        index += struct.pack("<2i", len(data), len(packed))
        data += packed
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    if any(kind in "KC" for _, kind, _ in columns):
        path.with_name(path.name[:-1] + "x").write_bytes(index)


def write_edges(directory, rows):
    write_table(directory / "edg", "Edge primitives",
                [("START_NODE", "I", 1), ("END_NODE", "I", 1), ("RIGHT_FACE", "K", 1),
                 ("LEFT_FACE", "K", 1), ("RIGHT_EDGE", "K", 1), ("LEFT_EDGE", "K", 1),
                 ("COORDINATES", "C", "*")], rows)


def write_tile_reference(directory):
    """Faces 2 to 5 are the tiles. Edges 1 to 4 run from the middle to the south, east, north and
    west; edges 5 to 8 join their ends counterclockwise."""
    middle = (11, 51)
    ends = [(11, 50), (12, 51), (11, 52), (10, 51)]
    corners = [(12, 50), (12, 52), (10, 52), (10, 50)]
    spokes = [(1, 2 + i, 2 + (i - 1) % 4, 2 + i, 5 + (i - 1) % 4, 1 + (i + 1) % 4,
               [middle, ends[i]]) for i in range(4)]
    rim = [(2 + i, 2 + (i + 1) % 4, 1, 2 + i, 5 + (i + 1) % 4, 1 + i,
            [ends[i], corners[i], ends[(i + 1) % 4]]) for i in range(4)]
    write_edges(directory, spokes + rim)
    write_table(directory / "fac", "Face primitives", [("RING_PTR", "I", 1)],
                [(face,) for face in range(1, 6)])
    write_table(directory / "rng", "Rings", [("FACE_ID", "I", 1), ("START_EDGE", "I", 1)],
                [(1, 5)] + [(2 + i, 1 + i) for i in range(4)])
    write_table(directory / "tileref.aft", "Tiles", [("TILE_NAME", "T", 8), ("FAC_ID", "I", 1)],
                [("S\\E", 2), ("N\\E", 3), ("N\\W", 4), ("S\\W", 5)])


def lines(*edges):
    """Edges that meet no other edge of their tile."""
    return [(2 * i - 1, 2 * i, 1, 1, i, i, points) for i, points in enumerate(edges, 1)]


def main():
    library = Path("valley/topo")
    write_table(library / "cat", "Coverages",
                [("COVERAGE_NAME", "T", 8), ("DESCRIPTION", "T", 20), ("LEVEL", "I", 1)],
                [("roads", "Roads", 2), ("water", "Inland water", 3)])
    write_tile_reference(library / "tileref")
    # One road passes through the corner that all four tiles share, the other crosses a border.
    write_edges(library / "roads/s/w", lines([(10.25, 50.5), (11, 51)],
                                             [(10.25, 50.25), (11, 50.25)]))
    write_edges(library / "roads/s/e", lines([(11, 50.25), (11.5, 50.375), (11.75, 50.25)]))
    write_edges(library / "roads/n/e", lines([(11, 51), (11.5, 51.75)]))
    # The lake is face 2 in both northern tiles, each of which closes it along the border.
    south, north = (11, 51.25), (11, 51.75)
    write_edges(library / "water/n/w", [(1, 2, 1, 2, 2, 2, [south, north]),
                                        (2, 1, 1, 2, 1, 1, [north, (10.75, 51.5), south])])
    write_edges(library / "water/n/e", [(1, 2, 2, 1, 2, 2, [south, north]),
                                        (2, 1, 2, 1, 1, 1, [north, (11.25, 51.5), south])])


if __name__ == "__main__":
    main()

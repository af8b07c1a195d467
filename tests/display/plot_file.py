#!/usr/bin/python3
"""Reads plot files over their documented layout (docs/storage.md), apart from the library.

    plot_file.py dump FILE             the box, then one record a line: code x y value text
    plot_file.py clip FILE LINES BOX   compares the drawn pieces with GEOS's pieces of the
                                       polylines in LINES (one a line: x y x y ...) inside BOX
                                       (xmin,ymin,xmax,ymax); prints "same N" or the first difference
    plot_file.py count FILE LINES BOX  the draw records, and the segments GEOS finds visible
    plot_file.py write FILE SPEC       writes a plot file from the JSON SPEC: "box" (four reals),
                                       "records" ([code, x, y, value, text] each), "repeat" (a
                                       record and a count, after them), "after" (records
                                       behind the repeats), "cut" (bytes dropped)
"""
import json
import struct
import sys

SIGNATURE = b"ZPLOT001"
HEAD = 24
RECORD = 24


def read(path):
    data = open(path, "rb").read()
    if data[:8] != SIGNATURE:
        raise SystemExit("no signature")
    if (len(data) - HEAD) % RECORD:
        raise SystemExit("cut record")
    box = struct.unpack_from("<4f", data, 8)
    records = []
    for offset in range(HEAD, len(data), RECORD):
        code, x, y, value = struct.unpack_from("<iffi", data, offset)
        text = data[offset + 16:offset + 24].decode("latin-1")
        records.append((code, x, y, value, text))
    return box, records


def drawn_pieces(records):
    """The pen-down runs: a move (1) starts a run, draws (2) extend it."""
    pieces, run, at = [], None, None
    for code, x, y, _, _ in records:
        if code == 1:
            if run and len(run) > 1:
                pieces.append(run)
            run = [(x, y)]
        elif code == 2 and run is not None:
            run.append((x, y))
    if run and len(run) > 1:
        pieces.append(run)
    return pieces


def polylines(path):
    lines = []
    for line in open(path):
        values = [float(v) for v in line.split()]
        lines.append(list(zip(values[0::2], values[1::2])))
    return lines


def chained(runs):
    """Runs in order, each joined to the one before when it starts where that one ends."""
    chains = []
    for run in runs:
        if chains and abs(chains[-1][-1][0] - run[0][0]) < 1e-4 and abs(chains[-1][-1][1] - run[0][1]) < 1e-4:
            chains[-1].extend(run[1:])
        else:
            chains.append(list(run))
    return chains


def geos_pieces(lines, box):
    """GEOS's pieces of each polyline inside the box, in their order along it."""
    from shapely.geometry import LineString, box as make_box
    clip = make_box(*box)
    result = []
    for points in lines:
        piece = LineString(points).intersection(clip)
        parts = [piece] if piece.geom_type == "LineString" else [
            g for g in getattr(piece, "geoms", []) if g.geom_type == "LineString"]
        result.append(chained([list(p.coords) for p in parts if p.length > 0]))
    return result


def split_by_polyline(records, count):
    """The records between the pen-up moves that start each polyline's drawing: each polyline's
    records follow the marker records (code 0, value = its number) the driver writes."""
    groups = [[] for _ in range(count)]
    current = None
    for record in records:
        if record[0] == 0:
            current = record[3] - 1
        elif current is not None and record[0] in (1, 2):
            groups[current].append(record)
    return groups


def write(path, spec):
    out = bytearray(SIGNATURE) + struct.pack("<4f", *spec.get("box", [0, 0, 1, 1]))
    records = list(spec.get("records", []))
    for record, count in spec.get("repeat", []):
        records += [record] * count
    records += spec.get("after", [])
    for code, x, y, value, text in records:
        out += struct.pack("<iffi", code, x, y, value) + text.encode("latin-1").ljust(8)[:8]
    if spec.get("cut"):
        out = out[: -spec["cut"]]
    open(path, "wb").write(out)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "write":
        write(path, json.load(open(sys.argv[3])))
        return
    box, records = read(path)
    if mode == "dump":
        print("box %.6f %.6f %.6f %.6f" % box)
        for code, x, y, value, text in records:
            print("%d %.6f %.6f %d %s" % (code, x, y, value, text.rstrip() or "-"))
        return
    lines = polylines(sys.argv[3])
    clip = [float(v) for v in sys.argv[4].split(",")]
    if mode == "count":
        from shapely.geometry import LineString, box as make_box
        frame = make_box(*clip)
        visible = 0
        for points in lines:
            for a, b in zip(points, points[1:]):
                piece = LineString([a, b]).intersection(frame)
                if not piece.is_empty and piece.length > 0:
                    visible += 1
        print(sum(1 for r in records if r[0] == 2), visible)
        return
    expected = geos_pieces(lines, clip)
    groups = split_by_polyline(records, len(lines))
    for number, (want, got_records) in enumerate(zip(expected, groups), 1):
        from shapely.geometry import LineString
        got = chained(drawn_pieces(got_records))
        if len(got) != len(want):
            print("polyline %d: %d pieces, GEOS %d" % (number, len(got), len(want)))
            return
        for g, w in zip(got, want):
            if LineString(g).hausdorff_distance(LineString(w)) > 1e-4:
                print("polyline %d: piece %s, GEOS %s" % (number, g, w))
                return
    print("same", len(lines))


main()

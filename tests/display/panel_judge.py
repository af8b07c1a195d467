#!/usr/bin/python3
"""Judges the filled panels of a plot file (record 10 and the vertices of records 11 and 12) against a polygon with GEOS.

    panel_judge.py PLOT RINGS

RINGS holds the polygon, one ring a line (x y x y ...), the outer ring first. Each panel is read
as chained rings: its first point starts the first ring, a return to a ring's start closes it, and
a return to the first point leads to the next ring; rings count by the even-odd rule. Prints
"panels N most M area A expected E": the number of panels, the most vertices of one, the sum of
their areas and the area of the polygon.
"""
import struct
import sys

from shapely.geometry import Polygon

HEAD, RECORD = 24, 24


def panels(path):
    data = open(path, "rb").read()
    found, ring = [], None
    for offset in range(HEAD, len(data), RECORD):
        code, x, y, _ = struct.unpack_from("<iffi", data, offset)
        if code == 10:  # the pen and the outline switch
            ring = []
        elif code in (11, 12) and ring is not None:
            ring.append((x, y))
            if code == 12:
                found.append(ring)
                ring = None
    return found


def rings_of(points):
    """The rings of one chained panel."""
    first, rings, ring = points[0], [], [points[0]]
    for p in points[1:]:
        if not ring:
            if p != first:
                ring = [p]
            continue
        ring.append(p)
        if p == ring[0] and len(ring) > 1:
            rings.append(ring)
            ring = []
    if len(ring) > 2:
        rings.append(ring)
    return [r for r in rings if len(r) >= 4]


def even_odd_area(points):
    shape = None
    for ring in rings_of(points):
        piece = Polygon(ring).buffer(0)
        shape = piece if shape is None else shape.symmetric_difference(piece)
    return 0.0 if shape is None else shape.area


def main():
    found = panels(sys.argv[1])
    rings = []
    for line in open(sys.argv[2]):
        values = [float(v) for v in line.split()]
        rings.append(list(zip(values[0::2], values[1::2])))
    expected = Polygon(rings[0], rings[1:]).area
    area = sum(even_odd_area(p) for p in found)
    most = max((len(p) for p in found), default=0)
    print(f"panels {len(found)} most {most} area {area!r} expected {expected!r}")


main()

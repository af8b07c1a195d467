"""Random polygons with holes for the hatch lines, and GEOS's verdict on how they were hatched.

    hatch_judge.py make COUNT SEED      one polygon a line: "P n x y x y ...", its rings chained
                                        through the first point (outer clockwise, then each hole
                                        closed and followed by a return to the first point)
    hatch_judge.py judge POLYGONS DIR ANGLE STEP
                                        reads DIR/hatch<i>.plt for polygon i; prints one line
                                        "polygon i: fault" for every segment outside the polygon
                                        (beyond 1e-6) and every line whose segments do not sum to
                                        the line's intersection with it (within 1e-6), then
                                        "checked N lines"

A line that crosses the boundary twice within 0.0001 may lose or gain the stretch between: the two
cuts are taken for a vertex grazing the line and dropped. Such lines are held to 0.0002 instead.
"""
import math
import os
import random
import struct
import sys

from shapely.geometry import LineString, Polygon


def drawn_segments(path):
    """The pen-down segments of a plot file (docs/storage.md): a move (1) lifts the pen, a draw
    (2) draws from the point before."""
    data = open(path, "rb").read()
    segments, at = [], None
    for offset in range(24, len(data), 24):
        code, x, y, _ = struct.unpack_from("<iffi", data, offset)
        if code == 1:
            at = (x, y)
        elif code == 2 and at is not None:
            segments.append((at, (x, y)))
            at = (x, y)
    return segments


def make(count, seed):
    rng = random.Random(seed)
    made = 0
    while made < count:
        n = rng.randint(3, 30)
        angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
        outer = [(1 + rng.uniform(0.5, 0.9) * math.cos(a), 1 + rng.uniform(0.5, 0.9) * math.sin(a))
                 for a in angles][::-1]
        holes = []
        for hx, hy in [(-0.25, -0.2), (0.25, -0.2), (0, 0.25)][:rng.randint(0, 3)]:
            m = rng.randint(3, 7)
            ha = sorted(rng.uniform(0, 2 * math.pi) for _ in range(m))
            holes.append([(1 + hx + rng.uniform(0.05, 0.15) * math.cos(a),
                           1 + hy + rng.uniform(0.05, 0.15) * math.sin(a)) for a in ha])
        polygon = Polygon(outer, holes)
        if not polygon.is_valid:
            continue
        points = outer + [outer[0]]
        for hole in holes:
            points += hole + [hole[0], outer[0]]
        print("P %d %s" % (len(points), " ".join("%.6f %.6f" % p for p in points)))
        made += 1


def polygons_of(path):
    for line in open(path):
        words = line.split()
        # The polygon as the drawing has it: in single precision.
        values = [single(float(w)) for w in words[2:]]
        points = list(zip(values[0::2], values[1::2]))
        first = points[0]
        rings, ring = [], []
        for p in points:
            if ring and p == first and not rings:
                rings.append(ring)
                ring = []
            elif not rings:
                ring.append(p)
            elif p == first:
                continue
            elif ring and p == ring[0]:
                rings.append(ring)
                ring = []
            else:
                ring.append(p)
        yield Polygon(rings[0], rings[1:])


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def judge(polygons, directory, angle, step):
    # The angle and the step as the drawing takes them, in single precision.
    theta = single(single(angle) * single(0.017453292))
    s, c = math.sin(theta), math.cos(theta)
    step = single(step)
    lines = 0
    for i, polygon in enumerate(polygons_of(polygons)):
        sums = {}
        minx, miny, maxx, maxy = polygon.bounds
        reach = 10 * (maxx - minx + maxy - miny)
        lines_of = {}
        near = set()
        us = [-x * s + y * c for x, y in polygon.exterior.coords]
        for k in range(math.floor(min(us) / step) - 1, math.ceil(max(us) / step) + 2):
            u = k * step
            line = LineString([(-reach * c - u * s, -reach * s + u * c),
                               (reach * c - u * s, reach * s + u * c)])
            lines_of[k] = line
            crossings = line.intersection(polygon.boundary)
            along = sorted(p.x * c + p.y * s for p in getattr(crossings, "geoms", [crossings])
                           if p.geom_type == "Point")
            if any(b - a < 1.01e-4 for a, b in zip(along, along[1:])):
                near.add(k)
        tight, loose = polygon.buffer(1e-6), polygon.buffer(2e-4)
        for a, b in drawn_segments(os.path.join(directory, "hatch%d.plt" % i)):
            segment = LineString([a, b])
            k = round((-a[0] * s + a[1] * c) / step)
            if not (loose if k in near else tight).contains(segment):
                print("polygon %d: segment %s outside" % (i, segment.wkt))
            sums[k] = sums.get(k, 0) + segment.length
        for k, line in lines_of.items():
            expected = polygon.intersection(line).length
            if abs(sums.get(k, 0) - expected) > (2e-4 if k in near else 1e-6):
                print("polygon %d: line %d drawn %.9f of %.9f" % (i, k, sums.get(k, 0), expected))
            if expected > 0:
                lines += 1
    print("checked %d lines" % lines)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), int(sys.argv[3]))
    else:
        judge(sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5]))

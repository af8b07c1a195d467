"""GEOS's pieces of the gap fill's scan lines, against the pairs the fill built.

    gap_judge.py POLYGON WINDOW ANGLE YSEP YOFF LOW HIGH PAIRS
        POLYGON: rings, one a line "x y x y ...", the first the outer one; WINDOW: xmin,ymin,
        xmax,ymax of the map's window (the map at angle 0); the lines y'' = YOFF + k YSEP of the fill frame (turned by
        ANGLE degrees) from LOW to HIGH; PAIRS: the built pairs, one "y x" a line. Prints "same N"
        or the first difference (within 1e-6).
"""
import math
import sys

from shapely.geometry import LineString, Polygon, box


def magnified(v, k):
    """v moved by k units of its seventh significant digit, as the fill widens its window."""
    if v == 0:
        return v + k * 1e-6
    level = math.log10(abs(v))
    return v + k * 10.0 ** (math.trunc(level - 1 if level < 0 else level) - 6)


def rings(path):
    for line in open(path):
        values = [float(v) for v in line.split()]
        yield list(zip(values[0::2], values[1::2]))


def main():
    polygon_file, window, angle, ysep, yoff, low, high, pairs_file = sys.argv[1:]
    outer, *holes = list(rings(polygon_file))
    x0, y0, x1, y1 = [float(v) for v in window.split(",")]
    # The window of a map at angle 0, moved out as the fill moves it.
    grown = box(x0 + magnified(0, -1), y0 + magnified(0, -1), x0 + magnified(x1 - x0, 1),
                y0 + magnified(y1 - y0, 1))
    area = Polygon(outer, holes).intersection(grown)
    theta = float(angle) * 0.017453292
    s, c = math.sin(theta), math.cos(theta)
    ysep, yoff, low, high = float(ysep), float(yoff), float(low), float(high)
    expected = []
    k = math.floor((low - yoff) / ysep) - 1
    while yoff + k * ysep <= high + ysep:
        y2 = yoff + k * ysep
        k += 1
        if y2 < low or y2 > high:
            continue
        reach = 1000
        # The line y'' = y2, from x'' = -reach to reach, back in the map frame.
        line = LineString([(-reach * c - y2 * s, -reach * s + y2 * c),
                           (reach * c - y2 * s, reach * s + y2 * c)])
        pieces = area.intersection(line)
        for piece in getattr(pieces, "geoms", [pieces]):
            if piece.is_empty or piece.geom_type != "LineString":
                continue
            xs = sorted(s * y + c * x for x, y in piece.coords)
            expected += [(y2, xs[0]), (y2, xs[-1])]
    expected.sort()
    got = [tuple(float(v) for v in line.split()) for line in open(pairs_file) if line.strip()]
    if len(got) != len(expected):
        print("count %d of %d" % (len(got), len(expected)))
        return
    for i, (a, b) in enumerate(zip(got, expected)):
        if abs(a[0] - b[0]) > 1e-6 or abs(a[1] - b[1]) > 1e-6:
            print("pair %d: %r of %r" % (i, a, b))
            return
    print("same %d" % len(got))


main()

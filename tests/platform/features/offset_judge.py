#!/usr/bin/python3
"""Judges offset lines apart from the library, with GEOS through shapely.

    offset_judge.py FILE    FILE holds cases of three lines each: "d x y x y ..." (the line),
                            "x y ..." (its offset), "x y ..." (the point of each vertex)
Prints "ok N" or the first case that fails and why: a segment nearer the line than |d|, one on the
other side, or a vertex whose point lies farther than 2|d| from it.
"""
import sys

from shapely.geometry import LineString, Point


def pairs(values):
    return list(zip(values[0::2], values[1::2]))


def judge(d, line, offset, mapped):
    base = LineString(line)
    # The side of the sign: shapely's single-sided buffer lies left for a positive distance.
    side = base.buffer(1.5 * d, single_sided=True).buffer(1e-9 * abs(d))
    for a, b in zip(offset, offset[1:]):
        segment = LineString([a, b])
        if segment.length == 0:
            continue
        if segment.distance(base) < abs(d) * (1 - 1e-9):
            return f"segment {a}-{b} at {segment.distance(base)} from the line"
        if not side.contains(segment.interpolate(0.5, normalized=True)):
            return f"segment {a}-{b} on the wrong side"
    for vertex, point in zip(line, mapped):
        if Point(vertex).distance(Point(point)) > 2 * abs(d) * (1 + 1e-9):
            return f"vertex {vertex} went to {point}"
    return None


def main():
    lines = open(sys.argv[1]).read().splitlines()
    cases = 0
    for i in range(0, len(lines), 3):
        first = [float(v) for v in lines[i].split()]
        d, line = first[0], pairs(first[1:])
        offset = pairs([float(v) for v in lines[i + 1].split()])
        mapped = pairs([float(v) for v in lines[i + 2].split()])
        why = judge(d, line, offset, mapped)
        if why:
            print(f"case {i // 3}: {why}")
            return
        cases += 1
    print(f"ok {cases}")


if __name__ == "__main__":
    main()

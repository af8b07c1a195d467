#!/usr/bin/python3
"""Reads boxes, one "x1 y1 x2 y2" a line, and prints the deepest overlap of any two of them (the
smaller side of the largest intersection, 0 when none meet) and the number of boxes."""
import sys
import warnings

from shapely.geometry import box
from shapely.strtree import STRtree


def main(path):
    with open(path, encoding="ascii") as lines:
        boxes = [box(*map(float, line.split())) for line in lines if line.strip()]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        tree = STRtree(boxes)
    deepest = 0.0
    for i, b in enumerate(boxes):
        for hit in tree.query(b):
            # Shapely 1 answers the geometries, Shapely 2 their indexes.
            other = hit if hasattr(hit, "bounds") else boxes[int(hit)]
            if other is b or (not hasattr(hit, "bounds") and int(hit) == i):
                continue
            meet = b.intersection(other)
            if meet.is_empty or meet.area == 0:
                continue
            x1, y1, x2, y2 = meet.bounds
            deepest = max(deepest, min(x2 - x1, y2 - y1))
    print(f"{deepest:.6f} {len(boxes)}")


if __name__ == "__main__":
    main(sys.argv[1])

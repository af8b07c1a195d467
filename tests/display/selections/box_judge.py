"""Which lines of a MOSS file meet each box of a list, worked out from the file alone.

Arguments: the MOSS file, a file of boxes (one "xmin ymin xmax ymax" a line). For each box one line
of the numbers (from 1, in file order) of the features that meet it, then a line of those wholly
inside it, "-" for none. A feature is a header of id, blanks, name and point count, then one
"x y" line per point in 11-column fields.
"""
import sys


def features(path):
    lines = open(path).read().splitlines()
    found, at = [], 0
    while at < len(lines):
        count = int(lines[at][45:55])
        points = [(float(l[:11]), float(l[11:22])) for l in lines[at + 1:at + 1 + count]]
        found.append(points)
        at += 1 + count
    return found


def inside(p, box):
    return box[0] <= p[0] <= box[2] and box[1] <= p[1] <= box[3]


def segment_meets(a, b, box):
    """Clips the closed segment against the closed box (parametric, exact enough here)."""
    t0, t1 = 0.0, 1.0
    dx, dy = b[0] - a[0], b[1] - a[1]
    for p, q in ((-dx, a[0] - box[0]), (dx, box[2] - a[0]), (-dy, a[1] - box[1]), (dy, box[3] - a[1])):
        if p == 0:
            if q < 0:
                return False
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return False
    return True


def main():
    lines = features(sys.argv[1])
    for text in open(sys.argv[2]).read().splitlines():
        box = [float(v) for v in text.split()]
        meets = [n + 1 for n, pts in enumerate(lines)
                 if any(segment_meets(pts[i], pts[i + 1], box) for i in range(len(pts) - 1))]
        within = [n + 1 for n, pts in enumerate(lines) if all(inside(p, box) for p in pts)]
        print(" ".join(map(str, meets)) or "-")
        print(" ".join(map(str, within)) or "-")


main()

#!/usr/bin/env python3
"""Writes the calls that build TINs point by point, and judges the TINs saved from them, from the
file layouts alone.

    surfaces.py calls KIND DIRECTORY     the driver's calls, ending in a save into DIRECTORY
    surfaces.py check KIND DIRECTORY     judges the saved TIN; one line per finding, "ok" lines
                                         for what holds, status 1 when anything fails

KIND is random (2000 points, judged against qdelaunay), grid (20 by 20, empty circles),
collinear (50 points on a line after a seed off it), plane (the breaklines' points on a
plane, without lines), breaklines and breaklines_hard (two lines
over a grid), or bench N (N random points, for the speed job).
"""
import os
import random
import struct
import subprocess
import sys


def random_points(n, seed=29):
    rng = random.Random(seed)
    return [(round(rng.uniform(0, 1000), 3), round(rng.uniform(0, 1000), 3), 0.0) for _ in range(n)]


def grid_points():
    """Three corners first, as the seed, then every node row by row."""
    corners = [(0, 0, 0.0), (0, 190, 0.0), (190, 0, 0.0)]
    return corners + [(10 * c, 10 * r, 0.0) for r in range(20) for c in range(20)]


def collinear_points():
    return [(-20, 30, 0.0), (40, -25, 0.0), (5, 90, 0.0)] + [(2 * i, 3 * i, 0.0) for i in range(50)]


def breakline_points(height=lambda x, y: float(x + 2 * y)):
    corners = [(0, 0), (0, 100), (100, 100), (100, 0)]
    grid = [(15 + 10 * c, 15 + 10 * r) for r in range(8) for c in range(8)]
    return [(x, y, height(x, y)) for x, y in corners + grid]


LINES = [((12, 41, 94), (88, 59, 206), 127), ((47, 12, 71), (53, 88, 229), 1)]


def clockwise(p, q, r):
    return (r[0] - p[0]) * (q[1] - p[1]) - (q[0] - p[0]) * (r[1] - p[1]) > 0


def seed_calls(points):
    """A scratch TIN holding the first three points as one clockwise triangle."""
    a, b, c = points[:3]
    if not clockwise(a, b, c):
        b, c = c, b
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    zs = [p[2] for p in points]
    calls = ["new scratch"]
    for n, (x, y, z) in enumerate((a, b, c), 1):
        calls += [f"TINPXY {n} {x} {y}", f"TINPZ {n} {z}"]
    calls += ["TINPTN 1 1 2 3", "TINPTE 1 0 0 0", "TINSET 3 3", "TINSET 4 1",
              f"TINSET 6 {min(xs)} {min(ys)} {max(xs)} {max(ys)}",
              f"TINSET 9 {min(zs)}", f"TINSET 10 {max(zs)}"]
    return calls, (a, b, c)


def build_calls(kind, directory, count=None):
    points = {"random": lambda: random_points(2000), "grid": grid_points,
              "collinear": collinear_points, "breaklines": breakline_points,
              "breaklines_hard": breakline_points,
              "plane": lambda: breakline_points(lambda x, y: 0.5 * x + 0.25 * y + 10),
              "bench": lambda: random_points(count)}[kind]()
    calls, seeded = seed_calls(points)
    if kind == "bench":
        calls.append(f"battery {max(count // 16, 1)}")
    rest = points[3:] if kind != "grid" else [p for p in points if p not in seeded]
    calls += [f"TINADP {x} {y} {z}" for x, y, z in rest]
    if kind.startswith("breaklines"):
        if kind == "breaklines_hard":
            calls.append("TINHBL")
        for (p, q, line_kind) in LINES:
            calls.append("TINALN {} {} {} {} {} {} {} 0".format(*p, *q, line_kind))
    calls.append(f"save {directory}")
    return calls


def read_tin(directory):
    def records(name, fmt):
        with open(os.path.join(directory, name), "rb") as f:
            data = f.read()
        size = struct.calcsize(fmt)
        return [struct.unpack(fmt, data[i:i + size]) for i in range(0, len(data), size)]
    header = open(os.path.join(directory, "tdenv.adf"), "rb").read()
    nodes, triangles = struct.unpack(">2i", header[:8])
    xy = records("tnxy.adf", ">2d")
    z = [v[0] for v in records("tnz.adf", ">f")]
    tri = records("tnod.adf", ">3i")
    edges = records("tedg.adf", ">3i")
    assert len(xy) == nodes and len(tri) == triangles == len(edges), "counts differ from files"
    return xy, z, tri, edges


def decode(stored):
    """(triangle, edge, kind) of a stored edge value; triangle 0 for none."""
    if stored >= 0:
        code, kind = stored, 1
    elif stored >= -0x3FFFFFFE:
        code, kind = -stored, 3
    elif stored == -0x3FFFFFFF or stored <= -0x7FFFFFFF:
        return 0, 0, 1
    else:
        code = -stored - 0x40000000
        kind = 4 if code else 1
    if code <= 0:
        return 0, 0, 1
    t = (code + 2) // 3
    return t, code - 3 * t + 3, kind


def sides(nodes):
    """Edge k (1..3) runs from node k - 1 to node k."""
    a, b, c = nodes
    return {1: (c, a), 2: (a, b), 3: (b, c)}


def check_structure(xy, tri, edges, report):
    report("clockwise", all(clockwise(xy[a - 1], xy[b - 1], xy[c - 1]) for a, b, c in tri))
    symmetric = True
    for t, (nodes, stored) in enumerate(zip(tri, edges), 1):
        for k in (1, 2, 3):
            u, j, kind = decode(stored[k - 1])
            if u == 0:
                continue
            back = decode(edges[u - 1][j - 1])
            p, q = sides(nodes)[k]
            symmetric &= back == (t, k, kind) and sides(tri[u - 1])[j] == (q, p)
    report("symmetric", symmetric)


def in_circle(a, b, c, d):
    """Positive when d lies strictly inside the circle through the clockwise a, b, c."""
    rows = [(p[0] - d[0], p[1] - d[1]) for p in (a, b, c)]
    m = [(x, y, x * x + y * y) for x, y in rows]
    det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
           - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
           + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    return det < 0


def check_empty_circles(xy, tri, report):
    from fractions import Fraction
    exact = [(Fraction(x), Fraction(y)) for x, y in xy]
    empty = True
    for a, b, c in tri:
        near = [exact[a - 1], exact[b - 1], exact[c - 1]]
        for n, d in enumerate(exact, 1):
            if n not in (a, b, c) and in_circle(*near, d):
                empty = False
    report("empty circles", empty)


def check_qdelaunay(xy, tri, report):
    text = f"2\n{len(xy)}\n" + "".join(f"{x!r} {y!r}\n" for x, y in xy)
    out = subprocess.run(["qdelaunay", "Qt", "i"], input=text, capture_output=True, text=True,
                         check=True).stdout.split("\n")
    judged = {tuple(sorted(int(v) + 1 for v in line.split())) for line in out[1:] if line.strip()}
    report("same as qdelaunay", judged == {tuple(sorted(t)) for t in tri})


def cross(o, p, q):
    return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0])


def check_lines(xy, z, tri, edges, hard_mode, report):
    node_at = {}
    for n, (x, y) in enumerate(xy, 1):
        node_at.setdefault((x, y), n)
    crossing = [n for n, (x, y) in enumerate(xy, 1) if abs(x - 50) < 1e-9 and abs(y - 50) < 1e-9]
    report("a node at (50, 50) with z 150", len(crossing) == 1 and abs(z[crossing[0] - 1] - 150) < 1e-3)
    if hard_mode:
        report("73 nodes", len(xy) == 73)
    for (p, q, line_kind) in LINES:
        p, q = p[:2], q[:2]
        on = []  # the edges lying on the segment, with both stored values
        crossed = False
        for t, (nodes, stored) in enumerate(zip(tri, edges), 1):
            for k in (1, 2, 3):
                a, b = sides(nodes)[k]
                pa, pb = xy[a - 1], xy[b - 1]
                da, db = cross(p, q, pa), cross(p, q, pb)
                length = ((q[0] - p[0]) ** 2 + (q[1] - p[1]) ** 2) ** 0.5
                if abs(da) / length < 1e-6 and abs(db) / length < 1e-6:
                    along = [((v[0] - p[0]) * (q[0] - p[0]) + (v[1] - p[1]) * (q[1] - p[1])) / length ** 2
                             for v in (pa, pb)]
                    if min(along) > -1e-9 and max(along) < 1 + 1e-9:
                        on.append((t, k, stored[k - 1], tuple(sorted((a, b)))))
                    continue
                # A proper crossing, not an edge that only touches the segment at a node on it.
                span = ((pb[0] - pa[0]) ** 2 + (pb[1] - pa[1]) ** 2) ** 0.5
                dp, dq = cross(pa, pb, p) / span, cross(pa, pb, q) / span
                if min(abs(da), abs(db)) / length > 1e-6 and da * db < 0 and \
                        min(abs(dp), abs(dq)) > 1e-6 and dp * dq < 0:
                    crossed = True
        want = 3 if line_kind == 127 else 4
        kinds = all(decode(s)[2] == want and (s > -0x40000000 if want == 3 else s < -0x40000000)
                    for _, _, s, _ in on)
        links = {}
        for _, _, _, (a, b) in on:
            links.setdefault(a, set()).add(b)
            links.setdefault(b, set()).add(a)
        ends = [node_at.get(p), node_at.get(q)]
        chain = bool(on) and all(len(v) in (1, 2) for v in links.values()) and \
            sorted(n for n, v in links.items() if len(v) == 1) == sorted(ends)
        report(f"line {line_kind} is one chain of edges", chain)
        report(f"line {line_kind} edges are of kind {want} on both sides", kinds)
        report(f"no edge crosses line {line_kind}", not crossed)
        if hard_mode:
            report(f"line {line_kind} has two edges", len({e for *_, e in on}) == 2)


def check(kind, directory):
    failures = []

    def report(what, holds):
        print(("ok " if holds else "FAILED ") + what)
        if not holds:
            failures.append(what)

    xy, z, tri, edges = read_tin(directory)
    print(f"triangles {len(tri)}")
    check_structure(xy, tri, edges, report)
    if kind == "random":
        check_qdelaunay(xy, tri, report)
    elif kind in ("grid", "collinear"):
        check_empty_circles(xy, tri, report)
    else:
        check_lines(xy, z, tri, edges, kind == "breaklines_hard", report)
    return 1 if failures else 0


def main():
    what, kind, directory = sys.argv[1:4]
    if what == "calls":
        count = int(sys.argv[4]) if len(sys.argv) > 4 else None
        print("\n".join(build_calls(kind, directory, count)))
        return 0
    return check(kind, directory)


if __name__ == "__main__":
    sys.exit(main())

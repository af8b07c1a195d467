"""Random simple polygons on a small integer grid and where random grid points lie against them,
decided exactly by the winding number. Prints per polygon "P n x y x y ..." (not closed), then per
point "Q x y code": 1 inside, 2 outside, 3 a vertex, 4 on an edge."""
import math
import random
import sys


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def on_segment(p, a, b):
    return (cross(a, b, p) == 0 and min(a[0], b[0]) <= p[0] <= max(a[0], b[0])
            and min(a[1], b[1]) <= p[1] <= max(a[1], b[1]))


def segments_meet(a, b, c, d):
    d1, d2, d3, d4 = cross(c, d, a), cross(c, d, b), cross(a, b, c), cross(a, b, d)
    if ((d1 > 0) != (d2 > 0)) and ((d3 > 0) != (d4 > 0)) and 0 not in (d1, d2, d3, d4):
        return True
    return (on_segment(a, c, d) or on_segment(b, c, d) or on_segment(c, a, b)
            or on_segment(d, a, b))


def simple(ring):
    n = len(ring)
    for i in range(n):
        for j in range(i + 1, n):
            if j == i + 1 or (i == 0 and j == n - 1):
                continue
            if segments_meet(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n]):
                return False
    return n >= 3


def winding(p, ring):
    w = 0
    n = len(ring)
    for i in range(n):
        a, b = ring[i], ring[(i + 1) % n]
        if a[1] <= p[1] < b[1] and cross(a, b, p) > 0:
            w += 1
        elif b[1] <= p[1] < a[1] and cross(a, b, p) < 0:
            w -= 1
    return w


def place(p, ring):
    if p in ring:
        return 3
    n = len(ring)
    if any(on_segment(p, ring[i], ring[(i + 1) % n]) for i in range(n)):
        return 4
    return 1 if winding(p, ring) != 0 else 2


polygons, points, seed = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
made = 0
while made < polygons:
    n = rng.randint(3, 14)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    ring = []
    for a in angles:
        r = rng.uniform(2, 10)
        q = (round(r * math.cos(a)), round(r * math.sin(a)))
        if not ring or q != ring[-1]:
            ring.append(q)
    if len(ring) > 1 and ring[0] == ring[-1]:
        ring.pop()
    if rng.random() < 0.5:
        ring.reverse()
    if not simple(ring):
        continue
    made += 1
    print("P", len(ring), " ".join(f"{x} {y}" for x, y in ring))
    for _ in range(points):
        p = (rng.randint(-8, 8), rng.randint(-8, 8))
        print("Q", p[0], p[1], place(p, ring))

"""Random polygons with holes and what GEOS makes of them. Prints, for each polygon, its rings
(outer clockwise, holes counterclockwise, y up; each closed) as "R n x y x y ...", then
"A area left right": its area and the areas of its intersections with the left and right halves
of its extent widened by 0.0012781 of its width and height on every side."""
import math
import random
import sys

from shapely.geometry import Polygon, box
from shapely.geometry.polygon import orient

count, seed = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
made = 0
while made < count:
    cx, cy = rng.randint(20000, 30000), rng.randint(20000, 30000)
    n = rng.randint(3, 40)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    outer = [(cx + round(rng.uniform(3000, 5000) * math.cos(a)),
              cy + round(rng.uniform(3000, 5000) * math.sin(a))) for a in angles]
    outer = outer[::-1]  # clockwise
    holes = []
    for hx, hy in [(-1200, -1200), (1200, -1200), (0, 1200), (-1200, 1200)][:rng.randint(0, 4)]:
        m = rng.randint(3, 8)
        ha = sorted(rng.uniform(0, 2 * math.pi) for _ in range(m))
        holes.append([(cx + hx + round(rng.uniform(200, 900) * math.cos(a)),
                       cy + hy + round(rng.uniform(200, 900) * math.sin(a))) for a in ha])
    polygon = Polygon(outer, holes)
    if not polygon.is_valid:
        continue
    # Exterior clockwise, holes counterclockwise, whatever order the angles gave.
    polygon = orient(polygon, sign=-1.0)
    made += 1
    outer = [tuple(map(int, p)) for p in polygon.exterior.coords[:-1]]
    holes = [[tuple(map(int, p)) for p in h.coords[:-1]] for h in polygon.interiors]
    xs = [p[0] for p in outer]
    ys = [p[1] for p in outer]
    dx, dy = 0.0012781 * (max(xs) - min(xs)), 0.0012781 * (max(ys) - min(ys))
    x0, x1, y0, y1 = min(xs) - dx, max(xs) + dx, min(ys) - dy, max(ys) + dy
    mid = (x0 + x1) / 2
    for ring in [outer] + holes:
        closed = ring + [ring[0]]
        print("R", len(closed), *[v for p in closed for v in p])
    print("A", polygon.area, polygon.intersection(box(x0, y0, mid, y1)).area,
          polygon.intersection(box(mid, y0, x1, y1)).area)

"""Judges spatial relations by shapely: relation_judge.py PAIRS, where PAIRS holds one JSON list
per line, [relation, answer, S, F], each shape {"kind": "point" | "line" | "polygon",
"rings": [[[x, y], ...], ...]}. Prints the pairs that shapely answers otherwise and exits 1.
"""
import json
import sys

from shapely.geometry import LineString, Point, Polygon


def geometry(shape):
    rings = shape['rings']
    if shape['kind'] == 'point':
        return Point(rings[0][0])
    if shape['kind'] == 'line':
        return LineString(rings[0])
    return Polygon(rings[0], rings[1:])


def expected(relation, s, f):
    if relation == 13:
        return f.contains(Point(s.coords[0] if s.geom_type != 'Polygon' else s.exterior.coords[0]))
    if relation == 7:
        return s.intersects(f)
    if relation == 3:
        return s.crosses(f)
    raise ValueError(relation)


wrong = []
count = 0
for line in open(sys.argv[1]):
    relation, answer, s, f = json.loads(line)
    count += 1
    s_geometry, f_geometry = geometry(s), geometry(f)
    if not s_geometry.is_valid or not f_geometry.is_valid:
        print('invalid:', json.dumps((s, f)))
        sys.exit(2)
    if int(expected(relation, s_geometry, f_geometry)) != answer:
        wrong.append((relation, answer, s, f))
for w in wrong[:5]:
    print(json.dumps(w))
print(f'{count} pairs, {len(wrong)} differ')
sys.exit(1 if wrong or count == 0 else 0)

"""Reads and writes shapefiles from the format's public description, for tests to judge the
library by a reader and writer of their own.

    shapefile.py write SPEC.json   writes the shapefile that the JSON describes (see `write`)
    shapefile.py read BASE          prints the JSON of what BASE.shp, .shx and .dbf hold

A shape is {"parts": [[[x, y], ...], ...]} for arcs and polygons, {"points": [[x, y], ...]} for
points and multipoints, or null. Fields are [name, type, width, decimals].
"""
import json
import struct
import sys


def _box(points):
    xs = [p[0] for p in points] or [0.0]
    ys = [p[1] for p in points] or [0.0]
    return min(xs), min(ys), max(xs), max(ys)


def _content(shape_type, shape):
    if shape is None:
        return struct.pack('<i', 0)
    if shape_type == 1:
        (x, y), = shape['points']
        return struct.pack('<i2d', 1, x, y)
    if shape_type == 8:
        pts = shape['points']
        out = struct.pack('<i4di', 8, *_box(pts), len(pts))
        return out + b''.join(struct.pack('<2d', *p) for p in pts)
    parts = shape['parts']
    pts = [p for part in parts for p in part]
    starts, n = [], 0
    for part in parts:
        starts.append(n)
        n += len(part)
    out = struct.pack('<i4d2i', shape_type, *_box(pts), len(parts), len(pts))
    out += b''.join(struct.pack('<i', s) for s in starts)
    return out + b''.join(struct.pack('<2d', *p) for p in pts)


def _header(shape_type, words, box):
    return struct.pack('>7i', 9994, 0, 0, 0, 0, 0, words) + struct.pack('<2i8d', 1000, shape_type,
                                                                          *box, 0, 0, 0, 0)


def _field_text(field, value):
    name, kind, width, decimals = field
    if value is None:
        text = ''
    elif kind in 'NF':
        text = f'{value:.{decimals}f}' if isinstance(value, float) else str(value)
    elif kind == 'L':
        text = value if isinstance(value, str) else 'T' if value else 'F'
    else:
        text = str(value)
    text = text.rjust(width) if kind in 'NF' else text.ljust(width)
    return text[:width].encode('latin-1')


def write(spec):
    """spec: base, type, shapes, fields, rows (one list of values per shape)."""
    base, shape_type = spec['base'], spec['type']
    records, index, offset = b'', b'', 50
    all_points = []
    for number, shape in enumerate(spec['shapes'], 1):
        content = _content(shape_type, shape)
        records += struct.pack('>2i', number, len(content) // 2) + content
        index += struct.pack('>2i', offset, len(content) // 2)
        offset += 4 + len(content) // 2
        if shape is not None:
            all_points += shape.get('points') or [p for part in shape['parts'] for p in part]
    box = _box(all_points)
    with open(base + '.shp', 'wb') as f:
        f.write(_header(shape_type, 50 + len(records) // 2, box) + records)
    with open(base + '.shx', 'wb') as f:
        f.write(_header(shape_type, 50 + len(index) // 2, box) + index)
    fields = spec.get('fields')
    if fields is None:
        return
    row_length = 1 + sum(f[2] for f in fields)
    header = struct.pack('<B3BIHH20x', 3, 99, 1, 1, len(spec['rows']), 32 * len(fields) + 33,
                         row_length)
    for name, kind, width, decimals in fields:
        header += struct.pack('<11sc4xBB14x', name.encode(), kind.encode(), width, decimals)
    body = b''.join(b' ' + b''.join(_field_text(f, v) for f, v in zip(fields, row))
                    for row in spec['rows'])
    with open(base + '.dbf', 'wb') as f:
        f.write(header + b'\r' + body + b'\x1a')


def _read_shape(content):
    shape_type, = struct.unpack_from('<i', content)
    if shape_type == 0:
        return None
    if shape_type == 1:
        return {'points': [list(struct.unpack_from('<2d', content, 4))]}
    box = list(struct.unpack_from('<4d', content, 4))
    if shape_type == 8:
        n, = struct.unpack_from('<i', content, 36)
        pts = [list(struct.unpack_from('<2d', content, 40 + 16 * i)) for i in range(n)]
        return {'box': box, 'points': pts}
    nparts, npoints = struct.unpack_from('<2i', content, 36)
    starts = list(struct.unpack_from(f'<{nparts}i', content, 44))
    at = 44 + 4 * nparts
    pts = [list(struct.unpack_from('<2d', content, at + 16 * i)) for i in range(npoints)]
    bounds = starts + [npoints]
    parts = [pts[bounds[i]:bounds[i + 1]] for i in range(nparts)]
    areas = [sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(part, part[1:])) / 2 for part in parts]
    return {'box': box, 'starts': starts, 'parts': parts, 'signed_areas': areas}


def _read_header(data):
    code, words = struct.unpack_from('>i20xi', data)
    version, shape_type = struct.unpack_from('<2i', data, 28)
    return {'code': code, 'words': words, 'version': version, 'type': shape_type,
            'box': list(struct.unpack_from('<4d', data, 36)), 'bytes': len(data)}


def read(base):
    shp = open(base + '.shp', 'rb').read()
    shx = open(base + '.shx', 'rb').read()
    out = {'shp': _read_header(shp), 'shx': _read_header(shx), 'index': [], 'records': []}
    for at in range(100, len(shx), 8):
        offset, words = struct.unpack_from('>2i', shx, at)
        number, length = struct.unpack_from('>2i', shp, offset * 2)
        out['index'].append([offset, words])
        record = {'number': number, 'words': length,
                  'shape': _read_shape(shp[offset * 2 + 8:offset * 2 + 8 + length * 2])}
        out['records'].append(record)
    try:
        dbf = open(base + '.dbf', 'rb').read()
    except FileNotFoundError:
        return out
    rows, header_length, row_length = struct.unpack_from('<IHH', dbf, 4)
    fields = []
    for at in range(32, header_length - 1, 32):
        name, kind, width, decimals = struct.unpack_from('<11sc4xBB', dbf, at)
        fields.append([name.split(b'\0')[0].decode(), kind.decode(), width, decimals])
    table_rows = []
    for r in range(rows):
        row = dbf[header_length + r * row_length:header_length + (r + 1) * row_length]
        values, at = [], 1
        for _, _, width, _ in fields:
            values.append(row[at:at + width].decode('latin-1'))
            at += width
        table_rows.append(values)
    out['dbf'] = {'rows': rows, 'header_length': header_length, 'row_length': row_length,
                  'fields': fields, 'values': table_rows, 'bytes': len(dbf),
                  'last': dbf[-1]}
    return out


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(json.load(open(sys.argv[2])))
    else:
        print(json.dumps(read(sys.argv[2])))

"""Judges the library scans and the cross-tile index by walking the fixture's own files.

The driver builds the fixture and prints what the routines answer; this script reads the
workspaces' tables, the tiling index file and the keyed index file from their documented layouts
and works the same lists out apart from the code.
"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

DRIVER = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def tables(dabl):
    """Table name -> (number, external) from zor.dir."""
    data = open(os.path.join(dabl, "zor.dir"), "rb").read()
    found = {}
    for at in range(0, len(data), 380):
        entry = data[at:at + 380]
        if struct.unpack(">h", entry[62:64])[0] == 1:
            continue
        found[entry[0:32].decode().strip()] = (entry[35:39].decode(), entry[78:80] == b"XX")
    return found


def items(dabl, number):
    data = open(os.path.join(dabl, f"zor{number}.nit"), "rb").read()
    out = []
    for at in range(0, len(data), 144):
        entry = data[at:at + 144]
        kind, position, width = struct.unpack(">hhh", entry[32:38])
        place = struct.unpack(">h", entry[54:56])[0]
        out.append((entry[0:16].decode().strip(), kind, position, width, place))
    return out


def rows(dabl, name):
    """The records of a table as dictionaries of item values, from 1."""
    number, external = tables(dabl)[name]
    defined = items(dabl, number)
    path = os.path.join(dabl, f"zor{number}.dat")
    if external:
        path = os.path.normpath(os.path.join(dabl, open(path, "rb").read().decode().strip()))
    data = open(path, "rb").read()
    length = sum(width for _, _, _, width, place in defined if place != -1)
    records = []
    for at in range(0, len(data), length):
        row = data[at:at + length]
        values = {}
        for item, kind, position, width, _ in defined:
            field = row[position - 1:position - 1 + width]
            if kind == 5:
                values[item] = int.from_bytes(field, "little", signed=True)
            elif kind == 2:
                values[item] = field.decode().rstrip()
            elif kind in (3, 4):
                values[item] = float(field.decode().strip() or 0)
        records.append(values)
    return records


def read_vfile(path):
    data = open(path, "rb").read()
    header = data[8:48]
    records, at = {}, 48
    while at < len(data):
        number, length = struct.unpack(">ii", data[at:at + 8])
        at += 8
        records[number] = data[at:at + max(length, 0)]
        at += max(length, 0)
    return header, records


def keyed_entries(path):
    data = open(path, "rb").read()
    assert data[:8] == b"ZORKEYS1"
    kind, width, count = struct.unpack(">iii", data[8:20])
    size = width + 4
    out = []
    for n in range(count):
        entry = data[20 + n * size:20 + (n + 1) * size]
        key = entry[:width].decode() if kind == 1 else struct.unpack(">d", entry[:8])[0]
        out.append((key, struct.unpack(">i", entry[width:])[0]))
    return out


def regular_boxes(extent, level):
    """Tile boxes of a regular scheme by the documented rules (the judge of the tilings)."""
    xmin, ymin, xmax, ymax = extent
    major = 1 if ymax - ymin > xmax - xmin else 0
    cells = [0, 0]
    cells[major], cells[1 - major] = 2 ** ((level + 1) // 2), 2 ** (level // 2)
    sizes = [(xmax - xmin) / cells[0], (ymax - ymin) / cells[1]]
    boxes = []
    for node in range(2 ** level, 2 ** (level + 1)):
        index = [0, 0]
        for step, position in enumerate(range(level - 1, -1, -1)):
            axis = major if step % 2 == 0 else 1 - major
            index[axis] = index[axis] * 2 + (node >> position & 1)
        hi = [(xmax, ymax)[a] - index[a] * sizes[a] for a in (0, 1)]
        lo = [(xmin, ymin)[a] if index[a] + 1 == cells[a] else (xmax, ymax)[a] - (index[a] + 1) * sizes[a]
              for a in (0, 1)]
        boxes.append((lo[0], lo[1], hi[0], hi[1]))
    return boxes


def meets(a, b):
    return not (b[0] > a[2] or b[2] < a[0] or b[1] > a[3] or b[3] < a[1])


def inside(inner, outer):
    return all(inner[i] >= outer[i] for i in (0, 1)) and all(inner[i] <= outer[i] for i in (2, 3))


work = tempfile.mkdtemp(prefix="library-judge-")
here = os.path.join(work, "My Maps")
os.makedirs(here)
done = subprocess.run([DRIVER], cwd=here, capture_output=True, text=True, timeout=240)
if done.returncode != 0:
    raise SystemExit(f"driver failed: {done.stdout} {done.stderr}")
lines = done.stdout.splitlines()
_, towns, plain = lines[0].split("\t")

# The tiled scan: tiles from tiles.ts, the layer's coverage from "layers", the box pre-selection
# from the tile boxes.
coverage = {r["NAME"]: r["COVERAGE"] for r in rows(os.path.join(towns, "database", "dabl"), "LAYERS")}
header, records = read_vfile(os.path.join(towns, "tiles.ts"))
extent, level = struct.unpack(">4d", header[:32]), struct.unpack(">i", header[32:36])[0]
boxes = regular_boxes(extent, level)
box = (90, 10, 110, 40)
alone = [t for t, b in enumerate(boxes, 1) if inside(box, b)]
expected = []
for tile in range(1, len(records) - 1):
    location = records[tile + 2].decode().rstrip()
    directory = location if "/" in location else os.path.join(towns, location)
    chosen = tile in alone if alone else meets(boxes[tile - 1], box)
    expected.append(f"towns.parcels {os.path.join(directory, coverage['PARCELS'])} {int(chosen)}")
got = [line for line in lines if line.startswith("towns.parcels ")]
check(len(expected) == 4 and got == expected, f"tiled scan\n{got}\n{expected}")

# The plain scan: INDEX records from 2 on, the layer marked present and a location given.
index = rows(os.path.join(plain, "database", "dabl"), "INDEX.PAT")
expected = [f"plain.wells {os.path.join(plain, r['LOCATION'], 'wells')} 1"
            for r in index[1:] if r["WELLS"] == "P" and r["LOCATION"]]
got = [line for line in lines if line.startswith("plain.wells ")]
check(len(expected) == 3 and got == expected, f"plain scan\n{got}\n{expected}")

# The cross-tile index: keys to INDEX records, which the channel gives as their INDEX-IDs.
template = tables(os.path.join(towns, "dabl"))["PARCELS.PAT"][0]
files = glob.glob(os.path.join(towns, "dabl", f"zor{template}r.*"))
check(len(files) == 1, f"index files {files}")
towns_index = rows(os.path.join(towns, "database", "dabl"), "INDEX.PAT")
pairs = sorted(keyed_entries(files[0]))
expected = ["cross-tile %g %d" % (key, towns_index[record - 1]["INDEX-ID"]) for key, record in pairs]
got = [line for line in lines if line.startswith("cross-tile ")]
check(len(expected) == 4 and got == expected, f"cross-tile\n{got}\n{expected}")

shutil.rmtree(work)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("library scans judged")

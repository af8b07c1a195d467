"""Judges the tiling routines by their files and answers.

The tiling index file is read and written here from its documented layout, and the tile boxes and
the tiles that meet a box are worked out from the scheme's rules, apart from the code.
"""
import os
import random
import struct
import subprocess
import sys
import tempfile

DRIVER = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args, stdin=""):
    done = subprocess.run([DRIVER, *args], input=stdin, capture_output=True, text=True,
                          timeout=120)
    if done.returncode != 0:
        raise SystemExit(f"driver {args} failed: {done.returncode} {done.stderr}")
    return done.stdout.splitlines()


# The V file: "ZORV", the code, ten header words, then entries of number, length and bytes.
def read_vfile(path):
    data = open(path, "rb").read()
    assert data[:4] == b"ZORV"
    code = struct.unpack(">i", data[4:8])[0]
    header = data[8:48]
    records = {}
    at = 48
    while at < len(data):
        number, length = struct.unpack(">ii", data[at:at + 8])
        at += 8
        if length < 0:
            records.pop(number, None)
            continue
        records[number] = data[at:at + length]
        at += length
    return code, header, records


def write_vfile(path, code, header, records):
    out = b"ZORV" + struct.pack(">i", code) + header
    for number, body in records:
        out += struct.pack(">ii", number, len(body)) + body
    open(path, "wb").write(out)


def bitmap_record(bits):
    words = [0] * (max(bits) // 64 + 1)
    for n in bits:
        words[(n - 1) // 64] |= 1 << ((n - 1) % 64)
    return struct.pack(">Q", 0) + b"".join(struct.pack(">Q", w) for w in words)


def bits_of(record):
    words = struct.unpack(f">{len(record) // 8}Q", record)
    return [i * 64 + b + 1 for i, w in enumerate(words[1:]) for b in range(64) if w >> b & 1]


def header_bytes(extent, level, nodes):
    return struct.pack(">4d", *extent) + struct.pack(">ii", level, nodes)


# Tile boxes of a regular scheme, from the rules: cuts alternate from the longer axis, the first
# child is the upper half, cell edges are counted from the maximum by repeated addition.
def offsets(length, cells):
    size = length / cells
    out = [0.0]
    for _ in range(cells):
        out.append(out[-1] + size)
    return out


def regular_boxes(extent, level):
    xmin, ymin, xmax, ymax = extent
    major = 1 if ymax - ymin > xmax - xmin else 0
    cells = [0, 0]
    cells[major] = 2 ** ((level + 1) // 2)
    cells[1 - major] = 2 ** (level // 2)
    off = [offsets(xmax - xmin, cells[0]), offsets(ymax - ymin, cells[1])]
    maxima, minima = (xmax, ymax), (xmin, ymin)
    boxes = []
    for node in range(2 ** level, 2 ** (level + 1)):
        index = [0, 0]
        for step, position in enumerate(range(level - 1, -1, -1)):
            axis = major if step % 2 == 0 else 1 - major
            index[axis] = index[axis] * 2 + (node >> position & 1)
        lo, hi = [0, 0], [0, 0]
        for axis in (0, 1):
            hi[axis] = maxima[axis] - off[axis][index[axis]]
            lo[axis] = (minima[axis] if index[axis] + 1 == cells[axis]
                        else maxima[axis] - off[axis][index[axis] + 1])
        boxes.append((lo[0], lo[1], hi[0], hi[1]))
    return boxes, cells


def meets(a, b):
    return not (b[0] > a[2] or b[2] < a[0] or b[1] > a[3] or b[3] < a[1])


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2]
            and inner[3] <= outer[3])


def expected_overlap(boxes, extent, level, box):
    if not meets(box, extent):
        return "0"
    if inside(extent, box):
        return "-1" if level == 0 and tuple(box) == tuple(extent) else \
            "b " + " ".join(str(t) for t in range(1, len(boxes) + 1))
    for tile, tile_box in enumerate(boxes, 1):
        if inside(box, tile_box):
            return f"-{tile}"
    met = [str(t) for t, tile_box in enumerate(boxes, 1) if meets(tile_box, box)]
    return "b " + " ".join(met) if met else "0"


work = tempfile.mkdtemp(prefix="tiling judge ")
extent = (0.0, 0.0, 200.0, 100.0)
path = os.path.join(work, "tiles.ts")

# The file as written.
check(run("write", path, "2", "0", "0", "200", "100") == ["code 0"], "write level 2")
code, header, records = read_vfile(path)
check(code == 696969, f"file code {code}")
check(struct.unpack(">4dii", header) == (0.0, 0.0, 200.0, 100.0, 2, 7), "header")
check(bits_of(records[1]) == [4, 5, 6, 7], f"node bits {bits_of(records[1])}")
check(sorted(records) == [1, 2, 3, 4, 5, 6], f"records {sorted(records)}")
check([records[n] for n in range(3, 7)] == [b"tile_%d  " % k for k in range(1, 5)],
      "tile records")

# Boxes and locations as loaded.
shown = run("show", path)
check(shown[:2] == ["code 0", "tiles 4 level 2 cells 2 2"], f"show {shown[:2]}")
want = [(100, 50, 200, 100), (100, 0, 200, 50), (0, 50, 100, 100), (0, 0, 100, 50)]
for tile, line in enumerate(shown[2:], 1):
    fields = line.split(" ", 7)
    box = tuple(float(v) for v in fields[2:6])
    check(box == want[tile - 1], f"tile {tile} box {box}")
    check(fields[6] == "0" and fields[7] == os.path.join(work, f"tile_{tile}"),
          f"tile {tile} location {fields[6:]}")
check(regular_boxes(extent, 2)[0] == [tuple(float(v) for v in b) for b in want], "judge's boxes")

answers = run("overlap", path, stdin="10 10 40 40\n90 10 110 40\n300 300 400 400\n0 0 200 100\n")
check(answers == ["-4", "b 2 4", "0", "b 1 2 3 4"], f"named overlaps {answers}")

level0 = os.path.join(work, "one.ts")
run("write", level0, "0", "0", "0", "200", "100")
answers = run("overlap", level0, stdin="0 0 200 100\n-1 -1 201 101\n")
check(answers == ["-1", "b 1"], f"level 0 overlaps {answers}")

# Random boxes against brute force.
rng = random.Random(696969)
for level in (2, 3, 6):
    scheme = os.path.join(work, f"level{level}.ts")
    run("write", scheme, str(level), "0", "0", "200", "100")
    boxes, cells = regular_boxes(extent, level)
    head = run("show", scheme)[1]
    check(head == f"tiles {len(boxes)} level {level} cells {cells[0]} {cells[1]}",
          f"level {level}: {head}")
    queries = []
    for _ in range(10000):
        x, y = rng.uniform(-20, 220), rng.uniform(-20, 120)
        w, h = rng.expovariate(1 / 30), rng.expovariate(1 / 15)
        queries.append((x, y, x + w, y + h))
    stdin = "".join("%.17g %.17g %.17g %.17g\n" % q for q in queries)
    got = run("overlap", scheme, stdin=stdin)
    wrong = [(q, g) for q, g in zip(queries, got)
             if g != expected_overlap(boxes, extent, level, q)]
    check(len(got) == len(queries) and not wrong, f"level {level}: {len(wrong)} wrong {wrong[:3]}")
check(regular_boxes(extent, 3)[1] == [4, 2], "level 3 cells")

check(run("slots", path) == ["-4 -1", "7"], "numbered slots")

# Locations: a bare name lies beside the file, a path is kept.
placed = os.path.join(work, "placed.ts")
write_vfile(placed, 696969, header_bytes(extent, 1, 3),
            [(1, bitmap_record([2, 3])), (2, b""), (3, b"/data/east  "), (4, b"west")])
shown = run("show", placed)
check(shown[2].endswith(" 0 /data/east"), f"path location {shown[2]}")
check(shown[3].endswith(" 0 " + os.path.join(work, "west")), f"bare location {shown[3]}")

# Damaged files are refused, each with its code.
good = open(path, "rb").read()
damaged = {
    "cut header": (good[:30], 2),
    "wrong code": (None, 3),
    "level 22": (header_bytes(extent, 22, 7), 3),
    "node count 2^31": (header_bytes(extent, 2, 0) [:36] + bytes([0x80, 0, 0, 0]), 3),
    "too many nodes": (header_bytes(extent, 2, 8), 3),
    "three bits": ("bits", 3),
    "no bitmap": ("nobitmap", 4),
    "cut tile record": (good[:-3], 2),
}
for name, (change, code) in damaged.items():
    target = os.path.join(work, "damaged.ts")
    tiles = [(n, b"tile_%d  " % (n - 2)) for n in range(3, 7)]
    if isinstance(change, bytes) and len(change) != 40:
        open(target, "wb").write(change)
    elif change is None:
        write_vfile(target, 696968, header_bytes(extent, 2, 7), [(1, bitmap_record([4, 5, 6, 7]))]
                    + [(2, b"")] + tiles)
    elif change == "bits":
        write_vfile(target, 696969, header_bytes(extent, 2, 7), [(1, bitmap_record([4, 5, 6]))]
                    + [(2, b"")] + tiles)
    elif change == "nobitmap":
        write_vfile(target, 696969, header_bytes(extent, 2, 7), [(1, b"\x01\x02\x03")]
                    + [(2, b"")] + tiles)
    else:
        write_vfile(target, 696969, change, [(1, bitmap_record([4, 5, 6, 7]))] + [(2, b"")]
                    + tiles)
    shown = run("show", target)
    check(shown == [f"code {code}"], f"{name}: {shown}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("tilings judged")

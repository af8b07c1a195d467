"""Reads the glyphs of a Hershey font file (.jhf), for the build-time stroke-font writers.

Each glyph line holds a five-digit number, a three-digit count of coordinate pairs, then the pairs
as two characters each, offset from "R"; the first pair is the glyph's left and right extents, and
" R" lifts the pen. Long glyphs continue on the following lines.
"""

PEN_UP = " R"


def glyphs_of(path):
    """The glyphs of a .jhf file in order: (left, right, strokes of (x, y) points), in the file's
    own coordinates (x from the glyph's centre, y downwards)."""
    with open(path, encoding="latin-1") as source:
        lines = source.read().split("\n")
    glyphs = []
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if len(line.strip()) == 0:
            continue
        count = int(line[5:8])
        data = line[8:]
        while len(data) < 2 * count and i < len(lines):
            data += lines[i]
            i += 1
        pairs = [(ord(data[2 * k]) - ord("R"), ord(data[2 * k + 1]) - ord("R"))
                 for k in range(count)]
        left, right = pairs[0]
        strokes = [[]]
        for k in range(1, count):
            if data[2 * k:2 * k + 2] == PEN_UP:
                strokes.append([])
            else:
                strokes[-1].append(pairs[k])
        glyphs.append((left, right, [s for s in strokes if s]))
    return glyphs

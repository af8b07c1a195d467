"""The loops of the outline-text engine against the second renderer given the same matrix.

Printable ASCII of Liberation Sans and Serif at 200 pixels per em, upright, slanted 15 degrees and
turned 30: one loop here for each of its contours of two points or more, boxes within a pixel and
areas within 2 % (turned: boxes within two pixels, for the scaler hints in the frame of its
normalised matrix). Joined, every loop starts at an outer contour and holds the holes inside it:
as many loops as the renderer has outer contours.

    engine.py TEXT_DUMP CODESET"""
import math
import os
import subprocess
import sys
import tempfile

import judge
import outlines
from judge import freetype

# The engine's resolution, 72 dots per inch, is kept as whole dots per metre.
SCALE = int(72 / 0.0254) * 0.0254 / 72


def run(program, index, codeset, name, ppem, codes, *options):
    out = subprocess.run([program, index, codeset, name, str(ppem), *options,
                          *[f"{c:04X}" for c in codes]],
                         check=True, capture_output=True, text=True, timeout=600).stdout
    glyphs, current = {}, None
    for line in out.splitlines():
        words = line.split()
        if words[0] == "glyph":
            current = int(words[1], 16)
            glyphs[current] = (int(words[2]), [])
        elif words[0] == "loop":
            glyphs[current][1].append([])
        else:
            glyphs[current][1][-1].append((float(words[1]) * 64, float(words[2]) * 64))
    return glyphs


def outer_contours(polys):
    """The contours that run the way the renderer's outer contours do."""
    def signed(p):
        return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1]
                   for i in range(len(p)))
    return sum(1 for p in polys if signed(p) < 0)


def main(program, codeset):
    failures, checked = [], 0
    with tempfile.TemporaryDirectory(prefix="zf") as directory:
        index = os.path.join(directory, "fontindex")
        with open(index, "w") as out:
            for name in ("LS", "LR"):
                os.symlink(judge.FONTS[name], os.path.join(directory, name))
                out.write(f"TRUETYPE {name} {os.path.join(directory, name)}\n")
        for name in ("LS", "LR"):
            for slant, turn in ((0, 0), (15, 0), (0, 30)):
                m00, m01, m10, m11 = (SCALE * v for v in outlines.matrix(slant, turn))
                f = judge.face(name, 200)
                f.set_transform(freetype.Matrix(round(m00 * 65536), round(m10 * 65536),
                                                round(m01 * 65536), round(m11 * 65536)),
                                freetype.Vector(0, 0))
                options = ("--slant", str(slant), "--turn", str(turn))
                apart = run(program, index, codeset, name, 200, judge.PRINTABLE, "--separate",
                            *options)
                joined = run(program, index, codeset, name, 200, judge.PRINTABLE, *options)
                for code in judge.PRINTABLE:
                    checked += 1
                    theirs = outlines.judge_polygons(f, code)
                    status, mine = apart[code]
                    where = f"{name} slant {slant} turn {turn} {chr(code)!r}"
                    if status != 0 or len(theirs) != len(mine):
                        failures.append(f"{where}: status {status}, {len(theirs)} loops, "
                                        f"{len(mine)} here")
                        continue
                    limit = 128 if turn else 64
                    a, b = outlines.area(theirs), outlines.area(mine)
                    box_theirs = judge.box(outlines.every_point(theirs))
                    box_mine = judge.box(outlines.every_point(mine))
                    if not judge.within(box_theirs, box_mine, limit):
                        failures.append(f"{where}: boxes {box_theirs} {box_mine}")
                    elif not turn and abs(a - b) > 0.02 * a:
                        failures.append(f"{where}: areas {a} {b}")
                    if len(joined[code][1]) != outer_contours(theirs):
                        failures.append(f"{where}: {len(joined[code][1])} joined loops, "
                                        f"{outer_contours(theirs)} outer contours")
    judge.report(failures, checked, "engine outlines")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

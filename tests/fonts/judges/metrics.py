"""Advances and the character map against fontTools: every code of the Basic Multilingual Plane
that the (3, 1) map of Liberation Sans names has a glyph here, a few that it does not name have
none, and each width is the font's advance in units of 8782 an em, rounded, then raised by
12500/12447, also within the two roundings (0.012 a hundred units) of the same done in reals."""
import sys

import dump
import judge
from fontTools.ttLib import TTFont


def main(program):
    font = TTFont(judge.FONTS["LS"])
    units = font["head"].unitsPerEm
    cmap = font["cmap"].getcmap(3, 1).cmap
    hmtx = font["hmtx"]
    named = sorted(code for code in cmap if 0 < code < 0xFFFF and cmap[code] != ".notdef")
    unnamed = [c for c in (0x0001, 0x0378, 0xE000, 0xFFFD) if c not in cmap]
    ours, _ = dump.run(program, judge.FONTS["LS"], 24, "lines", named + unnamed)
    failures = []
    for code in named:
        status, escapement, width, _ = ours[code]
        advance = hmtx[cmap[code]][0]
        w = (advance * 8782 + units // 2) // units
        expected = (w * 12500 + 6223) // 12447
        exact = advance * 8782 / units * 12500 / 12447
        if status not in (0, 607) or width != expected or abs(width - exact) > 1:
            failures.append(f"U+{code:04X}: status {status}, width {width}, expected {expected}")
        elif status == 0 and escapement != expected:
            failures.append(f"U+{code:04X}: escapement {escapement}, expected {expected}")
        elif abs(width * 100 / 8782 - advance * 100 / units * 12500 / 12447) > 0.012:
            failures.append(f"U+{code:04X}: advance {width * 100 / 8782} per hundred")
    for code in unnamed:
        if ours[code][0] != 64:
            failures.append(f"U+{code:04X}: status {ours[code][0]} for a code the map lacks")
    worst = max(abs(ours[c][2] * 100 / 8782 - hmtx[cmap[c]][0] * 100 / units * 12500 / 12447)
                for c in named)
    print(f"largest difference a hundred units: {worst:.4f}")
    judge.report(failures, len(named) + len(unnamed), "advances and map")


if __name__ == "__main__":
    main(sys.argv[1])

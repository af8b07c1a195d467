"""Hinted monochrome bitmaps of printable ASCII against the second renderer, 12 to 48 pixels per
em: the ink boxes agree within a pixel on every side, and each ink pixel of either lies within a
pixel of ink of the other (edge pixels stand in for drop-out control, so pixel equality is not
asked). Prints how many glyphs are equal pixel for pixel as well. Filled by the winding rule in
place of even-odd, glyphs without overlaps come out the same. Mirrored in x, at a few sizes, the
same holds against the other renderer given the same matrix."""
import sys

import dump
import judge
from judge import freetype


def judge_ink(f, code):
    f.load_char(chr(code), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
    g = f.glyph
    b = g.bitmap
    return {(g.bitmap_left + x, g.bitmap_top - r)
            for r in range(b.rows) for x in range(b.width)
            if b.buffer[r * b.pitch + x // 8] & (0x80 >> (x % 8))}


def our_ink(body):
    if body is None:
        return set()
    left, top, rows = body
    return {(int(left) + x, int(top) - r)
            for r, row in enumerate(rows) for x, bit in enumerate(row) if bit == "1"}


def near(ink, pixel):
    return any((pixel[0] + dx, pixel[1] + dy) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def compare(f, body, code, where, failures):
    theirs, mine = judge_ink(f, code), our_ink(body)
    lost = [p for p in theirs if not near(mine, p)]
    extra = [p for p in mine if not near(theirs, p)]
    if not judge.within(judge.box(theirs), judge.box(mine), 1) or lost or extra:
        failures.append(f"{where} {chr(code)!r}: boxes {judge.box(theirs)} {judge.box(mine)}, "
                        f"{len(lost)} lost, {len(extra)} extra")
    return theirs == mine


def mirrored(program, failures):
    checked = 0
    for name in ("LS", "LR"):
        for ppem in (12, 24, 48):
            f = judge.face(name, ppem)
            f.set_transform(freetype.Matrix(-65536, 0, 0, 65536), freetype.Vector(0, 0))
            ours, _ = dump.run(program, judge.FONTS[name], ppem, "bitmap", judge.PRINTABLE,
                               "--mirror")
            for code in judge.PRINTABLE:
                checked += 1
                compare(f, ours[code][3], code, f"{name} {ppem} mirrored", failures)
    return checked


def main(program):
    failures, checked, equal = [], 0, 0
    for name in ("LS", "LR"):
        for ppem in (12, 14, 16, 20, 24, 32, 40, 48):
            f = judge.face(name, ppem)
            ours, _ = dump.run(program, judge.FONTS[name], ppem, "bitmap", judge.PRINTABLE)
            wound, _ = dump.run(program, judge.FONTS[name], ppem, "bitmap", judge.PRINTABLE,
                                "--winding")
            for code in judge.PRINTABLE:
                if wound[code] != ours[code]:
                    failures.append(f"{name} {ppem} {chr(code)!r}: the winding fill differs")
                checked += 1
                equal += compare(f, ours[code][3], code, f"{name} {ppem}", failures)
    print(f"equal pixel for pixel: {equal} of {checked}")
    checked += mirrored(program, failures)
    judge.report(failures, checked, "hinted bitmaps")


if __name__ == "__main__":
    main(sys.argv[1])

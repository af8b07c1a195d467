#!/usr/bin/env python3
"""Writes the interpreter's stroke-font files from the Hershey font data.

    make_stroke_fonts.py HERSHEY_DIRECTORY OUTPUT_DIRECTORY COPYRIGHT_FILE

Each file "mdlNN.fnt" holds 16-bit big-endian words: ten header words (first code, last code,
nominal width, flags, cell size, top, cap, half, base, bottom), the left and right extents of
every character, per character its stroke count and first stroke, the stroke count and per
stroke its point count and first point, the point count and every point (x, y). Font units are
those of the Hershey data, y upwards from the base line, x from the character's left extent.
"""

import os
import shutil
import struct
import sys

import hershey_glyphs

# The position of a stroke-font name in the interpreter's table, and its Hershey counterpart.
COUNTERPARTS = {
    3: "rowmans",  # SIMPLEX_ROMAN, also the fallback of every other name
    4: "greeks",  # SIMPLEX_GREEK
    5: "scripts",  # SIMPLEX_SCRIPT
    6: "timesr",  # COMPLEX_ROMAN
    7: "greekc",  # COMPLEX_GREEK
    8: "scriptc",  # COMPLEX_SCRIPT
    9: "timesi",  # COMPLEX_ITALIC
    10: "cyrillic",  # COMPLEX_CYRILLIC
    11: "rowmand",  # DUPLEX_ROMAN
    12: "rowmant",  # TRIPLEX_ROMAN
    13: "timesib",  # TRIPLEX_ITALIC
    14: "gothicger",  # GOTHIC_GERMAN
    15: "gothiceng",  # GOTHIC_ENGLISH
    16: "gothicita",  # GOTHIC_ITALIAN
    17: "mathlow",  # MATH_SYMBOLS
    18: "symbolic",  # SYMBOL_SET1
}
FIRST_CODE = 32
BASE_LINE = 9  # the Hershey y of the base line; y grows downwards there


def glyphs_of(path):
    """The glyphs of a .jhf file with x from the character's left extent and y upwards from the
    base line."""
    return [(left, right, [[(x - left, BASE_LINE - y) for x, y in stroke] for stroke in strokes])
            for left, right, strokes in hershey_glyphs.glyphs_of(path)]


def font_words(glyphs):
    ys = [y for _, _, strokes in glyphs for stroke in strokes for _, y in stroke] or [0]
    widths = [right - left for left, right, _ in glyphs]
    capital_h = ord("H") - FIRST_CODE
    cap = max((y for stroke in glyphs[capital_h][2] for _, y in stroke), default=max(ys)) \
        if len(glyphs) > capital_h else max(ys)
    top = max(max(ys), cap)
    bottom = min(min(ys), 0)
    cap = cap if cap != 0 else top if top != 0 else 1
    words = [FIRST_CODE, FIRST_CODE + len(glyphs) - 1, max(widths), 1, top - bottom,
             top, cap, cap // 2, 0, bottom]
    for left, right, _ in glyphs:
        words += [0, right - left]
    strokes = []
    points = []
    for _, _, glyph_strokes in glyphs:
        words += [len(glyph_strokes), len(strokes)]
        for stroke in glyph_strokes:
            strokes.append((len(stroke), len(points)))
            points += stroke
    words.append(len(strokes))
    for count, first in strokes:
        words += [count, first]
    words.append(len(points))
    for x, y in points:
        words += [x, y]
    return words


def main():
    source, output, copyright_file = sys.argv[1:4]
    os.makedirs(output, exist_ok=True)
    for number, name in COUNTERPARTS.items():
        words = font_words(glyphs_of(os.path.join(source, name + ".jhf")))
        with open(os.path.join(output, "mdl%02d.fnt" % number), "wb") as target:
            target.write(struct.pack(">%dh" % len(words), *words))
    shutil.copyfile(copyright_file, os.path.join(output, "COPYRIGHT.hershey-fonts"))


if __name__ == "__main__":
    main()

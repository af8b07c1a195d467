#!/usr/bin/env python3
"""Writes the combined stroke-font file VGKFNT from the Hershey font data.

    make_combined_fonts.py HERSHEY_DIRECTORY OUTPUT_FILE COPYRIGHT_FILE

The layout is that of docs/storage.md ("Stroke-font files"): 20-word records of big-endian float32
whole numbers, a directory of fonts 0 to 40 (font 0 stays the built-in one), and for each font a
block of character positions and one block of strokes per character, every point packed in one
word (packing 4). A character begins with its width box: its left extent on the base line and its
right extent at the cell's top. Font units are those of the Hershey data, x from the character's
centre and y upwards from the base line; the cell spans the widest character and, from the base
line, eleven ninths of the capital height, as font 0's does.
"""

import os
import shutil
import struct
import sys

import hershey_glyphs

# The fonts by number, in the order of docs/fonts.md.
FONTS = [
    "rowmans", "rowmand", "timesr", "rowmant", "timesi", "timesib", "scripts", "scriptc",
    "greeks", "greekc", "cyrillic", "gothiceng", "gothicger", "gothicita", "mathlow", "mathupp",
    "symbolic", "markers", "astrology", "meteorology", "music", "futural", "futuram", "timesrb",
    "timesg", "greek", "cyrilc_1", "cursive", "gothgbt", "gothgrt", "gothitt", "japanese",
]
HIGHEST_FONT = 40
FIRST_CODE = 32
BASE_LINE = 9  # the Hershey y of the base line; y grows downwards there
RECORD_WORDS = 20
MOST_WORDS = 6000 * RECORD_WORDS
END = -9999
POLYLINE = -401
DOTS = -402
WIDTH_BOX = -408


def packed(x, y):
    """One point in packing 4."""
    assert -256 <= x < 3840 and -256 <= y < 3840
    return (x + 256) * 4096 + (y + 256)


def cell_of(glyphs):
    """x minimum, x maximum, y minimum, y maximum of a font's character cell."""
    half = max(max(-left, right) for left, right, _ in glyphs)
    capital_h = ord("H") - FIRST_CODE
    ys = [BASE_LINE - y for _, _, strokes in glyphs for s in strokes for _, y in s] or [1]
    tops = [BASE_LINE - y for s in glyphs[capital_h][2] for _, y in s] \
        if len(glyphs) > capital_h else []
    cap = max(tops or ys)
    return [-half, half, 0, max(1, (cap * 11 + 8) // 9)]


def character_words(glyph, top):
    left, right, strokes = glyph
    words = [WIDTH_BOX, packed(left, 0), packed(right, top)]
    for stroke in strokes:
        words.append(DOTS if len(stroke) == 1 else POLYLINE)
        words += [packed(x, BASE_LINE - y) for x, y in stroke]
    return words


def font_block(words, number, glyphs):
    """Appends the blocks of one font; its position."""
    at = len(words)
    cell = cell_of(glyphs)
    first, last = FIRST_CODE, FIRST_CODE + len(glyphs) - 1
    words += [at + (last - first) + 10, number, 0] + cell + [first, last]
    entries = len(words)
    words += [0] * len(glyphs) + [END]
    for i, glyph in enumerate(glyphs):
        strokes = character_words(glyph, cell[3])
        words[entries + i] = len(words)
        words += [len(words) + len(strokes) + 1] + strokes + [END]
    return at


def combined_words(source):
    directory_end = 3 + HIGHEST_FONT + 1
    words = [None, directory_end, 0] + [0] * (HIGHEST_FONT + 1) + [END]
    for number, name in enumerate(FONTS, start=1):
        glyphs = hershey_glyphs.glyphs_of(os.path.join(source, name + ".jhf"))
        words[3 + number] = font_block(words, number, glyphs)
    words[2] = len(words) - 1
    if words[2] > MOST_WORDS:
        sys.exit("VGKFNT: %d words do not fit in %d" % (words[2], MOST_WORDS))
    words += [0] * (-(len(words) - 1) % RECORD_WORDS)
    return words[1:]


def main():
    source, output, copyright_file = sys.argv[1:4]
    os.makedirs(os.path.dirname(output), exist_ok=True)
    words = combined_words(source)
    with open(output + ".new", "wb") as target:
        target.write(struct.pack(">%df" % len(words), *words))
    os.replace(output + ".new", output)
    notice = os.path.join(os.path.dirname(output), "COPYRIGHT.hershey-fonts")
    shutil.copyfile(copyright_file, notice)


if __name__ == "__main__":
    main()

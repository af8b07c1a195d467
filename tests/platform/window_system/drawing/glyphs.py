#!/usr/bin/python3
"""Prints how a text is written in a font file, read with FreeType and fontTools alone.

Usage: glyphs.py FONT_FILE EM_PIXELS TEXT (its bytes taken as Latin-1)

The first line gives the cell's ascent and descent (the file's Windows metrics scaled to the em
and rounded) and the text's width (the sum of the hinted advances of its one-bit glyphs); then
one line "x y" for each pixel the text sets, with the cell's top left corner at (0, 0).
"""
import os
import sys

import freetype
from fontTools.ttLib import TTFont


def main():
    path, em, text = sys.argv[1], int(sys.argv[2]), os.fsencode(sys.argv[3])
    table = TTFont(path)["OS/2"]
    units = TTFont(path)["head"].unitsPerEm
    ascent = (table.usWinAscent * em + units // 2) // units
    descent = (table.usWinDescent * em + units // 2) // units
    face = freetype.Face(path)
    face.set_pixel_sizes(0, em)
    pen = 0
    pixels = set()
    for character in text:
        face.load_char(character, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
        glyph = face.glyph
        bitmap = glyph.bitmap
        for row in range(bitmap.rows):
            for column in range(bitmap.width):
                byte = bitmap.buffer[row * bitmap.pitch + column // 8]
                if byte >> (7 - column % 8) & 1:
                    pixels.add((pen + glyph.bitmap_left + column, ascent - glyph.bitmap_top + row))
        pen += glyph.advance.x >> 6
    print(ascent, descent, pen)
    for x, y in sorted(pixels):
        print(x, y)


main()

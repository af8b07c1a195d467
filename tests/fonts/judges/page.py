"""The page that text_pgm writes against the second renderer: a line of Liberation Sans laid out
by the advances worked from the font's own widths (fontTools: hmtx x height / units per em x
12500 / 12447, the half-em blank for a space), each glyph rendered hinted and monochrome at the
same size. The page is a P5 file whose ink, moved to the same corner, has the same box within a
pixel, and every ink pixel of either lies within a pixel of ink of the other.

    page.py TEXT_PGM CODESET"""
import os
import subprocess
import sys
import tempfile

import judge
from judge import freetype
from fontTools.ttLib import TTFont

TEXT = "Hello, world"
HEIGHT = 40
# Eighths of a point the engine asks for at 72 dots per inch, and the dots it keeps per metre.
EIGHTHS = int(HEIGHT / (72 * 0.01383) * 8)
SCALE = int(72 / 0.0254) * 0.0254 / 72


def judge_ink():
    font = TTFont(judge.FONTS["LS"])
    units, cmap, hmtx = font["head"].unitsPerEm, font.getBestCmap(), font["hmtx"]
    f = freetype.Face(judge.FONTS["LS"])
    f.set_char_size(0, EIGHTHS * 8, 72, 72)
    ink, pen = set(), 0.0
    for c in TEXT:
        if c == " ":
            pen += HEIGHT / 2
            continue
        f.load_char(c, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
        g, b = f.glyph, f.glyph.bitmap
        left = round(pen + g.bitmap_left)
        ink |= {(left + x, -g.bitmap_top + r)
                for r in range(b.rows) for x in range(b.width)
                if b.buffer[r * b.pitch + x // 8] & (0x80 >> (x % 8))}
        pen += hmtx[cmap[ord(c)]][0] * HEIGHT / units * 12500 / 12447
    return ink


def main(program, codeset):
    with tempfile.TemporaryDirectory(prefix="zf") as directory:
        os.symlink(judge.FONTS["LS"], os.path.join(directory, "LS"))
        index = os.path.join(directory, "fontindex")
        with open(index, "w") as out:
            out.write(f"TRUETYPE SANS {os.path.join(directory, 'LS')}\n")
        page = os.path.join(directory, "text.pgm")
        subprocess.run([program, index, codeset, "SANS", str(HEIGHT), TEXT, page], check=True,
                       timeout=60)
        mine = judge.moved(judge.read_pgm_ink(page))
    theirs = judge.moved(judge_ink())
    lost = [p for p in theirs if not judge.near(mine, p)]
    extra = [p for p in mine if not judge.near(theirs, p)]
    boxes = judge.within(judge.box(theirs), judge.box(mine), 1)
    failures = [] if boxes and not lost and not extra else [
        f"boxes {judge.box(theirs)} {judge.box(mine)}, {len(lost)} ink pixels lost and "
        f"{len(extra)} extra of {len(theirs)}"]
    judge.report(failures, 1, "text page")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

"""The two drivers a person looks at fonts with, as a user runs them: glyph_pgm draws characters of
a TrueType file by their Unicode code points, with the ink the second renderer gives them (hinted,
monochrome: the same box within a pixel, every ink pixel within a pixel of the other's ink);
text_pgm names each character it cannot make, and when it can make none, or its code set maps
none, exits 1 and writes no page; both name the file and the system's reason when a font or a page fails (1), and give their
usage line for a wrong command line (2) or --help (0).

    drivers.py GLYPH_PGM TEXT_PGM CODESET"""
import os
import subprocess
import sys
import tempfile

import judge

PPEM = 40
CHARACTERS = "Hgé&"


def judge_ink(character):
    f = judge.face("LS", PPEM)
    f.load_char(character, judge.freetype.FT_LOAD_RENDER | judge.freetype.FT_LOAD_TARGET_MONO)
    b = f.glyph.bitmap
    return {(x, r) for r in range(b.rows) for x in range(b.width)
            if b.buffer[r * b.pitch + x // 8] & (0x80 >> (x % 8))}


def glyph_failures(program, directory):
    failures = []
    for character in CHARACTERS:
        page = os.path.join(directory, "glyph.pgm")
        run = subprocess.run([program, os.path.join(directory, "LS.ttf"), str(ord(character)),
                              str(PPEM), page], capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            failures.append(f"{character!r}: exit {run.returncode}, {run.stdout.strip()}")
            continue
        mine, theirs = judge.read_pgm_ink(page), judge_ink(character)
        if not mine:
            failures.append(f"{character!r}: no ink")
            continue
        mine, theirs = judge.moved(mine), judge.moved(theirs)
        lost = [p for p in theirs if not judge.near(mine, p)]
        extra = [p for p in mine if not judge.near(theirs, p)]
        if not judge.within(judge.box(theirs), judge.box(mine), 1) or lost or extra:
            failures.append(f"{character!r}: boxes {judge.box(theirs)} {judge.box(mine)}, "
                            f"{len(lost)} lost and {len(extra)} extra of {len(theirs)}")
    return failures


def text_failures(program, codeset, directory):
    index = os.path.join(directory, "fontindex")
    with open(index, "w") as out:
        out.write(f"TRUETYPE SANS {os.path.join(directory, 'LS.ttf')}\n")
    page = os.path.join(directory, "text.pgm")
    failures = []
    # At 1500 pixels every capital outgrows the character cache, at 1000 only a wide one; a blank
    # has no ink and is no failure.
    cases = [("1500", "A B", 1, "character 3 of the text (code 66) failed: status 2"),
             ("1000", "AW", 0, "character 2 of the text (code 87) failed"),
             ("30", "A B", 0, None)]
    for height, text, status, said in cases:
        if os.path.exists(page):
            os.remove(page)
        run = subprocess.run([program, index, codeset, "SANS", height, text, page],
                             capture_output=True, text=True, timeout=60)
        written = os.path.exists(page)
        if run.returncode != status or (said and said not in run.stderr) or written != (status == 0):
            failures.append(f"height {height}: exit {run.returncode}, page written {written}, "
                            f"said {run.stderr.strip()!r}")
    run = subprocess.run([program, index, codeset, "NONE", "30", "AB", page],
                         capture_output=True, text=True, timeout=60)
    if run.returncode != 1 or "NONE" not in run.stderr:
        failures.append(f"missing font: exit {run.returncode}, said {run.stderr.strip()!r}")
    # A code set that maps no character would draw a blank page for any text.
    with open(codeset) as f:
        header = "".join(line for line in f if line.startswith("/*"))
    for what, text in [("empty", ""), ("header only", header)]:
        damaged = os.path.join(directory, "codeset." + what.replace(" ", "_"))
        with open(damaged, "w") as out:
            out.write(text)
        if os.path.exists(page):
            os.remove(page)
        run = subprocess.run([program, index, damaged, "SANS", "30", "AB", page],
                             capture_output=True, text=True, timeout=60)
        said = f"VKCODESET file {damaged} maps no character"
        if run.returncode != 1 or said not in run.stderr or os.path.exists(page):
            failures.append(f"{what} code set: exit {run.returncode}, page written "
                            f"{os.path.exists(page)}, said {run.stderr.strip()!r}")
    return failures


def usage_failures(glyph_pgm, text_pgm, codeset, directory):
    """What each driver says and ends with when it is used wrongly or cannot write or read."""
    index = os.path.join(directory, "fontindex")
    font = os.path.join(directory, "LS.ttf")
    nowhere = os.path.join(directory, "gone", "page.pgm")
    cases = [
        ([text_pgm, "--help"], 0, "Usage: text_pgm INDEX", "stdout"),
        ([glyph_pgm, "--help"], 0, "Usage: glyph_pgm FILE-OR-NUMBER", "stdout"),
        ([text_pgm, index, codeset, "SANS", "tall", "AB", nowhere], 2,
         'the height "tall" is not a number above 0\nUsage: text_pgm', "stderr"),
        ([text_pgm, index, codeset, "SANS"], 2, "Usage: text_pgm", "stderr"),
        ([glyph_pgm, font, "65"], 2, "Usage: glyph_pgm", "stderr"),
        ([text_pgm, index, codeset, "SANS", "30", "AB", nowhere], 1,
         f"text_pgm: {nowhere}: the page cannot be written: No such file or directory", "stderr"),
        ([glyph_pgm, font, "65", "20", nowhere], 1,
         f"glyph_pgm: {nowhere}: the page cannot be written: No such file or directory", "stderr"),
        ([glyph_pgm, os.path.join(directory, "nosuch.ttf"), "65", "20", nowhere], 1,
         "nosuch.ttf: the font file cannot be opened: No such file or directory", "stderr"),
    ]
    failures = []
    for command, status, said, stream in cases:
        run = subprocess.run(command, capture_output=True, text=True, timeout=60)
        if run.returncode != status or said not in getattr(run, stream):
            failures.append(f"{' '.join(command[1:])}: exit {run.returncode}, "
                            f"said {run.stdout.strip()!r} {run.stderr.strip()!r}")
    if os.path.exists(os.path.dirname(nowhere)):
        failures.append("a page was written where none could be")
    return failures, len(cases)


def main(glyph_pgm, text_pgm, codeset):
    with tempfile.TemporaryDirectory(prefix="zf") as directory:
        os.symlink(judge.FONTS["LS"], os.path.join(directory, "LS.ttf"))
        judge.report(glyph_failures(glyph_pgm, directory), len(CHARACTERS), "TrueType glyphs")
        judge.report(text_failures(text_pgm, codeset, directory), 6, "text_pgm's refusals")
        judge.report(*usage_failures(glyph_pgm, text_pgm, codeset, directory), "wrong uses")


if __name__ == "__main__":
    main(*sys.argv[1:4])

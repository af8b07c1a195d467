"""Damaged fonts give a status, never a crash or a hang (the run is killed after a minute, and the
sanitizer builds run the same), and the good font still works after each.

Each case makes a copy of Liberation Sans: raw edits of the bytes, or fontTools for changes to
programs and composites, then draws "A", "B", "a", U+00C1 and U+0041 U+0020 as bitmaps at 24
pixels per em."""
import os
import random
import struct
import sys
import tempfile

import dump
import judge
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram

CODES = [0x41, 0x42, 0x61, 0xC1]


def tables(data):
    count = struct.unpack_from(">H", data, 4)[0]
    return {data[12 + 16 * i:16 + 16 * i].decode("latin-1"):
            struct.unpack_from(">II", data, 20 + 16 * i) for i in range(count)}


def patch(data, table, offset, fmt, value):
    start, _ = tables(data)[table]
    data = bytearray(data)
    struct.pack_into(fmt, data, start + offset, value)
    return bytes(data)


def cmap_subtable(data):
    start, _ = tables(data)["cmap"]
    count = struct.unpack_from(">H", data, start + 2)[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", data, start + 4 + 8 * i)
        if (platform, encoding) == (3, 1):
            return offset
    raise SystemExit("no (3, 1) map")


def loca_entry(font, name):
    return font.getGlyphOrder().index(name)


def with_font(change):
    """Bytes of the font after `change` on its fontTools object."""
    font = TTFont(judge.FONTS["LS"], recalcBBoxes=False)
    change(font)
    path = tempfile.mktemp(suffix=".ttf")
    font.save(path)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def glyph_program(name, code):
    def change(font):
        program = ttProgram.Program()
        program.fromBytecode(bytes(code))
        font["glyf"][name].program = program
    return change


def recursive_function(font):
    number = font["maxp"].maxFunctionDefs
    font["maxp"].maxFunctionDefs = number + 1
    font["fpgm"].program.fromBytecode(font["fpgm"].program.getBytecode() +
                                      bytes([0xB0, number, 0x2C, 0xB0, number, 0x2B, 0x2D]))
    glyph_program("A", [0xB0, number, 0x2B])(font)


def self_composite(font):
    glyph = font["glyf"][font.getBestCmap()[0xC1]]
    glyph.components[0].glyphName = font.getBestCmap()[0xC1]


def flipped(table, seed):
    def damage(data):
        start, length = tables(data)[table]
        data = bytearray(data)
        rng = random.Random(seed)
        for _ in range(1000):
            data[start + rng.randrange(length)] ^= 1 << rng.randrange(8)
        return bytes(data)
    return damage


def loca_decreasing(data):
    font = TTFont(judge.FONTS["LS"])
    index = loca_entry(font, font.getBestCmap()[0x41])
    return patch(data, "loca", 2 * index, ">H", 0xFFFF)


def loca_past_glyf(data):
    font = TTFont(judge.FONTS["LS"])
    index = loca_entry(font, font.getBestCmap()[0x42])
    return patch(data, "loca", 2 * (index + 1), ">H", 0xFFFF)


def seg_count(value):
    def damage(data):
        start, _ = tables(data)["cmap"]
        data = bytearray(data)
        struct.pack_into(">H", data, start + cmap_subtable(data) + 6, value)
        return bytes(data)
    return damage


def table_at(tag, offset):
    """The font with the directory entry of `tag` placing its table at `offset`."""
    def damage(data):
        count = struct.unpack_from(">H", data, 4)[0]
        entry = next(i for i in range(count) if data[12 + 16 * i:16 + 16 * i] == tag.encode())
        data = bytearray(data)
        struct.pack_into(">I", data, 20 + 16 * entry, offset)
        return bytes(data)
    return damage


ORIGINAL = open(judge.FONTS["LS"], "rb").read()
SIZE = len(ORIGINAL)

# (what, bytes of the damaged font, the statuses allowed for opening, for each glyph, or None for
# any status)
CASES = [(f"cut to {SIZE * k // 17} bytes", ORIGINAL[:SIZE * k // 17], {413, 406}, {408, 64, 0})
         for k in range(1, 17)]
CASES += [
    ("table count 0x8000", patch(ORIGINAL, "head", -tables(ORIGINAL)["head"][0] + 4, ">H", 0x8000),
     {413}, None),
    ("wrong head magic", patch(ORIGINAL, "head", 12, ">I", 0x12345678), {406}, None),
    ("no horizontal metrics", patch(ORIGINAL, "hhea", 34, ">H", 0), set(), {408}),
    ("loca entries decreasing", loca_decreasing(ORIGINAL), set(), {408, 0}),
    ("loca entries past glyf", loca_past_glyf(ORIGINAL), set(), {408, 0}),
    ("segCountX2 0", seg_count(0)(ORIGINAL), set(), {64}),
    ("hmtx within the directory", table_at("hmtx", 12)(ORIGINAL), {413}, None),
    ("glyf within the offset table", table_at("glyf", 0)(ORIGINAL), {413}, None),
    ("segCountX2 0xFFFE", seg_count(0xFFFE)(ORIGINAL), set(), {64}),
]
# The format's em is 16 to 16384 units.
CASES += [(f"{units} units per em", patch(ORIGINAL, "head", 18, ">H", units), {406}, None)
          for units in (0, 15, 16385, 32768, 65535)]
CASES += [(f"1000 flipped bits in {table}", flipped(table, 25)(ORIGINAL), None, None)
          for table in ("glyf", "loca", "cmap", "fpgm", "prep")]
CASES += [
    ("A jumps back for ever", with_font(glyph_program("A", [0xB8, 0xFF, 0xFD, 0x1C])), set(),
     "A fails alone"),
    ("A calls a function that calls itself", with_font(recursive_function), set(),
     "A fails alone"),
    ("A sets a vector between two equal points",
     with_font(glyph_program("A", [0xB1, 0, 0, 0x06])), set(), {0}),
    ("a composite names itself", with_font(self_composite), set(), "Aacute fails alone"),
]


def run_case(program, what, data, open_allowed, glyph_allowed, good):
    with tempfile.NamedTemporaryFile(suffix=".ttf") as f:
        f.write(data)
        f.flush()
        try:
            glyphs, _ = dump.run(program, f.name, 24, "bitmap", CODES)
        except SystemExit as refused:
            status = int(str(refused).split()[-1])
            if open_allowed is not None and status not in open_allowed:
                return f"{what}: open gave {status}"
            return None
    if open_allowed:
        return f"{what}: opened, though it should give one of {sorted(open_allowed)}"
    statuses = {code: glyphs[code][0] for code in CODES}
    if isinstance(glyph_allowed, str):
        failing = {0x41: "A", 0xC1: "Aacute"}
        code = next(c for c, n in failing.items() if glyph_allowed.startswith(n + " "))
        if statuses[code] != 408:
            return f"{what}: {glyph_allowed.split()[0]} gave {statuses[code]}"
        # Aacute is built on A, so it fails with it.
        for other in (0x42, 0x61):
            if glyphs[other] != good[other]:
                return f"{what}: U+{other:04X} changed"
    elif glyph_allowed is not None and not set(statuses.values()) <= glyph_allowed:
        return f"{what}: statuses {statuses}"
    return None


def main(program):
    good, _ = dump.run(program, judge.FONTS["LS"], 24, "bitmap", CODES)
    failures = []
    for what, data, open_allowed, glyph_allowed in CASES:
        failure = run_case(program, what, data, open_allowed, glyph_allowed, good)
        if failure:
            failures.append(failure)
        again, _ = dump.run(program, judge.FONTS["LS"], 24, "bitmap", CODES)
        if again != good:
            failures.append(f"{what}: the good font changed after it")
    judge.report(failures, len(CASES), "damaged fonts")


if __name__ == "__main__":
    main(sys.argv[1])

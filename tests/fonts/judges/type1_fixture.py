#!/usr/bin/python3
"""Judges the Type 1 back end's hinting and its handling of broken fonts on fixtures written here.

    type1_fixture.py TYPE1_DUMP

The fixtures are assembled by this script from the published format alone (its charstring
numbers and commands, the charstring and eexec encryption), in text form with a hexadecimal
encrypted part. Every expected value was worked by hand from the font's numbers; see the
comments beside each.
"""
import os
import subprocess
import sys
import tempfile

COMMANDS = {"hstem": [1], "vstem": [3], "vmoveto": [4], "rlineto": [5], "hlineto": [6],
            "vlineto": [7], "rrcurveto": [8], "closepath": [9], "callsubr": [10], "return": [11],
            "hsbw": [13], "endchar": [14], "rmoveto": [21], "hmoveto": [22], "seac": [12, 6], "vstem3": [12, 1],
            "div": [12, 12], "callothersubr": [12, 16], "pop": [12, 17],
            "setcurrentpoint": [12, 33], "byte0": [0]}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def number(v):
    if -107 <= v <= 107:
        return [v + 139]
    if 108 <= v <= 1131:
        v -= 108
        return [(v >> 8) + 247, v & 255]
    if -1131 <= v <= -108:
        v = -v - 108
        return [(v >> 8) + 251, v & 255]
    return [255] + list((v & 0xFFFFFFFF).to_bytes(4, "big"))


def encrypt(data, key, lead=4):
    out = bytearray()
    for b in bytes(lead) + bytes(data):
        c = b ^ (key >> 8)
        key = ((c + key) * 52845 + 22719) & 0xFFFF
        out.append(c)
    return bytes(out)


def charstring(text):
    out = []
    for word in text.split():
        out += COMMANDS[word] if word in COMMANDS else number(int(word))
    return encrypt(out, 4330)


def font(glyphs, subrs, private_extra=b"", subrs_count=None, cut_before=None):
    """A text-form font: the clear part, then the hexadecimal encrypted part, which ends just
    before the text `cut_before` where it is given."""
    private = bytearray(b"dup /Private 10 dict dup begin\n"
                        b"/RD{string currentfile exch readstring pop}executeonly def\n"
                        b"/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n"
                        b"/BlueValues [-10 0 500 510 600 610 700 710 800 810 900 910 950 960] def\n"
                        b"/OtherBlues [-300 -290 -250 -240 -200 -190 -150 -140 -100 -90] def\n"
                        b"/BlueScale 0.039625 def\n/BlueShift 7 def\n"
                        b"/StdHW [50] def\n/StdVW [60] def\n" + private_extra)
    private += b"/Subrs %d array\n" % (len(subrs) if subrs_count is None else subrs_count)
    for i, s in enumerate(subrs):
        data = charstring(s)
        private += b"dup %d %d RD " % (i, len(data)) + data + b" NP\n"
    private += b"ND\n2 index /CharStrings %d dict dup begin\n" % len(glyphs)
    for name, s in glyphs:
        data = s if isinstance(s, bytes) else charstring(s)
        private += b"/%s %d RD " % (name.encode(), len(data)) + data + b" ND\n"
    private += b"end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
    private += b"mark currentfile closefile\n"
    if cut_before:
        private = private[:private.index(cut_before)]
    encrypted = encrypt(private, 55665).hex().encode()
    lines = b"\n".join(encrypted[i:i + 64] for i in range(0, len(encrypted), 64))
    clear = (b"%!PS-AdobeFont-1.0: Fixture 001.000\n11 dict begin\n"
             b"/FontInfo 1 dict dup begin /Weight (Bold) readonly def end readonly def\n"
             b"/FontName /Fixture def\n/Encoding StandardEncoding def\n/PaintType 0 def\n"
             b"/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
             b"/FontBBox {0 -10 1000 960} readonly def\ncurrentdict end\n"
             b"currentfile eexec\n")
    return clear + lines + (b"\n" if cut_before else b"\n" + b"0" * 512 + b"\ncleartomark\n")


SUBRS = ["3 0 callothersubr pop pop setcurrentpoint return",  # flex end
         "0 1 callothersubr return",                            # flex start
         "0 2 callothersubr return",                            # flex point
         "3 callsubr return",                                   # calls itself
         "300 60 vstem return"]                                 # replacement hints
# Subrs 5 to 10 each call the next ten times; 10 is a no-op othersubr: 10^5 calls of it.
SUBRS += [" ".join([f"{i + 1} callsubr"] * 10) + " return" for i in range(5, 10)]
SUBRS += ["0 5 callothersubr return"]

# "o": a square ring from -10 to 510 with stems at its edges; "x" a bar from 0 to 500.
RING = ("0 600 hsbw -10 50 hstem 460 50 hstem 50 60 vstem 390 60 vstem "
        "50 -10 rmoveto 400 hlineto 520 vlineto -400 hlineto closepath "
        "60 -470 rmoveto 420 vlineto 280 hlineto -420 vlineto closepath endchar")
BAR = ("0 600 hsbw 0 50 hstem 450 50 hstem 100 0 rmoveto 100 hlineto 500 vlineto -100 hlineto "
       "closepath endchar")
# A horizontal flex from (100, 300) through a joint at (300, 290) to (500, 300), height 50.
FLEX = ("0 600 hsbw 100 300 rmoveto 1 callsubr 200 0 rmoveto 2 callsubr -150 0 rmoveto 2 callsubr "
        "50 -10 rmoveto 2 callsubr 100 0 rmoveto 2 callsubr 100 0 rmoveto 2 callsubr "
        "50 10 rmoveto 2 callsubr 50 0 rmoveto 2 callsubr 50 500 300 0 callsubr "
        "-300 vlineto -400 hlineto closepath endchar")
# Two bars, the second's stem arriving by hint replacement.
REPLACED = ("0 600 hsbw 50 60 vstem 50 0 rmoveto 60 hlineto 400 vlineto -60 hlineto closepath "
            "4 1 3 callothersubr pop callsubr "
            "250 -400 rmoveto 60 hlineto 400 vlineto -60 hlineto closepath endchar")
BROKEN = [("a", "0 600 hsbw byte0 endchar", 325),
          ("b", "0 600 hsbw 99 callsubr endchar", 313),
          ("c", "0 600 hsbw 0 0 0 111 128 seac", 326),  # "o", then a code with no name
          ("d", "0 600 hsbw 100 100 rmoveto 5 rlineto endchar", 325),
          ("e", "0 600 hsbw " + "1 " * 60 + "endchar", 325),
          ("g", "0 600 hsbw 1 0 div endchar", 325),
          ("i", "0 600 hsbw 3 callsubr endchar", 325),
          ("k", "0 600 hsbw 100 100 rmoveto", 325),
          ("m", "0 600 hsbw 5 callsubr endchar", 325)]  # beyond 100,000 commands


def dump(program, path, ppem, names):
    out = subprocess.run([program, path, str(ppem)] + names, check=True, capture_output=True,
                         text=True).stdout
    glyphs, current = {}, None
    lines = out.splitlines()
    for line in lines[1:]:
        f = line.split()
        if f[0] == "glyph":
            current = f[1]
            glyphs[current] = {"status": int(f[2]), "escapement": int(f[4]), "points": [],
                               "curves": 0}
        elif f[0] in "MLC" and current:
            v = [int(x) for x in f[1:]]
            glyphs[current]["points"] += list(zip(v[0::2], v[1::2]))
            glyphs[current]["curves"] += f[0] == "C"
    return int(lines[0].split()[1]), glyphs


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "fixture.pfa")
        glyphs = [("o", RING), ("x", BAR), ("f", FLEX), ("h", REPLACED)]
        glyphs += [(n, s) for n, s, _ in BROKEN]
        glyphs += [("n", "0 600 hsbw 100 0 100 0 100 0 vstem3 100 0 rmoveto 100 hlineto "
                         "100 vlineto -100 hlineto closepath endchar"),
                   ("r", "0 600 hsbw 100 20 hstem 110 20 hstem 115 20 hstem 100 100 rmoveto "
                         "100 hlineto 35 vlineto -100 hlineto closepath endchar")]
        glyphs += [("l", encrypt([], 4330, 2))]  # a charstring of 2 bytes, shorter than lenIV
        with open(path, "wb") as f:
            f.write(font(glyphs, SUBRS))
        status, at30 = dump(program, path, 30, ["o", "x", "f", "h", "l", "o"])
        check(status == 0, f"the fixture opens with {status}: 14 BlueValues and 10 OtherBlues")
        ys = lambda g: [p[1] for p in g["points"]]
        xs = lambda g: [p[0] for p in g["points"]]
        # 30 ppem: the terms are 983, below BlueScale's 1298, so both tops lie on the zone's
        # reference: 499 x 983 / 2048 = 240.0, rounded up to a pixel, 240.
        check(max(ys(at30["o"])) == 240, f"o top {max(ys(at30['o']))} at 30 ppem, not 240")
        check(max(ys(at30["x"])) == 240, f"x top {max(ys(at30['x']))} at 30 ppem, not 240")
        # The left stem 50..110: 50 x 983 / 2048 = 24, rounded 32; its width 29 snaps to 32.
        left = sorted(set(x for x in xs(at30["o"]) if x < 100))
        check(left == [32, 64], f"o's left stem at {left}, not [32, 64]")
        # Flex depth 10 units: (983 x 40 + 1024) >> 11 = 19 sixty-fourths, below the threshold
        # of 32: one line.
        check(at30["f"]["curves"] == 0, "the flex at 30 ppem is drawn as curves")
        check(all(x % 16 == 0 for x in xs(at30["h"])), f"h's stems: {sorted(set(xs(at30['h'])))}")
        check(144 in xs(at30["h"]), "the replacement stem 300 is not at 144")
        check(at30["l"]["status"] == 314, f"l: {at30['l']['status']}, not 314")
        _, at60 = dump(program, path, 60, ["o", "x"])
        # 60 ppem: terms 1966; reference 480; the ring's overshoot of 11 units (10.6 sixteenths,
        # above the limit of 7) stands a pixel above it: 496. The bar's 1 unit is flattened: 480.
        check(max(ys(at60["o"])) == 496, f"o top {max(ys(at60['o']))} at 60 ppem, not 496")
        check(max(ys(at60["x"])) == 480, f"x top {max(ys(at60['x']))} at 60 ppem, not 480")
        _, at200 = dump(program, path, 200, ["f"])
        # (6553 x 40 + 1024) >> 11 = 128 sixty-fourths: two curves.
        check(at200["f"]["curves"] == 2, f"the flex at 200 ppem has {at200['f']['curves']} curves")
        # A vstem3 of equal values leaves one x edge, and stems that overlap after rounding
        # drop edges: x then maps linearly (100 units at 30 ppem: 48), y keeps its order.
        _, odd = dump(program, path, 30, ["n", "r"])
        check(odd["n"]["status"] == 0 and sorted(set(xs(odd["n"]))) == [48, 96],
              f"n with a vstem3 of equal values: {odd['n']}")
        rows = ys(odd["r"])
        # The bottom at 100 units lies on its stem's edge, 48; the top stays above it.
        check(odd["r"]["status"] == 0 and min(rows) == 48 and max(rows) > 48,
              f"r with crowded stems: {odd['r']}")
        _, broken = dump(program, path, 30, [n for n, _, _ in BROKEN] + ["o"])
        for name, _, expected in BROKEN:
            check(broken[name]["status"] == expected,
                  f"{name}: {broken[name]['status']}, not {expected}")
        check(broken["o"]["status"] == 0, "o does not draw after the broken glyphs")

        # Fifteen BlueValues are too many.
        too_many = os.path.join(work, "fifteen.pfa")
        with open(too_many, "wb") as f:
            f.write(font([("o", RING)], SUBRS, b"/BlueValues [-10 0 1 2 3 4 5 6 7 8 9 10 11 12 13]"
                         b" def\n"))
        status, _ = dump(program, too_many, 30, [])
        check(status == 307, f"fifteen BlueValues open with {status}, not 307")
        # A hexadecimal string of 4000 digits (2000 bytes, beyond the 1023 of a token) ends the
        # tokens before CharStrings, as does a font cut inside its Private dictionary: its
        # glyphs are lost, 314.
        long_hex = os.path.join(work, "hex.pfa")
        with open(long_hex, "wb") as f:
            f.write(font([("o", RING)], SUBRS, b"/Junk <" + b"A" * 4000 + b"> def\n"))
        status, _ = dump(program, long_hex, 30, ["o"])
        check(status == 314, f"the long string: open {status}, not 314")
        private_cut = os.path.join(work, "private_cut.pfa")
        with open(private_cut, "wb") as f:
            f.write(font([("o", RING)], SUBRS, cut_before=b"2 index /CharStrings"))
        status, _ = dump(program, private_cut, 30, ["o"])
        check(status == 314, f"a font cut inside its Private dictionary: open {status}, not 314")
        # A second OtherBlues would pass the twelve places of the bottom zones.
        other = os.path.join(work, "other.pfa")
        with open(other, "wb") as f:
            f.write(font([("o", RING)], SUBRS, b"/OtherBlues [-80 -70 -60 -50] def\n"))
        status, _ = dump(program, other, 30, [])
        check(status == 308, f"a second OtherBlues opens with {status}, not 308")
        # A negative Subrs count is refused.
        negative = os.path.join(work, "negative.pfa")
        with open(negative, "wb") as f:
            f.write(font([("o", RING)], [], subrs_count=-3))
        status, _ = dump(program, negative, 30, [])
        check(status == 312, f"a Subrs count of -3 opens with {status}, not 312")
        # FontMatrix[0] of 0 in a font turned a quarter: the em has no width along the line,
        # and the escapement is 0.
        turned = os.path.join(work, "turned.pfa")
        with open(turned, "wb") as f:
            f.write(font([("o", RING)], SUBRS).replace(b"[0.001 0 0 0.001 0 0]",
                                                         b"[0 0.001 -0.001 0 0 0]"))
        status, glyph = dump(program, turned, 30, ["o"])
        check(status == 0 and glyph["o"]["status"] == 0 and glyph["o"]["escapement"] == 0,
              f"FontMatrix[0] 0: open {status}, o {glyph['o']}")
        # A FontMatrix that is missing, not finite, or flattens every glyph onto a line places
        # no glyph anywhere: 301.
        for what, matrix in [("no FontMatrix", b"/Matrix [0.001 0 0 0.001 0 0]"),
                             ("a FontMatrix of a line", b"/FontMatrix [0 0 0 0.001 0 0]"),
                             ("a FontMatrix of rows alike",
                              b"/FontMatrix [0.001 0.002 0.001 0.002 0 0]"),
                             ("an endless FontMatrix", b"/FontMatrix [1e999 0 0 0.001 0 0]"),
                             ("a FontMatrix off to no place",
                              b"/FontMatrix [0.001 0 0 0.001 0 -1e999]")]:
            broken_matrix = os.path.join(work, "matrix.pfa")
            with open(broken_matrix, "wb") as f:
                f.write(font([("o", RING)], SUBRS).replace(b"/FontMatrix [0.001 0 0 0.001 0 0]",
                                                             matrix))
            status, _ = dump(program, broken_matrix, 30, ["o"])
            check(status == 301, f"{what}: open {status}, not 301")
    for message in failures:
        print(message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

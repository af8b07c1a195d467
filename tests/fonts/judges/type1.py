#!/usr/bin/python3
"""Judges the Type 1 back end against FreeType, which reads Type 1 fonts, and against the AFM.

    type1.py TYPE1_DUMP

Bitstream Charter (xfonts-scalable) is drawn at 200 pixels per em and compared glyph by glyph with
FreeType's unhinted outline: the loops that enclose area are equal in number, the boxes agree
within a pixel (y also within the overshoots that the hinting flattens) and the areas within 3 %. The font's other forms (nine binary segments, text with
LF and with CR LF line ends, made with t1utils) must give byte-identical outlines, and the widths
of "Hello" must follow the AFM.
"""
import os
import subprocess
import sys
import tempfile

import freetype

CHARTER = "/usr/share/fonts/X11/Type1/c0648bt_.pfb"
AFM = "/usr/share/fonts/X11/Type1/c0648bt_.afm"
LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + \
          [chr(c) for c in range(ord("a"), ord("z") + 1)]
PPEM = 200
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run_dump(dump, font, ppem, names):
    out = subprocess.run([dump, font, str(ppem)] + names, check=True, capture_output=True,
                         text=True).stdout
    return out


def parse_dump(text):
    """{name: (status, escapement, scale, [contours of (x, y) polylines in pixels])}"""
    glyphs, current, contour = {}, None, None
    for line in text.splitlines():
        f = line.split()
        if f[0] == "glyph":
            current = f[1]
            glyphs[current] = (int(f[2]), int(f[4]), int(f[6]), [])
        elif f[0] == "M":
            contour = [(int(f[1]) / 16, int(f[2]) / 16)]
            glyphs[current][3].append(contour)
        elif f[0] == "L":
            contour.append((int(f[1]) / 16, int(f[2]) / 16))
        elif f[0] == "C":
            v = [int(x) / 16 for x in f[1:]]
            contour.extend(flatten(contour[-1], v[0:2], v[2:4], v[4:6]))
    return glyphs


def flatten(p0, p1, p2, p3, steps=24):
    points = []
    for i in range(1, steps + 1):
        t = i / steps
        s = 1 - t
        points.append((s**3 * p0[0] + 3 * s * s * t * p1[0] + 3 * s * t * t * p2[0] + t**3 * p3[0],
                       s**3 * p0[1] + 3 * s * s * t * p1[1] + 3 * s * t * t * p2[1] + t**3 * p3[1]))
    return points


def area(polygon):
    return sum(polygon[i - 1][0] * p[1] - p[0] * polygon[i - 1][1]
               for i, p in enumerate(polygon)) / 2


def loops(contours):
    """The contours that enclose area (a pixel or more), as (signed area, box)."""
    result = []
    for c in contours:
        a = area(c)
        if abs(a) >= 1:
            xs, ys = [p[0] for p in c], [p[1] for p in c]
            result.append((a, (min(xs), min(ys), max(xs), max(ys))))
    return result


def freetype_contours(face, name):
    face.load_glyph(face.get_name_index(name.encode()),
                    freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP)
    outline = face.glyph.outline
    contours = []

    def move_to(p, ctx):
        contours.append([(p.x / 64, p.y / 64)])

    def line_to(p, ctx):
        contours[-1].append((p.x / 64, p.y / 64))

    def conic_to(c, p, ctx):
        q0 = contours[-1][-1]
        c1 = (q0[0] + 2 / 3 * (c.x / 64 - q0[0]), q0[1] + 2 / 3 * (c.y / 64 - q0[1]))
        c2 = (p.x / 64 + 2 / 3 * (c.x / 64 - p.x / 64), p.y / 64 + 2 / 3 * (c.y / 64 - p.y / 64))
        contours[-1].extend(flatten(q0, c1, c2, (p.x / 64, p.y / 64)))

    def cubic_to(c1, c2, p, ctx):
        contours[-1].extend(flatten(contours[-1][-1], (c1.x / 64, c1.y / 64),
                                    (c2.x / 64, c2.y / 64), (p.x / 64, p.y / 64)))

    outline.decompose(None, move_to=move_to, line_to=line_to, conic_to=conic_to,
                      cubic_to=cubic_to)
    return contours


def judge_outlines(dump):
    names = LETTERS + ["Aacute"]
    ours = parse_dump(run_dump(dump, CHARTER, PPEM, names))
    face = freetype.Face(CHARTER)
    face.set_pixel_sizes(0, PPEM)
    for name in names:
        status, _, _, contours = ours[name]
        check(status == 0, f"{name}: status {status}")
        mine, theirs = loops(contours), loops(freetype_contours(face, name))
        check(len(mine) == len(theirs), f"{name}: {len(mine)} loops, FreeType {len(theirs)}")
        total_mine = sum(a for a, _ in mine)
        total_theirs = sum(a for a, _ in theirs)
        # Hint replacement adds to the hints in force, so a glyph that replaces its hints (as "s"
        # does) keeps both sets and its stems may thicken by part of a pixel: 3 %.
        check(abs(abs(total_mine) - abs(total_theirs)) <= 0.03 * abs(total_theirs),
              f"{name}: area {total_mine:.1f}, FreeType {total_theirs:.1f}")
        for (_, box), (_, box_ft) in zip(sorted(mine, key=lambda l: l[1]),
                                         sorted(theirs, key=lambda l: l[1])):
            # Overshoots up to BlueShift (7 units) are flattened onto their zone: y may differ by
            # that much more than a pixel.
            tolerance = (1, 1 + 7 * PPEM / 1000, 1, 1 + 7 * PPEM / 1000)
            check(all(abs(u - v) <= t for u, v, t in zip(box, box_ft, tolerance)),
                  f"{name}: box {box}, FreeType {box_ft}")


def judge_forms(dump, work):
    reference = run_dump(dump, CHARTER, 48, LETTERS)
    text = os.path.join(work, "charter.pfa")
    nine = os.path.join(work, "charter9.pfb")
    crlf = os.path.join(work, "charter_crlf.pfa")
    subprocess.run(["t1ascii", CHARTER, text], check=True)
    subprocess.run(["t1binary", "-l", "4096", text, nine], check=True)
    with open(text, "rb") as f:
        data = f.read()
    with open(crlf, "wb") as f:
        f.write(data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"))
    with open(nine, "rb") as f:
        segments = f.read().count(b"\x80\x02")
    check(segments >= 9, f"the re-segmented font has {segments} binary segments")
    for form in (text, nine, crlf):
        check(run_dump(dump, form, 48, LETTERS) == reference,
              f"{os.path.basename(form)} draws otherwise than the PFB")


def judge_widths(dump):
    afm = {}
    with open(AFM) as f:
        for line in f:
            if line.startswith("C "):
                fields = dict(part.strip().split(" ", 1) for part in line.split(";") if part.strip())
                afm[fields["N"]] = int(fields["WX"])
    glyphs = parse_dump(run_dump(dump, CHARTER, 10, list("Hello") + ["A"]))
    x = 0.0
    for name in "Hello":
        scale = glyphs[name][2]
        # Worked by hand: escapement (500 + 8782 wx) / 1000, then (e 12500 + 6223) / 12447.
        e = (500 + 8782 * afm[name]) // 1000
        check(scale == (e * 12500 + 6223) // 12447, f"{name}: scale {scale}")
        x += 100 * scale / 8782
    afm_x = sum(afm[n] for n in "Hello") * 0.1 * 12500 / 12447
    check(abs(x - afm_x) <= 0.01 * 5, f"'Hello' advances {x:.3f}, the AFM {afm_x:.3f}")
    check(glyphs["A"][2] == 5636, f"A: scale {glyphs['A'][2]}, not 5636")


def main():
    dump = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        judge_outlines(dump)
        judge_forms(dump, work)
        judge_widths(dump)
    for message in failures:
        print(message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

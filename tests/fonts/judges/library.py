#!/usr/bin/python3
"""Judges library-font bitmaps against the geometry that make_library.py wrote.

    library.py GLYPH_PGM

At 803 eighths of a point (99.95 pixels an em) the box fills 50 x 50 pixels and the ring's ink
is the polygon through its points and middle points, but for pixels whose centres lie within
0.6 pixel of its edges; at 1606 eighths the ring's ink is within 2 % of the exact area and its
box within a pixel of FreeType's unhinted rendering of the TrueType twin. The standard and the
compressed form draw byte-identical pages, the compound is the union of its parts at their
whole-pixel offsets, a hinted stem stands on whole pixels, and a character only a plug-in font
has is drawn. A compound of the L under each orientation code is the L's own bitmap turned or
mirrored by hand, about the origin, or about its own middle when it is placed there.
"""
import math
import os
import subprocess
import sys
import tempfile

import freetype

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import make_library as fixture  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def draw(program, directory, font, code, eighths):
    out = os.path.join(directory, f"{font}_{code}_{eighths}.pgm")
    run = subprocess.run([program, str(font), str(code), f"{eighths}/8", out], cwd=directory,
                         capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"font {font} code {code} at {eighths}: {run.stdout.strip()}")
        return None
    words = run.stdout.split()
    with open(out, "rb") as f:
        raw = f.read()
    head = raw.split(b"\n", 3)
    width, rows = map(int, head[1].split())
    pixels = raw[len(b"\n".join(head[:3])) + 1:]
    ink = {(c, r) for r in range(rows) for c in range(width) if pixels[r * width + c] == 0}
    return {"raw": raw, "ink": ink, "origin": (int(words[1]) / 16, int(words[2]) / 16),
            "escapement": int(words[4])}


def scale(eighths):
    """Pixels a design unit: the point size over the divisor, 72 dpi over 25400 a unit."""
    return eighths / 8 * 8 / 200 * 72 / 25400


def to_design(page, column, row, s):
    ox, oy = page["origin"]
    x = (column + 0.5 - ox) / s + fixture.ORIGIN[0]
    y = (oy - row - 0.5) / s + fixture.ORIGIN[1]
    return x, y


def polygons():
    out = []
    for contour in fixture.ring_contours():
        ring = []
        for i in range(len(contour)):
            ring.append(contour[i][0])
            ring.append(fixture.middle_point(contour, i))
        out.append(ring)
    return out


def inside(polys, x, y):
    crossings = 0
    for poly in polys:
        for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                crossings += 1
    return crossings % 2 == 1


def distance_to_edges(polys, x, y):
    best = math.inf
    for poly in polys:
        for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
            dx, dy = x1 - x0, y1 - y0
            t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - x0 - t * dx, y - y0 - t * dy))
    return best


def ink_box(ink):
    xs = [c for c, _ in ink]
    ys = [r for _, r in ink]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


# What each orientation code does to a point (x, y) from the origin, y up: the upright matrix
# with its rows rearranged as the code says (1 a quarter turn to the left, 2 a mirror in x, 4 in
# y, the others their products).
ORIENTATIONS = {1: lambda x, y: (-y, x), 2: lambda x, y: (-x, y), 3: lambda x, y: (-y, -x),
                4: lambda x, y: (x, -y), 5: lambda x, y: (y, x), 6: lambda x, y: (-x, -y),
                7: lambda x, y: (y, -x)}


def from_origin(page, shift=(0, 0)):
    """The ink's pixel centres from the origin, y up, moved by `shift` pixels."""
    ox, oy = page["origin"]
    return {(c + 0.5 - ox + shift[0], oy - r - 0.5 + shift[1]) for c, r in page["ink"]}


def check_orientations(program, directory):
    for eighths in (803, 1606):
        pages = {}
        for font in (100, 101):
            for code in [fixture.L_CODE, 100] + [fixture.ORIENTED + k for k in ORIENTATIONS] + \
                    [fixture.IN_PLACE, fixture.MIRRORED_PAIR]:
                pages[font, code] = draw(program, directory, font, code, eighths)
        if any(page is None for page in pages.values()):
            return
        for (font, code), page in pages.items():
            if font == 101:
                check(page["raw"] == pages[100, code]["raw"],
                      f"code {code} at {eighths}: the two forms differ")
        plain = from_origin(pages[100, fixture.L_CODE])
        turned = {k: {f(x, y) for x, y in plain} for k, f in ORIENTATIONS.items()}
        check(len({frozenset(ink) for ink in turned.values()} | {frozenset(plain)}) == 8,
              "the L looks the same under two orientations")
        for k, want in turned.items():
            got = from_origin(pages[100, fixture.ORIENTED + k])
            check(got == want, f"orientation {k} at {eighths}: {len(got ^ want)} pixels differ "
                  "from the L turned by hand")
        # Mirrored about its own middle: the L's rows upside down, in the L's own place.
        low = min(y for _, y in plain)
        high = max(y for _, y in plain)
        want = {(x, low + high - y) for x, y in plain}
        got = from_origin(pages[100, fixture.IN_PLACE])
        check(got == want, f"mirrored in place at {eighths}: {len(got ^ want)} pixels differ")
        # Mirrored in x, the box at its offset: each part mirrored about its own origin, the
        # offsets as the font gives them.
        s = scale(eighths)
        dx, dy = (round(v * s) for v in fixture.MIRRORED_BOX_OFFSET)
        want = turned[2] | {(x + dx, y + dy) for x, y in
                            (ORIENTATIONS[2](x, y) for x, y in from_origin(pages[100, 100]))}
        got = from_origin(pages[100, fixture.MIRRORED_PAIR])
        check(got == want, f"mirrored pair at {eighths}: {len(got ^ want)} pixels differ")


def main(program):
    with tempfile.TemporaryDirectory() as directory:
        fixture.write(directory)
        fixture.write_twin(os.path.join(directory, "twin.ttf"))
        pages = {}
        for eighths in (803, 1606):
            for code in (100, 101, 102, 103, 104, 105):
                for font in (100, 101):
                    pages[font, code, eighths] = draw(program, directory, font, code, eighths)
        if failures:
            return
        for (font, code, eighths), page in pages.items():
            if font == 101:
                check(page["raw"] == pages[100, code, eighths]["raw"],
                      f"code {code} at {eighths}: the two forms differ")

        box = pages[100, 100, 803]
        check(len(box["ink"]) == 2500, f"box ink {len(box['ink'])}, not 2500")
        left, top, right, bottom = ink_box(box["ink"])
        check((right - left, bottom - top) == (50, 50), f"box {right - left} x {bottom - top}")
        check(box["origin"][0] == left and box["origin"][1] == bottom,
              f"box origin {box['origin']} not at its lower left corner ({left}, {bottom})")

        s, polys = scale(803), polygons()
        ring = pages[100, 101, 803]
        ox, oy = ring["origin"]
        wrong = 0
        for row in range(int(oy) - 70, int(oy) + 10):
            for column in range(int(ox) - 10, int(ox) + 70):
                x, y = to_design(ring, column, row, s)
                if inside(polys, x, y) != ((column, row) in ring["ink"]) and \
                        distance_to_edges(polys, x, y) * s > 0.6:
                    wrong += 1
        check(wrong == 0, f"ring at 803: {wrong} pixels away from the polygon's edges differ")

        s = scale(1606)
        ring = pages[100, 101, 1606]
        area = fixture.ring_area() * s * s
        check(abs(len(ring["ink"]) - area) <= 0.02 * area,
              f"ring at 1606: ink {len(ring['ink'])} against the exact {area:.1f}")
        face = freetype.Face(os.path.join(directory, "twin.ttf"))
        face.set_char_size(round(8782 * s * 64), 0, 72, 72)
        face.load_char("r", freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_RENDER |
                       freetype.FT_LOAD_TARGET_MONO)
        bitmap = face.glyph.bitmap
        left, top, right, bottom = ink_box(ring["ink"])
        check(abs((right - left) - bitmap.width) <= 1 and abs((bottom - top) - bitmap.rows) <= 1,
              f"ring box {right - left} x {bottom - top}, FreeType {bitmap.width} x {bitmap.rows}")
        # FreeType puts the twin's origin where the fixture's frame origin lies.
        ft_left = face.glyph.bitmap_left
        check(abs((left - ring["origin"][0]) - ft_left) <= 1,
              f"ring left {left - ring['origin'][0]}, FreeType {ft_left}")

        # The compound: the box at its origin and the ring moved by its whole-pixel offset.
        for eighths in (803, 1606):
            s = scale(eighths)
            dx, dy = (round(v * s) for v in fixture.COMPOUND_OFFSET)
            whole = pages[100, 102, eighths]
            cx, cy = whole["origin"]
            union = set()
            for code, shift in ((100, (0, 0)), (101, (dx, dy))):
                part = pages[100, code, eighths]
                px, py = part["origin"]
                for column, row in part["ink"]:
                    union.add((round(column - px + cx + shift[0]), round(row - py + cy - shift[1])))
            check(union == whole["ink"], f"compound at {eighths}: "
                  f"{len(union ^ whole['ink'])} pixels differ from the union of its parts")

        # The hinted stem (500 units, 1000 from the origin): at 87.86 units a pixel the origin
        # snaps to 34 pixels, the stem's left edge to 45 and its width from 5.69 to 6 pixels; its
        # height of 49.98 pixels to 50. At 43.93 units a pixel: 23 pixels on, 11 wide, 100 high.
        # The aligned stem's top (9771) lies above the upper height of its class (9707), which
        # snaps from 60.5 to 61 pixels over the reference height (4391, 50 pixels): the top moves
        # with it, 9751 + 64 = 9815 units or 112 pixels, and the stem is 51 pixels high.
        # Stem 105 takes the standard width 520: from 40 units a pixel up, a stem within half a
        # pixel of it gets its pixels, 520 / 43.93 = 11.84 or 12 at 1606 eighths and 5.92 or 6
        # at 803; at 1900 eighths (37.13 units a pixel) it is 500 / 37.13 = 13.47 or 13 wide
        # again, as high as 4391 / 37.13 = 118.26 makes it, and 14 wide for 520 would show it.
        for code, eighths, want in ((103, 803, (11, 6, 50)), (103, 1606, (23, 11, 100)),
                                    (104, 803, (11, 6, 51)), (105, 803, (11, 6, 50)),
                                    (105, 1606, (23, 12, 100))):
            stem = draw(program, directory, 100, code, eighths)
            if stem is None:
                continue
            left, top, right, bottom = ink_box(stem["ink"])
            got = (round(left - stem["origin"][0]), right - left, bottom - top)
            check(got == want and len(stem["ink"]) == want[1] * want[2],
                  f"stem {code} at {eighths}: {got}, ink {len(stem['ink'])}; want {want}")

        large = draw(program, directory, 100, 105, 1900)
        if large is not None:
            left, top, right, bottom = ink_box(large["ink"])
            check((right - left, bottom - top) == (13, 118),
                  f"stem 105 at 1900: {right - left} x {bottom - top}; want 13 x 118")

        # Compound 106: the box and plug-in 5720's box 5000 units (56.9 pixels) to its right,
        # two separate squares of 50 x 50 pixels, the second from the snapped offset 57.
        both = draw(program, directory, 100, 106, 803)
        if both is not None:
            left, top, right, bottom = ink_box(both["ink"])
            check(len(both["ink"]) == 5000 and right - left == 107 and bottom - top == 50,
                  f"compound 106 with a plug-in part: {len(both['ink'])} pixels, "
                  f"{right - left} x {bottom - top}")

        plug = draw(program, directory, 100, 300, 803)
        check(plug is not None and len(plug["ink"]) == 2500, "code 300 of plug-in 5719 not drawn")
        check_orientations(program, directory)

        half = draw(program, directory, 102, 100, 803)
        check(half is not None and half["escapement"] == 10000,
              "half the design scale does not double the escapement")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]))
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)

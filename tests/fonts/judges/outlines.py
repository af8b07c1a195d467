"""Outlines against the second renderer given the same matrix and against the font's own points
read with fontTools.

- Printable ASCII of the Liberation Sans and Serif at 200 pixels per em, upright, slanted 15
  degrees and turned 30: the same loops (contours of two points or more), boxes within a pixel;
  areas within 2 % upright and slanted. Turned, the scaler hints in the frame of its normalised
  matrix, which the other renderer does not: boxes within two pixels, and areas only counted.
- DejaVu Serif at 100 pixels per em: every glyph whose composite places a composite, and U+03E1,
  whose first contour is a single point.
- fontTools: the loops of each ASCII glyph, and its box scaled from the font's own points within
  the two and a half pixels that hinting moves an edge at this size."""
import math
import sys

import dump
import judge
from judge import freetype
from fontTools.ttLib import TTFont


def conic(a, c, b, pieces=16):
    return [((1 - t) ** 2 * a[0] + 2 * t * (1 - t) * c[0] + t * t * b[0],
             (1 - t) ** 2 * a[1] + 2 * t * (1 - t) * c[1] + t * t * b[1])
            for t in (i / pieces for i in range(1, pieces + 1))]


def polygons(points, on_curve, ends):
    """Contours of two points or more, their curves flattened."""
    result, start = [], 0
    for end in ends:
        contour = [(points[i], on_curve[i]) for i in range(start, end + 1)]
        start = end + 1
        if len(contour) < 2:
            continue
        first_on = next((i for i, (_, on) in enumerate(contour) if on), None)
        if first_on is None:
            a, b = contour[0][0], contour[1][0]
            begin = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            walk = contour[1:] + contour[:1] + [(begin, True)]
        else:
            begin = contour[first_on][0]
            walk = contour[first_on + 1:] + contour[:first_on + 1]
        poly, control = [begin], None
        for point, on in walk:
            if on:
                poly += conic(poly[-1], control, point) if control else [point]
                control = None
            else:
                if control:
                    poly += conic(poly[-1], control, ((control[0] + point[0]) / 2,
                                                      (control[1] + point[1]) / 2))
                control = point
        if control:
            poly += conic(poly[-1], control, poly[0])
        result.append(poly)
    return result


def judge_polygons(f, code):
    f.load_char(chr(code), freetype.FT_LOAD_NO_BITMAP)
    o = f.glyph.outline
    return polygons(o.points, [t & 1 for t in o.tags], o.contours)


def our_polygons(body):
    return [[p for _, points in segments for p in points] for _, segments in body or []]


def area(polys):
    return abs(sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1]
                   for p in polys for i in range(len(p)))) / 2


def every_point(polys):
    return [q for p in polys for q in p]


def matrix(slant, turn):
    t = math.tan(math.radians(slant))
    c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))
    return c, s, t * c - s, t * s + c


def against_renderer(program, failures, counts):
    for name in ("LS", "LR"):
        for slant, turn in ((0, 0), (15, 0), (0, 30)):
            m00, m01, m10, m11 = matrix(slant, turn)
            f = judge.face(name, 200)
            f.set_transform(freetype.Matrix(round(m00 * 65536), round(m10 * 65536),
                                            round(m01 * 65536), round(m11 * 65536)),
                            freetype.Vector(0, 0))
            ours, _ = dump.run(program, judge.FONTS[name], 200, "lines", judge.PRINTABLE,
                               "--slant", str(slant), "--turn", str(turn))
            for code in judge.PRINTABLE:
                theirs, mine = judge_polygons(f, code), our_polygons(ours[code][3])
                counts["outlines"] += 1
                a, b = area(theirs), area(mine)
                close = abs(a - b) <= 0.02 * a
                counts["areas within 2 %" + (" turned" if turn else "")] += close
                where = f"{name} slant {slant} turn {turn} {chr(code)!r}"
                if len(theirs) != len(mine):
                    failures.append(f"{where}: {len(theirs)} loops, {len(mine)} here")
                    continue
                one_pixel = judge.within(judge.box(every_point(theirs)),
                                         judge.box(every_point(mine)), 64)
                counts["boxes within a pixel" + (" turned" if turn else "")] += one_pixel
                if not one_pixel and (not turn or not judge.within(
                        judge.box(every_point(theirs)), judge.box(every_point(mine)), 128)):
                    failures.append(f"{where}: boxes {judge.box(every_point(theirs))} "
                                    f"{judge.box(every_point(mine))}")
                elif not close and not turn:
                    failures.append(f"{where}: areas {a} {b}")


def nested_composites(font):
    glyf = font["glyf"]
    nested = set()
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.isComposite() and any(glyf[c.glyphName].isComposite() for c in glyph.components):
            nested.add(name)
    cmap = font.getBestCmap()
    return sorted(code for code, name in cmap.items() if name in nested and code < 0xFFFF)


def composites(program, failures, counts):
    font = TTFont(judge.FONTS["DS"])
    codes = nested_composites(font) + [0x03E1]
    f = judge.face("DS", 100)
    ours, _ = dump.run(program, judge.FONTS["DS"], 100, "lines", codes)
    for code in codes:
        theirs, mine = judge_polygons(f, code), our_polygons(ours[code][3])
        counts["composites"] += 1
        if len(theirs) != len(mine) or not judge.within(
                judge.box(every_point(theirs)), judge.box(every_point(mine)), 64):
            failures.append(f"DS U+{code:04X}: {len(theirs)} loops {judge.box(every_point(theirs))}"
                            f", here {len(mine)} {judge.box(every_point(mine))}")
    print(f"nested composites of DejaVu Serif: {len(codes) - 1}")


def against_font_points(program, failures, counts):
    for name in ("LS", "LR"):
        font = TTFont(judge.FONTS[name])
        scale = 200 * 64 / font["head"].unitsPerEm
        cmap, glyf = font.getBestCmap(), font["glyf"]
        ours, _ = dump.run(program, judge.FONTS[name], 200, "lines", judge.PRINTABLE)
        for code in judge.PRINTABLE:
            coordinates, ends, flags = glyf[cmap[code]].getCoordinates(glyf)
            points = [(x * scale, y * scale) for x, y in coordinates]
            theirs = polygons(points, [fl & 1 for fl in flags], ends)
            mine = our_polygons(ours[code][3])
            counts["font points"] += 1
            # Hinting at this size moves an edge by up to two pixels, and the origin by half a one.
            if len(theirs) != len(mine) or not judge.within(
                    judge.box(every_point(theirs)), judge.box(every_point(mine)), 160):
                failures.append(f"{name} {chr(code)!r} against its points: "
                                f"{judge.box(every_point(theirs))} {judge.box(every_point(mine))}")


def curves(program, failures, counts):
    """Outlines of curves hold the same loops, each a move and then lines and cubics only, all
    turned one way."""
    for name in ("LS", "LR"):
        lines, _ = dump.run(program, judge.FONTS[name], 200, "lines", judge.PRINTABLE)
        cubics, _ = dump.run(program, judge.FONTS[name], 200, "curves", judge.PRINTABLE)
        for code in judge.PRINTABLE:
            counts["curves"] += 1
            loops = cubics[code][3] or []
            types = {t for _, segments in loops for t, _ in segments[1:]}
            if (len(loops) != len(lines[code][3] or []) or not types <= {1, 3} or
                    any(orientation != 1 for orientation, _ in loops)):
                failures.append(f"{name} {chr(code)!r} in curves: {len(loops)} loops, {types}")


def main(program):
    from collections import Counter
    failures, counts = [], Counter()
    against_renderer(program, failures, counts)
    composites(program, failures, counts)
    against_font_points(program, failures, counts)
    curves(program, failures, counts)
    for what, count in sorted(counts.items()):
        print(f"{what}: {count}")
    judge.report(failures, counts["outlines"] + counts["composites"] + counts["font points"] +
                 counts["curves"], "outlines")


if __name__ == "__main__":
    main(sys.argv[1])

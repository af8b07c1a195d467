#!/usr/bin/python3
"""Writes library-font fixtures from the library-font format alone.

    make_library.py DIRECTORY [DAMAGE]

DIRECTORY receives "if.fnt" (the font library) and "tl.fnt" (the font file). The font file holds
font 100 in the standard character form and font 101 in the compressed form, each with a box
(code 100, half an em both ways), a ring of two parabolic-arc contours (code 101) and a compound
of both (code 102, segment 108); plug-in fonts 5720, 5721 and 5719 (only 5719 has code 300); and
font 102, font 100 with half the design scale. The standard form also holds the outlines of
CORNERS (codes 107 to 111). Both forms hold an L (code 112) and compounds of it under every
orientation code (ORIENTED). DAMAGE names one broken variant of font 100 (see DAMAGES). Every
number is little-endian. Also writes "twin.ttf", the ring as TrueType quadratics.
"""
import json
import math
import os
import struct
import sys

ORIGIN = (2980, 5380)     # the compressed form's fixed frame; the standard form uses it too
HALF_EM = 4391
STEM = 500
ESCAPEMENT = 5000
RING_CENTRE = (ORIGIN[0] + 2195, ORIGIN[1] + 2195)
RING_RADII = (2000, 1200)
RING_POINTS = 16
COMPOUND_OFFSET = (2000, 1000)   # the ring's place in the compound, design units
PLUGIN_OFFSET = (5000, 0)        # the plug-in box's place in compound 106

# An L, which every turn and mirror changes: stem and bar, width and height all differ. At 803
# eighths (0.0114 pixel a unit) its bottom lies 0.375 pixel above the baseline and its top 34.375
# pixels: moved up by its box's bottom and top (34.75 pixels, snapped to 35), the L mirrored about
# the baseline would stand a pixel above the place that mirroring it about its own middle gives.
# No edge lies on a pixel's centre at 803 or 1606 eighths, where a turned or mirrored edge would
# take the pixel on the other side of the tie.
L_CODE = 112
L_BOTTOM = 35
L_SIZE = (2010, 2987)      # width, height
L_STROKES = (700, 505)     # the stem's width, the bar's height
# Compounds of the L alone: code 120 + k under orientation code k (1 to 7); 128 mirrored in y
# and placed where mirroring it about its own middle puts it; 129 mirrored in x with the box
# MIRRORED_BOX_OFFSET to the right.
ORIENTED = 120
IN_PLACE = 128
MIRRORED_PAIR = 129
MIRRORED_BOX_OFFSET = (6000, 0)

DAMAGES = ["header_end", "segment_end", "segment_past", "char_past", "cut_stream",
           "zero_product", "skeleton_97", "parts_11", "tree_kind_2", "tree_point_200",
           "skeleton_count", "tree_kind_2_fallback", "compressed_tree_point",
           "coincident_143", "coincident_144", "contours_64", "contours_65"]


def le(fmt, *values):
    return struct.pack("<" + fmt, *values)


# ---- geometry -------------------------------------------------------------------------------

def box_contour():
    x0, y0 = ORIGIN
    return [((x0, y0), None), ((x0 + HALF_EM, y0), None), ((x0 + HALF_EM, y0 + HALF_EM), None),
            ((x0, y0 + HALF_EM), None)]


def circle(radius, reverse):
    """Points on a circle, each starting a parabolic arc through the circle's point between."""
    cx, cy = RING_CENTRE
    sign = -1 if reverse else 1
    points = []
    for i in range(RING_POINTS):
        a = sign * 2 * math.pi * i / RING_POINTS
        m = sign * 2 * math.pi * (i + 0.5) / RING_POINTS
        p = (round(cx + radius * math.cos(a)), round(cy + radius * math.sin(a)))
        mid = (round(cx + radius * math.cos(m)), round(cy + radius * math.sin(m)))
        points.append((p, mid))
    return points


def l_contour():
    (x0, y0), (w, h), (stem, bar) = ORIGIN, L_SIZE, L_STROKES
    y0 += L_BOTTOM
    return [((x, y), None) for x, y in ((x0, y0), (x0 + w, y0), (x0 + w, y0 + bar),
                                        (x0 + stem, y0 + bar), (x0 + stem, y0 + h), (x0, y0 + h))]


L_BOX = (0, L_BOTTOM, L_SIZE[0], L_BOTTOM + L_SIZE[1])


def ring_contours():
    return [circle(RING_RADII[0], False), circle(RING_RADII[1], True)]


def middle_delta(contour, i):
    """The stored delta of the arc from point i: its middle point minus the halved chord."""
    (x, y), mid = contour[i]
    nx, ny = contour[(i + 1) % len(contour)][0]
    return mid[0] - ((x + nx) >> 1), mid[1] - ((y + ny) >> 1)


def middle_point(contour, i):
    (x, y), _ = contour[i]
    nx, ny = contour[(i + 1) % len(contour)][0]
    dx, dy = middle_delta(contour, i)
    return ((x + nx) >> 1) + dx, ((y + ny) >> 1) + dy


def ring_area():
    """The exact area of the ring: polygon through the points plus each arc's parabolic segment,
    two thirds of the triangle of chord and control point (control = 2M - (P0 + P1) / 2)."""
    total = 0.0
    for contour in ring_contours():
        signed = 0.0
        for i in range(len(contour)):
            p0 = contour[i][0]
            p1 = contour[(i + 1) % len(contour)][0]
            m = middle_point(contour, i)
            c = (2 * m[0] - (p0[0] + p1[0]) / 2, 2 * m[1] - (p0[1] + p1[1]) / 2)
            signed += (p0[0] * p1[1] - p1[0] * p0[1]) / 2
            signed += 2 / 3 * ((c[0] - p0[0]) * (p1[1] - p0[1]) - (c[1] - p0[1]) * (p1[0] - p0[0])) / 2
        total += signed
    return total


# ---- standard form --------------------------------------------------------------------------

def stem_hints(root=0, aligned_top=False, x_selector=0):
    """Skeletal hints of the stem: x a root and one child a stem dimension away; y the same, or
    two roots with the top tied to the heights of class 0 by an alignment entry."""
    def skeleton(aligned, flags):
        out = bytes([2]) + (bytes([aligned]) if aligned is not None else b"")
        out += bytes([2, root, 1]) + bytes(flags) + bytes([0, 0])
        return out + b"\0" * (len(out) % 2)
    if aligned_top:
        y = skeleton(1, [2, 2]) + le("h", 0) + bytes([1, 1, 1, 0, 0])
    else:
        y = skeleton(0, [0x20 | 2, 8]) + le("h", 0) + bytes([0, 0])
    y += b"\0" * (len(y) % 2) + le("H", 0)
    # Italic slant and mode 0; the selectors of the x and y standard widths.
    return y + skeleton(None, [0x20 | 2, 8]) + le("hh", 0, 0) + bytes([x_selector, 0])


# The heights of class 0 for the aligned stem: its top (9771) lies above the upper one.
HEIGHTS = (9707, 9600)


# The standard dimensions: y the stem's height; x the stem's own width and a wider one, neither
# the table's standard entry. They apply from 40 units a pixel up.
Y_DIMENSIONS = (HALF_EM,)
X_DIMENSIONS = (STEM, 520)
STANDARD_MINIMUM = 40


def dimensions(values):
    table = le("H", len(values)) + le("%dh" % len(values), *values) + bytes(len(values))
    return table + b"\0" * (len(table) % 2)


def segment_100():
    heights = le("H", 2) + le("hh", *HEIGHTS) + le("H", 1) + bytes([0, 1])
    # Threshold 0 (210), the minimum units a pixel, the substitute words, byte 16: the units a
    # pixel from which a standard entry is regularised.
    sizes = le("9h", 0, STANDARD_MINIMUM, 0, 1, 0, 0, 0, 0, 0)
    return heights + dimensions(Y_DIMENSIONS) + dimensions(X_DIMENSIONS) + sizes


def stem_contour():
    """A stem of 500 units from 1000 units right of the origin, half an em high; x-skeletal at
    points 0 and 1, y-skeletal at points 0 and 2."""
    x0, y0 = ORIGIN[0] + 1000, ORIGIN[1]
    return [((x0, y0), None), ((x0 + STEM, y0), None), ((x0 + STEM, y0 + HALF_EM), None),
            ((x0, y0 + HALF_EM), None)]


def standard_char(contours, tree_kind=3, skeletal=0, hints=None, x_skeletal=(), y_skeletal=(),
                  box=(0, 0, HALF_EM, HALF_EM)):
    """A character in the standard form; `box` is its design box from the origin."""
    metrics = le("8h", ORIGIN[0] + box[0], ORIGIN[1] + box[1], ORIGIN[0] + box[2],
                 ORIGIN[1] + box[3], ORIGIN[0], ORIGIN[1], ORIGIN[0] + ESCAPEMENT, ORIGIN[1])
    head_size, metrics_at = 10, 10
    hints_at = metrics_at + len(metrics) if hints else -1
    tree_at = metrics_at + len(metrics) + (len(hints) if hints else 0)
    tree_size = 4 + 4 * len(contours)
    bodies, at = [], tree_at + tree_size
    entries = b""
    for contour in contours:
        xs, ys, dxs, dys = b"", b"", b"", b""
        for i, ((x, y), mid) in enumerate(contour):
            straight = mid is None
            # Bits 14 and 15 of y are flag bits 2 (x-skeletal) and 3 (y-skeletal).
            yflags = (2 if i < skeletal or i in y_skeletal else 0) | (1 if i in x_skeletal else 0)
            xs += le("H", x | (0x4000 if straight else 0))
            ys += le("H", y | (yflags << 14))
            if not straight:
                dx, dy = middle_delta(contour, i)
                dxs += le("b", dx)
                dys += le("b", dy)
        body = le("HH", len(contour), len(dxs)) + xs + ys + dxs + dys
        if len(body) % 2:
            body += b"\0"
        entries += le("hBB", at, 0, 0)
        bodies.append(body)
        at += len(body)
    tree = le("hH", len(contours), (tree_kind - 1) << 1) + entries
    head = le("hHhHH", 0, metrics_at, hints_at, tree_at, 0)
    assert len(head) == head_size
    return head + metrics + (hints or b"") + tree + b"".join(bodies)


# ---- emboldened corners ---------------------------------------------------------------------
#
# Outlines whose corners the font stores as two coincident points, each skeletal in a stem of
# its own, so that emboldening pulls them apart. Each is one straight contour, its points from
# the origin, with a tree per axis: [(parent, [(child, flags)])], each point numbered by its
# place among the axis' skeletal points. Flags: bit 3 a dimension, bits 0-1 the rounding kind;
# emboldening widens kind 0 and narrows kind 1, kind 2 places a child at its design offset.

DIMENSION = 8
CORNERS = {
    # A square (1000 units right of the origin, 448 units a side) whose upper right corner is a pair:
    # the right edge ends at the first point, the top edge starts at the second.
    107: dict(points=[(1000, 0), (1448, 0), (1448, 448), (1448, 448), (1000, 448)],
              x=[(0, [(1, DIMENSION | 0), (4, 2)]), (1, [(2, 2)]), (4, [(3, DIMENSION | 1)])],
              y=[(0, [(1, 2), (4, DIMENSION | 0)]), (1, [(2, DIMENSION | 1)]), (4, [(3, 2)])]),
    # The square's right edge goes on upward from the pair: the edges into and out of it are
    # parallel.
    108: dict(points=[(1000, 0), (1448, 0), (1448, 448), (1448, 448), (1448, 896), (1000, 896)],
              x=[(0, [(1, DIMENSION | 0), (5, 2)]), (1, [(2, 2)]), (5, [(3, DIMENSION | 1)]),
                 (3, [(4, 2)])],
              y=[(0, [(1, 2), (2, DIMENSION | 1), (4, DIMENSION | 0)]), (2, [(3, 2)]),
                 (4, [(5, 2)])]),
    # The square of 107 with a design box no larger than its outline.
    109: dict(points=[(1000, 0), (1448, 0), (1448, 448), (1448, 448), (1000, 448)],
              x=[(0, [(1, DIMENSION | 0), (4, 2)]), (1, [(2, 2)]), (4, [(3, DIMENSION | 1)])],
              y=[(0, [(1, 2), (4, DIMENSION | 0)]), (1, [(2, DIMENSION | 1)]), (4, [(3, 2)])],
              box=(1000, 0, 1448, 448)),
    # A wedge whose tip is a pair skeletal in y only, from neighbours 0 and 896 high.
    110: dict(points=[(1000, 0), (1448, 0), (1224, 448), (1224, 448), (1000, 896)],
              x_skeletal=(0, 1, 4),
              x=[(0, [(1, DIMENSION | 0), (2, 2)])],
              y=[(0, [(1, 2), (2, DIMENSION | 1), (3, DIMENSION | 0), (4, DIMENSION | 0)])]),
    # The same wedge on its side: a pair skeletal in x only, from neighbours 1000 and 1896 across.
    111: dict(points=[(1000, 0), (1000, 448), (1448, 224), (1448, 224), (1896, 0)],
              y_skeletal=(0, 1, 4),
              x=[(0, [(1, 2), (2, DIMENSION | 1), (3, DIMENSION | 0), (4, DIMENSION | 0)])],
              y=[(0, [(1, DIMENSION | 0), (2, 2)])]),
}


def tree_hints(y_tree, x_tree):
    """Character hints of the trees alone: no interpolation, alignment, local heights, slant."""
    def skeleton(tree, aligned):
        nodes, flags = [], []
        for parent, children in tree:
            nodes += [parent] + [child for child, _ in children]
            flags += [len(children) << 5] + [f for _, f in children]
        total = len(set(nodes))
        out = bytes([total]) + (bytes([0]) if aligned else b"")
        out += bytes([len(nodes)]) + bytes(nodes) + bytes(flags) + bytes([0, 0])
        return out + b"\0" * (len(out) % 2)
    y = skeleton(y_tree, True) + le("h", 0) + bytes([0, 0])
    y += b"\0" * (len(y) % 2) + le("H", 0)
    return y + skeleton(x_tree, False) + le("hh", 0, 0) + bytes([0, 0])


def corner_char(spec):
    points = spec["points"]
    every = tuple(range(len(points)))
    contour = [((ORIGIN[0] + x, ORIGIN[1] + y), None) for x, y in points]
    return standard_char([contour], hints=tree_hints(spec["y"], spec["x"]),
                         x_skeletal=spec.get("x_skeletal", every),
                         y_skeletal=spec.get("y_skeletal", every),
                         box=spec.get("box", (0, 0, HALF_EM, HALF_EM)))


# ---- compressed form ------------------------------------------------------------------------

class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def compressed_hints(aligned_top=False, x_selector=0):
    """The stem's hints as the compressed form carries them: the header's counts (aligned points,
    y tree, interpolations, alignment entries, x tree, reference index 255: none) and the lists."""
    x_tree = bytes([0, 1, 0x20 | 2, 8])
    if aligned_top:
        counts = (1, 2, 0, 1, 2, 255)
        lists = bytes([0, 1, 2, 2]) + bytes([1, 1, 0]) + x_tree
    else:
        counts = (0, 2, 0, 0, 2, 255)
        lists = bytes([0, 1, 0x20 | 2, 8]) + x_tree
    return counts, lists + bytes([x_selector, 0])


def compressed_char(contours, cut=False, hints=None, x_skeletal=(), y_skeletal=()):
    counts, lists = hints if hints else ((0, 0, 0, 0, 0, 0), b"")
    out = le("hhBBBBBBh", -32768, ESCAPEMENT, *counts, 0) + lists
    for n, contour in enumerate(contours):
        last = n == len(contours) - 1
        count = len(contour)
        # Bit 1 of a point: the segment from the point before it is straight.
        straight_in = [contour[(i - 1) % count][1] is None for i in range(count)]
        out += le("H", count | (0x8000 if last else 0))
        (x0, y0), _ = contour[0]
        # The first point's skeletal flags are bits 15 (y) and 14 (x) of its y.
        yflags = (2 if 0 in y_skeletal else 0) | (1 if 0 in x_skeletal else 0)
        out += le("HH", x0 | (0x8000 if straight_in[0] else 0), y0 | (yflags << 14))
        bits = Bits()
        px, py = x0, y0
        for i in range(1, count):
            (x, y), _ = contour[i]
            # The three head bits: y-skeletal, x-skeletal, straight.
            flags = (4 if i in y_skeletal else 0) | (2 if i in x_skeletal else 0) | \
                (1 if straight_in[i] else 0)
            dx, dy = x - px, y - py
            if -512 <= dx < 512 and -512 <= dy < 512:
                bits.put(flags << 1, 4)
                bits.put(dx & 0x3ff, 10)
                bits.put(dy & 0x3ff, 10)
            elif dy == 0:
                bits.put(flags << 1 | 1, 4)
                bits.put(0, 2)
                bits.put(x, 14)
            elif dx == 0:
                bits.put(flags << 1 | 1, 4)
                bits.put(1, 2)
                bits.put(y, 14)
            elif -1024 <= dx < 1024 and -1024 <= dy < 1024:
                bits.put(flags << 1 | 1, 4)
                bits.put(2, 2)
                bits.put(dx & 0x7ff, 11)
                bits.put(dy & 0x7ff, 11)
            else:
                bits.put(flags << 1 | 1, 4)
                bits.put(3, 2)
                bits.put(x, 14)
                bits.put(0, 2)
                bits.put(y, 14)
            px, py = x, y
        stream = bits.bytes()
        if cut:
            return out + stream[: len(stream) // 2]
        out += stream
        # Middle-point deltas, for each point reached by a curve, in point order.
        curved = [i for i in range(count) if not straight_in[i]]
        out += b"".join(le("b", middle_delta(contour, (i - 1) % count)[0]) for i in curved)
        out += b"".join(le("b", middle_delta(contour, (i - 1) % count)[1]) for i in curved)
    return out


# ---- segments and fonts ---------------------------------------------------------------------

def segment_109(divisor=200, resolution=25400):
    body = bytearray(58)
    body[32:34] = le("h", HALF_EM)
    body[46:48] = le("H", divisor)
    body[54:56] = le("H", resolution)
    body[56:58] = le("H", resolution)
    return bytes(body)


def segment_105():
    body = bytearray(60)
    body[6:12] = le("hhh", 2000, 2100, 2200)
    body[58:60] = le("h", 607)
    return bytes(body)


def sectors(*pairs):
    """Four bytes of (left, right) nibbles."""
    return bytes((left << 4) | right for left, right in pairs)


def font(chars, segments, damage=None):
    """The header block (directory) and the data block (segment directory and segments) of one
    font; `chars` is [(code, data)] ascending, `segments` {key: body}."""
    return chars, segments, damage


def build_font(base, chars, segments, damage=None):
    """Lays out one font whose character data begins at file offset `base`; returns (header,
    block of character data and font data, header offset within the block)."""
    char_data = b""
    offsets = []
    for code, data in chars:
        offsets.append((code, base + len(char_data), len(data)))
        char_data += data + b"\0" * (-len(data) % 4)
    keys = sorted(segments)
    directory_size = 6 + 8 * len(keys) + 2
    seg_bytes, entries = b"", b""
    for key in keys:
        body = segments[key]
        headed = 101 <= key <= 110
        stored = (b"\0" * 6 + body) if headed else body
        offset = directory_size + len(seg_bytes)
        size = len(stored)
        if damage == "segment_past" and key == 109:
            size += 4000
        entries += le("hih", key, offset, size)
        seg_bytes += stored
    end = b"" if damage == "segment_end" else le("h", -1)
    data_block = b"\0" * 6 + entries + end + seg_bytes
    data_offset = base + len(char_data)
    directory = b""
    for code, offset, size in offsets:
        if damage == "char_past" and code == 100:
            offset += 10 ** 6
        directory += le("HiH", code, offset, size)
    if damage != "header_end":
        directory += le("H", 0xFFFF)
    header = le("iH", data_offset, len(data_block)) + directory
    return char_data + data_block, header


def font_chars(form, damage=None):
    make = standard_char if form == "standard" else compressed_char
    box, ring = [box_contour()], ring_contours()
    chars = [(100, make(box)), (101, make(ring))]
    l_char = (L_CODE, standard_char([l_contour()], box=L_BOX) if form == "standard"
              else compressed_char([l_contour()]))
    if form == "compressed":
        for code, hints in ((103, compressed_hints()), (104, compressed_hints(aligned_top=True)),
                            (105, compressed_hints(x_selector=1))):
            chars.append((code, compressed_char([stem_contour()], hints=hints, x_skeletal=(0, 1),
                                                y_skeletal=(0, 2))))
    if form == "standard":
        chars.append((103, standard_char([stem_contour()], hints=stem_hints(), x_skeletal=(0, 1),
                                         y_skeletal=(0, 2))))
        chars.append((104, standard_char([stem_contour()], hints=stem_hints(aligned_top=True),
                                         x_skeletal=(0, 1), y_skeletal=(0, 2))))
        chars.append((105, standard_char([stem_contour()], hints=stem_hints(x_selector=1),
                                         x_skeletal=(0, 1), y_skeletal=(0, 2))))
        chars += [(code, corner_char(spec)) for code, spec in CORNERS.items()]
    chars.append(l_char)
    if damage == "cut_stream":
        chars[0] = (100, compressed_char(box, cut=True))
    if damage == "tree_point_200":
        chars[0] = (100, standard_char([stem_contour()], hints=stem_hints(root=200),
                                       x_skeletal=(0, 1), y_skeletal=(0, 2)))
    if damage == "skeleton_count":
        chars[0] = (100, standard_char([stem_contour()], hints=stem_hints(aligned_top=True),
                                       x_skeletal=(0, 1), y_skeletal=(0,)))
    if damage == "compressed_tree_point":
        # The x tree names skeletal point 5 of a stem that flags two.
        counts, lists = compressed_hints()
        lists = lists[:4] + bytes([0, 5]) + lists[6:]
        chars[0] = (100, compressed_char([stem_contour()], hints=(counts, lists),
                                         x_skeletal=(0, 1), y_skeletal=(0, 2)))
    if damage in ("tree_kind_2", "tree_kind_2_fallback"):
        chars[0] = (100, standard_char(box, tree_kind=2))
    if damage in ("coincident_143", "coincident_144"):
        # The box with its corners repeated: every repetition equals the point before it.
        repeats = 143 if damage == "coincident_143" else 144
        corners = box_contour()
        counts = [repeats // 4 + (1 if i < repeats % 4 else 0) + 1 for i in range(4)]
        chars[0] = (100, standard_char([[p for p, n in zip(corners, counts) for _ in range(n)]]))
    if damage in ("contours_64", "contours_65"):
        chars[0] = (100, compressed_char([box_contour()] * int(damage[-2:])))
    if damage == "skeleton_97":
        big = [((ORIGIN[0] + i * 40, ORIGIN[1] + (i % 2) * 10), None) for i in range(97)]
        chars[0] = (100, standard_char([big], skeletal=97))
    return chars


def font_segments(chars, divisor=200, damage=None):
    parts = 11 if damage == "parts_11" else 2
    compound = le("hhhh", 102, ESCAPEMENT + 2000, 0, parts)
    compound += le("hhh", 100, 0, 0) + le("hhh", 101, *COMPOUND_OFFSET)
    compound += le("hhh", 100, 0, 0) * (parts - 2)
    # Code 106: the box and, PLUGIN_OFFSET to its right, code 400 that only plug-in 5720 holds.
    compound += le("hhhh", 106, 2 * ESCAPEMENT, 0, 2) + le("hhh", 100, 0, 0)
    compound += le("hhh", 400, *PLUGIN_OFFSET)
    # Bits 12-14 of the part word are the orientation code, bits 0-10 then the part count.
    for k in range(1, 8):
        compound += le("hhhH", ORIENTED + k, ESCAPEMENT, 0, k << 12 | 1) + le("hhh", L_CODE, 0, 0)
    compound += le("hhhH", IN_PLACE, ESCAPEMENT, 0, 4 << 12 | 1)
    # Moved up by its box's bottom and top (from the origin), the L mirrored about the baseline
    # stands where it stood.
    compound += le("hhh", L_CODE, 0, L_BOX[1] + L_BOX[3])
    compound += le("hhhH", MIRRORED_PAIR, ESCAPEMENT, 0, 2 << 12 | 2) + le("hhh", L_CODE, 0, 0)
    compound += le("hhh", 100, *MIRRORED_BOX_OFFSET)
    compound = le("H", 11) + compound
    metrics = b"".join(le("hh", ESCAPEMENT + 10 * i, 0) for i in range(len(chars)))
    # Sector nibbles: box (left, right) per sector; ring's; sums right(box) + left(ring) are
    # 5, 3, 7, 9.
    kerning = b"\0" * 6 + sectors((1, 2), (1, 1), (1, 4), (1, 5)) + \
        sectors((3, 1), (2, 1), (3, 1), (4, 1))
    return {100: segment_100(), 102: kerning, 104: metrics, 105: segment_105(),
            108: compound, 109: segment_109(0 if damage == "zero_product" else divisor)}


def write(directory, damage=None):
    os.makedirs(directory, exist_ok=True)
    fonts = []   # (number, chars, segments, damage)
    standard = font_chars("standard", damage)
    fonts.append((100, standard, font_segments(standard, damage=damage), damage))
    compressed = font_chars("compressed")
    fonts.append((101, compressed, font_segments(compressed), None))
    fonts.append((102, font_chars("standard"), font_segments(font_chars("standard"), divisor=100),
                  None))
    for number, code in ((5720, 400), (5721, 401), (5719, 300)):
        chars = [(code, standard_char([box_contour()]))]
        fonts.append((number, chars, {104: le("hh", ESCAPEMENT, 0), 105: segment_105(),
                                      109: segment_109()}, None))
    # The file opens with its kind ('D') and one tagged word: tag 2, the last, the offset of its
    # own directory of fonts, which the font index reads; the font library reads "if.fnt".
    blob, headers = b"\0" * 8, []
    for number, chars, segments, dmg in fonts:
        data, header = build_font(len(blob), chars, segments, dmg)
        blob += data
        headers.append((number, header))
    entries = []
    for number, header in headers:
        entries.append((number, len(blob), len(header)))
        blob += header
    directory_at = len(blob)
    for number, offset, size in entries:
        blob += le("iIH", number, offset, size)
    blob += le("i", -1)
    blob = le("HHI", ord("D"), 0x8002, directory_at) + blob[8:]
    with open(os.path.join(directory, "tl.fnt"), "wb") as f:
        f.write(blob)
    names = b"tl.fnt\0"
    library = le("I", len(entries))
    for number, offset, size in entries:
        library += le("iHHIHH", number, 0, 0, offset, size, 0)
    with open(os.path.join(directory, "if.fnt"), "wb") as f:
        f.write(library + names)
    if damage == "tree_kind_2_fallback":
        write_fallback(directory)


def write_fallback(directory):
    """The fallback library "hq3.fnt": font -100, in "hq.fnt", holds the box as code 100, for the
    characters of font 100 whose data cannot be processed."""
    segments = {104: le("hh", ESCAPEMENT, 0), 105: segment_105(), 109: segment_109()}
    data, header = build_font(0, [(100, standard_char([box_contour()]))], segments)
    with open(os.path.join(directory, "hq.fnt"), "wb") as f:
        f.write(data + header)
    library = le("I", 1) + le("iHHIHH", -100, 0, 0, len(data), len(header), 0)
    with open(os.path.join(directory, "hq3.fnt"), "wb") as f:
        f.write(library + b"hq.fnt\0")


def write_twin(path):
    """The box, the ring and the compound as a TrueType font of 8782 units an em, each arc the
    quadratic with control 2M - (P0 + P1) / 2; the compound's ring moved by its design offset."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    def draw(pen, shift=(0, 0)):
        def at(p):
            return (round(p[0] - ORIGIN[0] + shift[0]), round(p[1] - ORIGIN[1] + shift[1]))
        for contour in ring_contours():
            n = len(contour)
            pen.moveTo(at(contour[0][0]))
            for i in range(n):
                p0, p1 = contour[i][0], contour[(i + 1) % n][0]
                m = middle_point(contour, i)
                c = (2 * m[0] - (p0[0] + p1[0]) / 2, 2 * m[1] - (p0[1] + p1[1]) / 2)
                pen.qCurveTo(at(c), at(p1))
            pen.closePath()

    def draw_box(pen):
        pen.moveTo((0, 0))
        for point in ((HALF_EM, 0), (HALF_EM, HALF_EM), (0, HALF_EM)):
            pen.lineTo(point)
        pen.closePath()

    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    pen = TTGlyphPen(None)
    draw_box(pen)
    glyphs["box"] = pen.glyph()
    pen = TTGlyphPen(None)
    draw(pen)
    glyphs["ring"] = pen.glyph()
    pen = TTGlyphPen(None)
    draw_box(pen)
    draw(pen, COMPOUND_OFFSET)
    glyphs["compound"] = pen.glyph()
    fb = FontBuilder(8782, isTTF=True)
    fb.setupGlyphOrder(list(glyphs))
    fb.setupCharacterMap({0x62: "box", 0x72: "ring", 0x63: "compound"})
    fb.setupGlyf(glyphs)
    # The left side bearing is the glyph's own left edge, so that the origin stays where it is.
    glyf = fb.font["glyf"]
    fb.setupHorizontalMetrics({name: (ESCAPEMENT, getattr(glyf[name], "xMin", 0))
                               for name in glyphs})
    fb.setupHorizontalHeader(ascent=8782, descent=0)
    fb.setupNameTable({"familyName": "Twin", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


if __name__ == "__main__":
    target = sys.argv[1]
    write(target, sys.argv[2] if len(sys.argv) > 2 else None)
    if len(sys.argv) == 2:
        write_twin(os.path.join(target, "twin.ttf"))
        json.dump({"ring_area": ring_area()}, open(os.path.join(target, "facts.json"), "w"))

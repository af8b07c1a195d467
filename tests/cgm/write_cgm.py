#!/usr/bin/env python3
"""Writes the CGM fixtures of the interpreter's tests in the three encodings.

    write_cgm.py DIRECTORY

Every fixture is a list of elements named as in clear text, each with typed parameters; it is
written as NAME.cgb (binary), NAME.cgc (character) and NAME.cgt (clear text) with the default
precisions of each encoding: 16-bit integers and VDC, 8-bit colour indexes and components in
binary; the basic integer format and 6-bit colour components in the character encoding.
"""

import math
import os
import struct
import sys

# Element name -> (class, id).
ELEMENTS = {
    "BEGMF": (0, 1), "ENDMF": (0, 2), "BEGPIC": (0, 3), "BEGPICBODY": (0, 4), "ENDPIC": (0, 5),
    "BEGSEG": (0, 6), "ENDSEG": (0, 7), "MFVERSION": (1, 1), "MFDESC": (1, 2), "VDCTYPE": (1, 3),
    "INTEGERPREC": (1, 4), "INDEXPREC": (1, 6), "COLRPREC": (1, 7), "COLRINDEXPREC": (1, 8),
    "MAXCOLRINDEX": (1, 9), "COLRVALUEEXT": (1, 10), "MFELEMLIST": (1, 11),
    "BEGMFDEFAULTS": (1, 12), "FONTLIST": (1, 13), "CHARCODING": (1, 15), "ENDMFDEFAULTS": (1, 255),
    "SCALEMODE": (2, 1), "COLRMODE": (2, 2), "LINEWIDTHMODE": (2, 3), "VDCEXT": (2, 6),
    "BACKCOLR": (2, 7), "VDCINTEGERPREC": (3, 1), "TRANSPARENCY": (3, 4), "CLIPRECT": (3, 5),
    "CLIP": (3, 6), "LINE": (4, 1), "LINECOLR": (5, 4), "LINEWIDTH": (5, 3), "ESCAPE": (6, 1),
    "MESSAGE": (7, 1), "APPLDATA": (7, 2), "INHFILTER": (8, 2), "PATTABLE": (5, 32),
    "COLRTABLE": (5, 34), "ASF": (5, 35), "POLYGON": (4, 7), "POLYGONSET": (4, 8),
    "RECT": (4, 11), "TEXT": (4, 4), "RESTRTEXT": (4, 5), "CHARHEIGHT": (5, 15), "CELLARRAY": (4, 9), "CIRCLE": (4, 12), "ARC3PT": (4, 13), "ELLIPSE": (4, 17), "INTSTYLE": (5, 22), "FILLCOLR": (5, 23),
    "APNDTEXT": (4, 6), "TEXTPREC": (5, 11), "REALPREC": (1, 5), "TEXTALIGN": (5, 18),
}

# Parameter kinds: S string, I integer, E enumeration (value, clear-text name), IX index,
# CI colour index, CD3 a direct colour of three components, P point (two VDC integers), PD a
# point of a list after its first (the point and the one before it: the character encoding sends
# the displacement), RAW bytes as they are.


def binary_parameter(kind, value):
    if kind == "S":
        data = value.encode("latin-1")
        if len(data) < 255:
            return bytes([len(data)]) + data
        return bytes([255]) + struct.pack(">H", len(data)) + data
    if kind in ("I", "IX", "E"):
        return struct.pack(">h", value[0] if kind == "E" else value)
    if kind == "CI":
        return bytes([value])
    if kind == "CD3":
        return bytes(value)
    if kind == "P":
        return struct.pack(">hh", *value)
    if kind == "PD":
        return struct.pack(">hh", *value[0])
    if kind == "RAW":
        return value
    raise ValueError(kind)


def binary_element(name, parameters):
    element_class, element_id = ELEMENTS[name]
    if name == "BEGMFDEFAULTS":
        data = b"".join(binary_element(n, p) for n, p in parameters)
    else:
        data = b"".join(binary_parameter(k, v) for k, v in parameters)
    word = (element_class << 12) | (element_id << 5)
    if len(data) <= 30:
        out = struct.pack(">H", word | len(data)) + data
    else:
        out = struct.pack(">H", word | 31)
        rest = data
        while True:
            part, rest = rest[:32766], rest[32766:]
            out += struct.pack(">H", (0x8000 if rest else 0) | len(part)) + part
            if not rest:
                break
    if len(out) % 2:
        out += b"\0"
    return out


def character_opcode(element_class, element_id):
    if element_class == 0:
        return b"0" + bytes([element_id + 31])
    if element_class == 1:
        if element_id == 255:
            return b"1" + bytes([13 + 31])
        return b"1" + bytes([(element_id if element_id < 13 else element_id + 1) + 31])
    if element_class == 2:
        return b"2" + (b"0" if element_id == 17 else bytes([element_id + 31]))
    if element_class == 3:
        return b"3" + bytes([element_id + 31])
    if element_class == 4:
        if element_id <= 11:
            return bytes([0x20 + element_id - 1])
        return b"4" + bytes([element_id + 20])
    if element_class == 6:
        return b"7 "
    if element_class == 7:
        return b"7" + (b"!" if element_id == 1 else b'"')
    if element_class == 5:
        if element_id <= 8:
            return b"5" + bytes([element_id + 31])
        if element_id <= 20:
            return b"5" + bytes([element_id + 39])
        if element_id <= 33:
            return b"6" + bytes([element_id + 11])
        if element_id <= 36:
            return b"6" + bytes([element_id + 14])
    raise ValueError((element_class, element_id))


def character_integer(value):
    """The basic format: a sign and four bits, then five bits a byte, most significant first."""
    magnitude = abs(value)
    groups = []
    while magnitude >= 16:
        groups.append(magnitude & 31)
        magnitude >>= 5
    groups.reverse()
    first = 0x40 | (0x10 if value < 0 else 0) | magnitude
    if groups:
        first |= 0x20
    out = bytes([first])
    for k, group in enumerate(groups):
        out += bytes([0x40 | (0x20 if k + 1 < len(groups) else 0) | group])
    return out


def character_colour(colour, width=6):
    """Three components sent bit-interleaved from the most significant bit, six bits a byte."""
    bits = []
    for level in range(width - 1, -1, -1):
        for component in colour:
            bits.append((component >> level) & 1)
    while len(bits) % 6:
        bits.append(0)
    out = b""
    for k in range(0, len(bits), 6):
        value = 0
        for bit in bits[k:k + 6]:
            value = value << 1 | bit
        out += bytes([0x40 | value])
    return out


def character_parameter(kind, value):
    if kind == "S":
        return b"\x1bX" + value.encode("latin-1") + b"\x1b\\"
    if kind in ("I", "IX", "CI"):
        return character_integer(value)
    if kind == "E":
        return character_integer(value[0])
    if kind == "CD3":
        return character_colour(value)
    if kind == "P":
        return character_integer(value[0]) + character_integer(value[1])
    if kind == "PD":
        (x, y), (px, py) = value
        return character_integer(x - px) + character_integer(y - py)
    if kind == "RAW":
        return value
    raise ValueError(kind)


def with_defaults_end(elements):
    """The contents of a defaults replacement follow it, ended by END MFDEFAULTS."""
    flat = []
    for name, parameters in elements:
        if name == "BEGMFDEFAULTS":
            flat += [(name, [])] + parameters + [("ENDMFDEFAULTS", [])]
        else:
            flat.append((name, parameters))
    return flat


def character_file(elements):
    out = b""
    for index, (name, parameters) in enumerate(with_defaults_end(elements)):
        out += character_opcode(*ELEMENTS[name])
        if index == 0:
            out += b"\x1b\\"  # the end of the substitution string, right after BEGIN METAFILE
        out += b"".join(character_parameter(k, v) for k, v in parameters)
    return out


def text_parameter(kind, value):
    if kind == "S":
        return "'" + value.replace("'", "''") + "'"
    if kind == "E":
        return value[1]
    if kind == "P":
        return "%d %d" % value
    if kind == "PD":
        return "%d %d" % value[0]
    if kind == "CD3":
        return "%d %d %d" % value
    if kind == "RAW":
        return value.decode("latin-1")
    return str(value)


def text_file(elements):
    lines = []
    for name, parameters in with_defaults_end(elements):
        lines.append(" ".join([name] + [text_parameter(k, v) for k, v in parameters]) + ";")
    return "\n".join(lines).encode("latin-1") + b"\n"


def picture(name, body=()):
    return [("BEGPIC", [("S", name)]), ("VDCEXT", [("P", (0, 0)), ("P", (100, 50))]),
            ("BEGPICBODY", [])] + list(body) + [("ENDPIC", [])]


HEAD = [("BEGMF", [("S", "T")]), ("MFVERSION", [("I", 1)])]


def point_list(points, flags=None):
    """The parameters of a point list, each point after the first relative to the one before it
    in the character encoding; with flags, each point followed by its edge flag."""
    names = ("INVIS", "VIS", "CLOSEINVIS", "CLOSEVIS")
    out = []
    for k, point in enumerate(points):
        out.append(("P", point) if k == 0 else ("PD", (point, points[k - 1])))
        if flags is not None:
            out.append(("E", (flags[k], names[flags[k]])))
    return out


def square_picture(name, body):
    return [("BEGPIC", [("S", name)]), ("VDCEXT", [("P", (0, 0)), ("P", (10, 10))]),
            ("BEGPICBODY", [])] + body + [("ENDPIC", [])]


SOLID_RED = [("INTSTYLE", [("E", (1, "SOLID"))]), ("FILLCOLR", [("CI", 2)])]
LINE = [("LINECOLR", [("CI", 2)]), ("LINE", [("P", (0, 0)), ("P", (100, 50))])]

DEVICE_TEXT = [("CHARHEIGHT", [("I", 1)]), ("TEXTPREC", [("E", (1, "CHAR"))])]

FIXTURES = {
    "one": HEAD + picture("P", LINE) + [("ENDMF", [])],
    "two": HEAD + picture("first", LINE) + picture("second", LINE) + [("ENDMF", [])],
    "segments": HEAD + picture("S", [("ENDSEG", []), ("BEGSEG", [("I", 7)]), ("BEGSEG", [("I", 8)]),
                                     ("ENDSEG", []), ("ENDSEG", [])]) + [("ENDMF", [])],
    "long_name": HEAD + picture("N" * 1000 + "M" * 500) + [("ENDMF", [])],
    "font_list": HEAD + [("FONTLIST", [("S", "F%d" % k) for k in range(1, 131)])] +
                 [("ENDMF", [])],
    "long_font": HEAD + [("FONTLIST", [("S", "A" * 256 + "B" * 44), ("S", "HERSHEY/SIMPLEX_ROMAN")])] +
                 [("ENDMF", [])],
    "no_pictures": HEAD + [("ENDMF", [])],
    "no_version": [("BEGMF", [("S", "T")])] + picture("P") + [("ENDMF", [])],
    "version_4": [("BEGMF", [("S", "T")]), ("MFVERSION", [("I", 4)])] + picture("P") +
                 [("ENDMF", [])],
    "bad_extent": HEAD + [("BEGPIC", [("S", "P")]), ("VDCEXT", [("P", (0, 0)), ("P", (100, 0))]),
                          ("BEGPICBODY", []), ("ENDPIC", [])] + picture("Q") + [("ENDMF", [])],
    "colour_extent": HEAD + [("COLRVALUEEXT", [("CD3", (0, 0, 0)), ("CD3", (63, 0, 63))]),
                             ("MAXCOLRINDEX", [("CI", 20)]), ("ENDMF", [])],
    "colour_precision": HEAD + [("COLRPREC", [("I", 0)]), ("MAXCOLRINDEX", [("CI", 9)]),
                                ("ENDMF", [])],
    "defaults": HEAD + [("BEGMFDEFAULTS", [("LINE", [("P", (1, 2)), ("P", (3, 4))]),
                                           ("VDCEXT", [("P", (0, 0)), ("P", (10, 10))])])] +
                [("BEGPIC", [("S", "P")]), ("BEGPICBODY", []), ("ENDPIC", []), ("ENDMF", [])],
    "escapes": HEAD + picture("P", [("ESCAPE", [("I", -301), ("S", "x")]),
                                    ("ESCAPE", [("I", -302), ("S", "1, 2 3,4")]),
                                    ("MESSAGE", [("E", (1, "ACTION")), ("S", "hello")])]) +
               picture("Q") + [("ENDMF", [])],
    "controls": HEAD + [("BEGPIC", [("S", "P")]), ("CLIPRECT", [("P", (0, 0)), ("P", (1, 1))]),
                        ("VDCEXT", [("P", (0, 0)), ("P", (100, 50))]), ("BEGPICBODY", []),
                        ("CLIP", [("E", (0, "OFF"))]), ("TRANSPARENCY", [("E", (1, "ON"))]),
                        ("CLIPRECT", [("P", (0, 0)), ("P", (1, 1))]), ("ENDPIC", []),
                        ("ENDMF", [])],
    "colour_table": HEAD + picture("P", [("COLRTABLE", [("CI", 2), ("CD3", (63, 0, 0)),
                                                       ("CD3", (0, 63, 0))])]) + [("ENDMF", [])],
    # A square with a square hole, filled solid; a triangle; a rectangle.
    "polygon_set": HEAD + square_picture("S", SOLID_RED + [("POLYGONSET", point_list(
        [(0, 0), (10, 0), (10, 10), (0, 10), (3, 3), (7, 3), (7, 7), (3, 7)],
        [1, 1, 1, 3, 1, 1, 1, 3]))]) + [("ENDMF", [])],
    "polygons": HEAD + square_picture("S", SOLID_RED + [
        ("POLYGON", point_list([(0, 0), (10, 0), (5, 10)])),
        ("RECT", [("P", (2, 2)), ("P", (4, 6))])]) + [("ENDMF", [])],
    # A circle in the default VDC extent; a three-point arc; an ellipse of parallel diameters.
    "circle": HEAD + [("BEGPIC", [("S", "C")]), ("BEGPICBODY", [])] + SOLID_RED +
              [("CIRCLE", [("P", (16384, 16384)), ("I", 8192)]), ("ENDPIC", [])] +
              [("BEGPIC", [("S", "A")]), ("VDCEXT", [("P", (0, 0)), ("P", (2, 2))]),
               ("BEGPICBODY", []), ("ARC3PT", [("P", (0, 0)), ("P", (1, 1)), ("P", (2, 0))]),
               ("ENDPIC", [])] +
              [("BEGPIC", [("S", "E")]), ("VDCEXT", [("P", (0, 0)), ("P", (100, 100))]),
               ("BEGPICBODY", []),
               ("ELLIPSE", [("P", (50, 50)), ("P", (60, 50)), ("P", (70, 50))]),
               ("ENDPIC", [])] + [("ENDMF", [])],
    # "A" in the simplex font, 2 VDC high at (1, 1); restricted text with no height.
    "text": HEAD + [("FONTLIST", [("S", "HERSHEY/SIMPLEX_ROMAN")])] + square_picture("T", [
        ("CHARHEIGHT", [("I", 2)]), ("TEXT", [("P", (1, 1)), ("E", (1, "FINAL")), ("S", "A")])]) +
        square_picture("R", [("CHARHEIGHT", [("I", 0)]),
                             ("RESTRTEXT", [("I", 4), ("I", 2), ("P", (1, 1)), ("E", (1, "FINAL")),
                                            ("S", "AB")])]) + [("ENDMF", [])],
    # Restricted text into a box half as wide as "A" is (18 font units of 0.01 at height 210).
    "restricted": HEAD + [("FONTLIST", [("S", "HERSHEY/SIMPLEX_ROMAN")]), ("BEGPIC", [("S", "R")]),
                          ("VDCEXT", [("P", (0, 0)), ("P", (1000, 1000))]), ("BEGPICBODY", []),
                          ("CHARHEIGHT", [("I", 210)]),
                          ("RESTRTEXT", [("I", 90), ("I", 210), ("P", (100, 100)),
                                         ("E", (1, "FINAL")), ("S", "A")]),
                          ("ENDPIC", []), ("ENDMF", [])],
    # A font the workstation draws, at character precision: "AB" 1 VDC high at (1, 1), whole,
    # restricted into a box of (4, 2), and in two fragments.
    "device_text": HEAD + [("FONTLIST", [("S", "TIMES")])] + square_picture("D", DEVICE_TEXT + [
        ("TEXT", [("P", (1, 1)), ("E", (1, "FINAL")), ("S", "AB")])]) + [("ENDMF", [])],
    "device_restricted": HEAD + [("FONTLIST", [("S", "TIMES")])] + square_picture("D", DEVICE_TEXT + [
        ("RESTRTEXT", [("I", 4), ("I", 2), ("P", (1, 1)), ("E", (1, "FINAL")), ("S", "AB")])]) +
        [("ENDMF", [])],
    "fragments": HEAD + [("FONTLIST", [("S", "TIMES")])] + square_picture("F", DEVICE_TEXT + [
        ("TEXT", [("P", (1, 1)), ("E", (0, "NOTFINAL")), ("S", "AB")]),
        ("APNDTEXT", [("E", (1, "FINAL")), ("S", "CD")])]) + [("ENDMF", [])],
    "whole": HEAD + [("FONTLIST", [("S", "TIMES")])] + square_picture("F", DEVICE_TEXT + [
        ("TEXT", [("P", (1, 1)), ("E", (1, "FINAL")), ("S", "ABCD")])]) + [("ENDMF", [])],
    "background": HEAD + [("BEGPIC", [("S", "P")]), ("BACKCOLR", [("CD3", (63, 0, 21))]),
                          ("VDCEXT", [("P", (0, 0)), ("P", (100, 50))]), ("BEGPICBODY", []),
                          ("ENDPIC", [])] + [("ENDMF", [])],
}


# Fixtures of one encoding only, as bytes.
def pattern(index, nx, ny, cells):
    return ("PATTABLE", [("I", index), ("I", nx), ("I", ny), ("I", 8), ("RAW", bytes(cells))])


def raw_element(element_class, element_id, data):
    """An element of any class and id, for what no name stands for."""
    out = struct.pack(">H", (element_class << 12) | (element_id << 5) | len(data)) + data
    return out + (b"\0" if len(out) % 2 else b"")


def cell_array(nx, ny, rows):
    """CELL ARRAY on (0,0)-(10,10) with 8-bit packed colour indexes, each row padded to 16 bits."""
    data = b"".join(bytes(row) + (b"\0" if len(row) % 2 else b"") for row in rows)
    return ("CELLARRAY", [("P", (0, 0)), ("P", (10, 10)), ("P", (10, 0)), ("I", nx), ("I", ny),
                          ("I", 8), ("E", (1, "")), ("RAW", data)])


def text_alignment(horizontal, vertical, reals):
    """TEXT ALIGNMENT with its continuous alignment as two 32-bit IEEE reals of given bits."""
    return ("TEXTALIGN", [("E", (horizontal, "")), ("E", (vertical, "")),
                          ("RAW", b"".join(struct.pack(">I", r) for r in reals))])


NAN, INFINITY, HALF = 0x7FC00001, 0x7F800000, 0x3F000000

BINARY_ONLY = {
    # Reals of 32-bit IEEE floating point; alignments centre and half with a real that is not a
    # number, and with infinity; the same continuous, horizontally and vertically.
    "alignment_reals": b"".join(binary_element(n, p) for n, p in HEAD + [
        ("REALPREC", [("E", (0, "")), ("I", 9), ("I", 23)])] + picture("P", [
            text_alignment(2, 3, [NAN, HALF]), text_alignment(2, 3, [HALF, INFINITY]),
            text_alignment(4, 3, [NAN, HALF]), text_alignment(2, 6, [HALF, INFINITY]),
            text_alignment(4, 6, [HALF, HALF])]) + [("ENDMF", [])]),
    # Four cells of four colours; a row of ten equal cells; a hundred rows of a hundred; nx 0.
    "cell_arrays": b"".join(binary_element(n, p) for n, p in HEAD + square_picture("C", [
        cell_array(2, 2, [[2, 3], [4, 5]]), cell_array(10, 1, [[3] * 10]),
        cell_array(100, 100, [[2 + j % 5] * 100 for j in range(100)]),
        cell_array(0, 1, [[2]])]) + [("ENDMF", [])]),
    # Two bytes more than METAFILE VERSION reads warn; one byte more and METAFILE ELEMENT LIST's
    # unread list do not; class 3 id 7 is an invalid opcode, which ends the picture.
    "extra_data": b"".join(binary_element(n, p) for n, p in [
        ("BEGMF", [("S", "T")]), ("MFVERSION", [("I", 1), ("RAW", b"\0\0")]),
        ("MFVERSION", [("I", 1), ("RAW", b"\0")]), ("MFELEMLIST", [("RAW", b"\0" * 10)])]) +
        b"".join(binary_element(n, p) for n, p in picture("P")[:3]) +
        raw_element(3, 7, b"") + binary_element("ENDPIC", []) +
        binary_element("ENDMF", []),
    # Sizes refused, too many cells, a whole pattern; flag types refused and a pair left half.
    "attributes": b"".join(binary_element(n, p) for n, p in HEAD + picture("P", [
        pattern(1, 0, 2, [1]), pattern(1, -1, 2, [1]), pattern(1, 16384, 16384, [1]),
        pattern(1, 2, 2, [1, 2, 3, 4, 5]), pattern(1, 2, 2, [1, 2, 3, 4]),
        pattern(2, 2, 2, [7]),
        ("ASF", [("I", 0), ("I", 1), ("I", 1), ("I", 1), ("I", 2)]),
        ("ASF", [("I", 510), ("I", 1), ("I", 512), ("I", 1)])]) + [("ENDMF", [])]),
    # VDC integers of 32 bits from the defaults replacement on; an inheritance filter of one value.
    "vdc_precision": b"".join(binary_element(n, p) for n, p in HEAD + [
        ("BEGMFDEFAULTS", [("VDCINTEGERPREC", [("I", 32)])]), ("BEGPIC", [("S", "P")]),
        ("VDCEXT", [("RAW", struct.pack(">iiii", 0, 0, 100000, 50000))]), ("BEGPICBODY", []),
        ("INHFILTER", [("E", (3, ""))]), ("ENDPIC", []), ("ENDMF", [])]),
    # A line of 300000 points, (k mod 30000, k div 30000).
    "long_line": b"".join(binary_element(n, p) for n, p in HEAD + picture("P", [
        ("LINE", [("RAW", b"".join(struct.pack(">hh", k % 30000, k // 30000)
                                   for k in range(300000)))])]) + [("ENDMF", [])]),
    # A polygon of 300000 points on a circle of radius 10000 about (15000, 15000).
    "long_polygon": b"".join(binary_element(n, p) for n, p in HEAD + [
        ("BEGPIC", [("S", "P")]), ("VDCEXT", [("P", (0, 0)), ("P", (30000, 30000))]),
        ("BEGPICBODY", []), ("POLYGON", [("RAW", b"".join(
            struct.pack(">hh", round(15000 + 10000 * math.cos(2 * math.pi * k / 300000)),
                        round(15000 + 10000 * math.sin(2 * math.pi * k / 300000)))
            for k in range(300000)))]), ("ENDPIC", []), ("ENDMF", [])]),
    # INTEGER PRECISION 0 and 64 are refused and the 16-bit width stays for METAFILE VERSION 2.
    "integer_precision": b"".join(binary_element(n, p) for n, p in HEAD + [
        ("INTEGERPREC", [("I", 0)]), ("INTEGERPREC", [("I", 64)]), ("MFVERSION", [("I", 2)]),
        ("ENDMF", [])]),
}
def line_after_mark(mark_offset, rest):
    """A line from (10, 20) whose next byte, 0x50, is the file's byte `mark_offset`, followed by
    `rest`: 0x50 is minus zero, or with a byte of non-zero low bits the start of the compact
    coding. A message before the line moves it into place."""
    def file(pad):
        return character_file(HEAD + picture("P", [
            ("MESSAGE", [("E", (0, "NOACTION")), ("S", "x" * pad)]),
            ("LINE", [("P", (10, 20)), ("RAW", b"\x50" + rest)])]) + [("ENDMF", [])])
    return file(mark_offset - file(0).index(b"\x4A\x60\x54\x50") - 3)


# The reader buffers 80 bytes, the first without the ESC \ after BEGIN METAFILE: the file's
# byte 81 is the last of the first buffer.
MINUS_ZERO_THEN_3_4 = b"\x40\x43\x44"
COMPACT_CODES_10_10_00 = b"\x41\x68"

CHARACTER_ONLY = {
    "mark_in_buffer": line_after_mark(60, MINUS_ZERO_THEN_3_4),
    "mark_ends_buffer": line_after_mark(81, MINUS_ZERO_THEN_3_4),
    "compact_in_buffer": line_after_mark(60, COMPACT_CODES_10_10_00),
    "compact_mark_ends_buffer": line_after_mark(81, COMPACT_CODES_10_10_00),
    # A tilde followed by a byte above 128 stands for itself.
    "tilde": b"0 \x1b\\\x1bX~\xc8\x1b\\1 A0!",
    # No string terminator ends the substitution string.
    "no_terminator": b"0 " + b"A" * 200,
}
# "AB" 2 VDC high at (1, 1) of (0,0)-(10,10) in the first of two stroke fonts, after attributes.
TEXT_PICTURE = (b"BEGMF 'T'; MFVERSION 1; FONTLIST 'HERSHEY/SIMPLEX_ROMAN' 'HERSHEY/DUPLEX_ROMAN';"
                b" BEGPIC 'P'; VDCEXT 0 0 10 10; BEGPICBODY; CHARHEIGHT 2; %s"
                b" TEXT 1 1 FINAL 'AB'; ENDPIC; ENDMF;")
# "AB" 1 VDC high in a font the workstation draws, of string precision, after attributes.
DEVICE_PICTURE = (b"BEGMF 'T'; MFVERSION 1; FONTLIST 'TIMES'; BEGPIC 'P'; VDCEXT 0 0 10 10;"
                  b" BEGPICBODY; CHARHEIGHT 1; TEXTPREC STRING; %s TEXT 1 1 FINAL 'AB';"
                  b" ENDPIC; ENDMF;")
# "AB" upwards, restricted to a box of 1 by 6 at (5, 1), in the orientation given.
UP_PICTURE = (b"BEGMF 'T'; MFVERSION 1; FONTLIST 'HERSHEY/SIMPLEX_ROMAN'; BEGPIC 'P';"
              b" VDCEXT 0 0 10 10; BEGPICBODY; CHARHEIGHT 1; TEXTPATH UP; CHARORI %s;"
              b" RESTRTEXT 1 6 5 1 FINAL 'AB'; ENDPIC; ENDMF;")
CENTRED_UP_PICTURE = (b"BEGMF 'T'; MFVERSION 1; FONTLIST 'HERSHEY/SIMPLEX_ROMAN'; BEGPIC 'P';"
                      b" VDCEXT 0 0 10 10; BEGPICBODY; CHARHEIGHT 1; TEXTPATH UP; CHARORI %s;"
                      b" TEXTALIGN CTR BASE 0 0; TEXT 5 1 FINAL 'AB'; ENDPIC; ENDMF;")
TEXT_ONLY = {
    # A pattern of 65536 by 65536 cells, whose count passes any 32-bit integer.
    "huge_pattern": b"BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; BEGPICBODY; PATTABLE 1 65536 65536 0 1;"
                    b" ENDPIC; ENDMF;",
    # Colour indexes that no device colour takes.
    "colour_index": b"BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; BEGPICBODY; COLRTABLE 60000 0 0 63;"
                    b" COLRTABLE -5 0 0 63; ENDPIC; ENDMF;",
    # A colour table from 254 to 257, past the 256 device colours; lines in 255, 257 and 2.
    "colour_table_end": b"BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 100 50; BEGPICBODY;"
                        b" COLRTABLE 254 0 0 63 0 63 0 63 0 0 63 63 0; LINECOLR 255;"
                        b" LINE 0 0 100 50; LINECOLR 257; LINE 0 0 50 50; LINECOLR 2;"
                        b" LINE 0 0 10 10; ENDPIC; ENDMF;",
    # The text attributes from the bundles, bundle 2 of expansion 0.7, against the same given one
    # by one; a bundle index outside the two bundles takes the first.
    "text_bundled": TEXT_PICTURE % b"TEXTFONTINDEX 2; CHAREXPAN 2; CHARSPACE 1; TEXTPREC CHAR;"
                                   b" TEXTINDEX 2; ASF ALLTEXT BUNDLED;",
    "text_individual": TEXT_PICTURE % b"CHAREXPAN 0.7; TEXTPREC STROKE;",
    "text_outside_bundles": TEXT_PICTURE % b"CHAREXPAN 2; TEXTINDEX 7; ASF ALLTEXT BUNDLED;",
    "text_plain": TEXT_PICTURE % b"",
    # Text of string precision, and of the bundle's stroke precision, for a device font.
    "device_string": DEVICE_PICTURE % b"",
    "device_bundled_precision": DEVICE_PICTURE % b"ASF TEXTPREC BUNDLED;",
    # Infinite expansion, spacing and continuous alignment before "AB", which is drawn as plain.
    "text_infinite": TEXT_PICTURE % b"CHAREXPAN 1e999; CHARSPACE -1e999;"
                                    b" TEXTALIGN CONTHORIZ BASE 1e999 0;",
    # Restricted text in the path up, its base vector as long as its up vector and twice as long.
    "restricted_up": UP_PICTURE % b"0 1 1 0",
    "restricted_up_wide": UP_PICTURE % b"0 1 2 0",
    # "AB" upwards from (5, 1), centred on its position, with base vectors of two lengths.
    "centred_up": CENTRED_UP_PICTURE % b"0 1 1 0",
    "centred_up_wide": CENTRED_UP_PICTURE % b"0 1 2 0",
    # "C" of a filled font, in colour 2.
    "filled_text": b"BEGMF 'T'; MFVERSION 1; FONTLIST 'HERSHEY/SIMPLEX_ROMAN'; BEGPIC 'P';"
                   b" VDCEXT 0 0 10 10; BEGPICBODY; CHARHEIGHT 2; TEXTCOLR 2;"
                   b" TEXT 1 1 FINAL 'C'; ENDPIC; ENDMF;",
    # Coordinates that are not finite: an end of a line, a radius, a point of a polygon; then a
    # line that is whole.
    "infinite_coordinates": b"BEGMF 'T'; MFVERSION 1; VDCTYPE REAL; BEGPIC 'P'; VDCEXT 0 0 100 50;"
                            b" BEGPICBODY; LINE 0 0 1e999 5; CIRCLE 10 10 1e999;"
                            b" POLYGON 0 0 -1e999 0 10 10; LINE 0 0 100 50; ENDPIC; ENDMF;",
    # A segment before any other primitive of the picture, holding a line; a line after it.
    "segment_first": b"BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 100 50; BEGPICBODY;"
                     b" BEGSEG 7; LINE 0 0 100 50; ENDSEG; LINE 0 0 100 50; ENDPIC; ENDMF;",
    # A picture that adds entries 256 and 257 to the colour table, and one after it that draws
    # in 257 and 300, entries its table does not hold.
    "colour_table_next_picture": b"BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 100 50;"
                                 b" BEGPICBODY; COLRTABLE 256 0 0 63 0 63 0; LINE 0 0 1 1; ENDPIC;"
                                 b" BEGPIC 'Q'; VDCEXT 0 0 100 50; BEGPICBODY; LINECOLR 257;"
                                 b" LINE 0 0 100 50; LINECOLR 300; LINE 0 0 100 50; ENDPIC; ENDMF;",
    # A triangle with visible edges before and after a cell array of four cells.
    "edges_after_cells": b"BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 100 100; BEGPICBODY;"
                         b" EDGEVIS ON; INTSTYLE SOLID; POLYGON 0 0 10 0 10 10;"
                         b" CELLARRAY 20 20 30 30 30 20 2 2 8 2 3 4 5; POLYGON 0 0 10 0 10 10;"
                         b" ENDPIC; ENDMF;",
    # A row of colour indices 70, 80, 2 and 2: the first two lie above the largest index, 63.
    "cells_above_largest": b"BEGMF 'T'; MFVERSION 1; BEGPIC 'P'; VDCEXT 0 0 40 10; BEGPICBODY;"
                           b" CELLARRAY 0 0 40 10 40 0 4 1 8 70 80 2 2; ENDPIC; ENDMF;",
    "long_token": b"BEGMF 'T'; " + b"A" * 300000 + b";",
    # The widest integers, and COLOUR INDEX PRECISION as one value and as the pair a writer gives.
    "precisions": b"BEGMF 'T'; MFVERSION 1; INTEGERPREC -2147483647 2147483647;"
                  b" INDEXPREC -2147483647 2147483647; COLRINDEXPREC 127; COLRINDEXPREC -128 127;"
                  b" MAXCOLRINDEX 9; ENDMF;",
}


def main():
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for extension, table in (("cgb", BINARY_ONLY), ("cgc", CHARACTER_ONLY), ("cgt", TEXT_ONLY)):
        for name, data in table.items():
            with open(os.path.join(directory, name + "." + extension), "wb") as out:
                out.write(data)
    for name, elements in FIXTURES.items():
        with open(os.path.join(directory, name + ".cgb"), "wb") as out:
            out.write(b"".join(binary_element(n, p) for n, p in elements))
        with open(os.path.join(directory, name + ".cgc"), "wb") as out:
            out.write(character_file(elements))
        with open(os.path.join(directory, name + ".cgt"), "wb") as out:
            out.write(text_file(elements))


if __name__ == "__main__":
    main()

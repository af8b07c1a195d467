"""Reads and writes graphic image files (".gri") by the layout in docs/storage.md, apart from the
library: `dump FILE` prints the records one a line, `make FILE VARIANT` writes a small file of two
features, whole or spoilt in the way the variant names."""

import struct
import sys

HEADER = struct.Struct("<i96x4d3idi")
LIST = struct.Struct("<i129s131s3i272x")
COVER = struct.Struct("<129s131s8x")
FEATURE = struct.Struct("<8i4x")


def name(field):
    return field.split(b"\0", 1)[0].decode("latin-1")


def dump(path):
    data = open(path, "rb").read()
    word, x0, y0, x1, y1, w, h, factor, scale, count = HEADER.unpack_from(data, 0)
    print("header", word, w, h, factor, repr(scale), count, x0, y0, x1, y1)
    at = HEADER.size
    while at < len(data):
        ident, cover, second, draw, select, shown = LIST.unpack_from(data, at)
        at += LIST.size
        print("list", ident, name(cover), name(second) or "-", draw, select, shown)
        while True:
            cover, second = COVER.unpack_from(data, at)
            at += COVER.size
            if cover[0] == 0:
                break
            print("coverage", name(cover), name(second) or "-")
            while True:
                fields = FEATURE.unpack_from(data, at)
                at += FEATURE.size
                if fields[0] == 0:
                    break
                (n,) = struct.unpack_from("<i", data, at)
                words = struct.unpack_from("<%di" % (n // 4), data, at + 4)
                at += 4 + n
                print("feature", *fields, "|", n, *words)


def block(commands, n=None):
    body = struct.pack("<%di" % len(commands), *commands)
    if n is None:
        n = len(body)
    return struct.pack("<i", n) + body


def make(path, variant):
    word, width, scale = 9995, 2000, 0.4
    if variant == "word9994":
        word = 9994
    if variant == "width0":
        width = 0
    if variant == "scale_nan":
        scale = float("nan")
    out = HEADER.pack(word, 0, 0, 5000, 2000, width, 1600, 2, scale, 1)
    if variant == "header_only":
        open(path, "wb").write(out)
        return
    draw = 12 if variant == "class12" else 2
    second = b"ALL" * 44 if variant == "name_no_nul" else b""
    out += LIST.pack(1, b"roads", second, draw, 2, 1)
    out += COVER.pack(b"roads", b"")
    commands = [1, 0x0000FF, 6, 0, 0, 10, 10, 0]
    for record in (5, 9):
        out += FEATURE.pack(record, 14, 1, 0, 0, 0, 10, 10)
        if record == 9 and variant == "n_negative":
            out += block(commands, -4)
        elif record == 9 and variant == "n_six":
            out += block(commands[:1] + [0, 0], 6)[:10]
        elif record == 9 and variant == "n_huge":
            out += block(commands, 10**9)
        elif record == 9 and variant == "points_100":
            out += block([7, 100, 1, 2, 3, 4, 5, 0, 0, 0])
        elif record == 9 and variant == "no_zero":
            out += block([1, 0xFF, 4, 1, 4, 1, 4, 1])
        else:
            out += block(commands)
    out += FEATURE.pack(0, 0, 0, 0, 0, 0, 0, 0) + COVER.pack(b"", b"")
    if variant == "cut_block":
        out = out[: HEADER.size + LIST.size + COVER.size + 36 + 4 + 12]
    open(path, "wb").write(out)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        make(sys.argv[2], sys.argv[3])

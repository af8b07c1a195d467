#!/usr/bin/env python3
"""Writes an ADRG image of 2 x 2 tiles beside its general-information file.

    make_adrg_image.py MAKE_ADRG NAME TIM00 TIM10 TIM01 TIM11 [PAD [WRITTEN]]

MAKE_ADRG is the general-information writer; its tile index map is replaced by the four entries
given (tile column, tile row). The image file is an ISO 8211 file of two records: a first record,
then the image record's leader and a directory of "PAD" and "IMG" entries (tag 3, length 9,
position 1), the PAD bytes (WRITTEN of them when given, for damaged files; a PAD that is not a
number stands as it is), and stored tiles 1 to 3, each three planes of 128 x 128 bytes. Stored
tile 1 holds the cells of tile position (0, 0), 2 of (0, 1), 3 of (1, 1): over the whole image,
red = column / 4, green = row / 4 and blue = 60 x the stored tile's number.
"""
import subprocess
import sys

make_adrg, name = sys.argv[1], sys.argv[2]
tim = [int(t) for t in sys.argv[3:7]]
pad = sys.argv[7] if len(sys.argv) > 7 else "5"
written = int(sys.argv[8]) if len(sys.argv) > 8 else (int(pad) if pad.isdigit() else 0) + 6

subprocess.run([sys.executable, make_adrg, "gen", name + ".GEN", "453000.00", "0100000.00",
                "2", "2", name], check=True)
general = open(name + ".GEN", "rb").read()
numbered = b"00001000020000300004"
at = general.rindex(numbered)
general = general[:at] + b"".join(b"%05d" % t for t in tim) + general[at + len(numbered):]
open(name + ".GEN", "wb").write(general)

first = b"%05d" % 30 + b" " * 7 + b"%05d" % 25 + b"   " + b"9103"
first = first + b"\x1e" + b"xxxxx"
entries = b"PAD" + pad.rjust(9, "0").encode()[:9] + b"0" + b"IMG%09d0" % 0
second = b"%05d" % 0 + b" " * 7 + b"%05d" % (24 + len(entries) + 1) + b"   " + b"9103"
assert len(first) == 30 and len(second) == 24
data = first + second + entries + b"\x1e" + b"-" * written
for column, row, number in ((0, 0, 1), (0, 1, 2), (1, 1, 3)):
    red = bytes((column * 128 + c) // 4 for r in range(128) for c in range(128))
    green = bytes((row * 128 + r) // 4 for r in range(128) for c in range(128))
    blue = bytes([60 * number]) * (128 * 128)
    data += red + green + blue
open(name + ".IMG", "wb").write(data)

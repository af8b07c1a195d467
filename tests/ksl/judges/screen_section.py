#!/usr/bin/env python3
"""Judges the screen manager's section of a saved macro environment from its published layout.

    screen_section.py BLOCK MENU

BLOCK holds a saved environment of the line terminal in whose key registry the one menu read
from MENU (keys a, b and q) is stored and no longer in use; the other registries are empty.
The section opens with the display class (1), the terminal name (128 blanks), and then the
pulldown registry: its record count and record length. Words are 4 bytes in the machine's order.
Prints what disagrees and exits 1; exits 0 when everything agrees.
"""

import os
import struct
import sys

SECTION_WORDS = 727
RECORD_LENGTHS = {"pulldown": 2228, "matrix": 1003, "key": 677, "form": 8651}
KEY_WORDS = range(38, 165)  # the texts of the key codes 1 to 127
TWINS = {"A": 102, "a": 134, "B": 103, "b": 135, "Q": 118, "q": 150}


def words_of(data, start, count):
    return list(struct.unpack_from("=%di" % count, data, start))


def find_section(data):
    opening = struct.pack("=i", 1) + b" " * 128 + struct.pack("=ii", 0, 2228)
    at = data.rfind(opening)
    if at < 0:
        sys.exit("no screen section in the block")
    return at


def main():
    block, menu = sys.argv[1], sys.argv[2]
    data = open(block, "rb").read()
    at = find_section(data)
    if len(data) < at + 4 * SECTION_WORDS:
        sys.exit("the section is cut short")
    words = words_of(data, at, SECTION_WORDS)
    faults = []

    def expect(what, got, wanted):
        if got != wanted:
            faults.append("%s: %r, expected %r" % (what, got, wanted))

    expect("class", words[0], 1)
    rest = words[33:]
    expect("pulldown registry", rest[0:4], [0, RECORD_LENGTHS["pulldown"], -1, -1])
    expect("matrix registry", rest[4:8], [0, RECORD_LENGTHS["matrix"], -1, -1])
    expect("key registry head", rest[8:10], [1, RECORD_LENGTHS["key"]])
    record = rest[10:10 + 677]
    after = rest[10 + 677:]
    expect("key occupied set", after[0:2], [1, -1])
    expect("key in-use set", after[2:3], [-1])
    expect("form registry", after[3:7], [0, RECORD_LENGTHS["form"], -1, -1])

    expect("time stamp", record[0], int(os.stat(menu).st_mtime))
    stored = struct.pack("=32i", *record[5:37]).decode("latin-1").rstrip()
    expect("file name", os.path.basename(stored), os.path.basename(menu))
    expect("help length", record[37], 0)
    for upper, lower in (("A", "a"), ("B", "b"), ("Q", "q")):
        expect("%s and %s share a handle" % (upper, lower), record[TWINS[upper]],
               record[TWINS[lower]])
        if record[TWINS[upper]] == 0:
            faults.append("key %s has no text" % upper)
    if len({record[TWINS[k]] for k in "ABQ"}) != 3:
        faults.append("keys A, B and Q share handles")
    others = [w for w in KEY_WORDS if w not in TWINS.values() and record[w] != 0]
    expect("key words without a key", others, [])

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

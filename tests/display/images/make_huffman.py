"""Turns a one-strip group 3 TIFF with byte-aligned end-of-line codes into a modified Huffman one
(compression 2): each row's codes as they stand, starting on a byte, without end-of-line codes.
The strip is rewritten in place and its byte count and compression changed in the directory.
Each row's codes must end in a one bit (a row ending in a black run of two does), since the zero
bits before an end-of-line code are taken as filling."""
import struct
import sys


def rows_of(strip):
    # An end-of-line code is eleven zero bits and a one; aligned, it ends in the byte 0x01 after a
    # byte whose low four bits are zero. Valid row codes never hold eleven zeros in a row.
    ends = [i + 1 for i, b in enumerate(strip) if b == 1 and (i == 0 or strip[i - 1] & 0x0F == 0)]
    rows = []
    for k, start in enumerate(ends):
        stop = ends[k + 1] - 1 if k + 1 < len(ends) else len(strip)
        while stop > start and strip[stop - 1] == 0:
            stop -= 1
        rows.append(strip[start:stop])
    return [r for r in rows if r]


def main(path):
    data = bytearray(open(path, "rb").read())
    order = "<" if data[:2] == b"II" else ">"
    (ifd,) = struct.unpack_from(order + "I", data, 4)
    (count,) = struct.unpack_from(order + "H", data, ifd)
    entries = {}
    for i in range(count):
        at = ifd + 2 + 12 * i
        tag, kind, n = struct.unpack_from(order + "HHI", data, at)
        entries[tag] = (at, kind, n)
    def value(tag):
        at, kind, _ = entries[tag]
        return struct.unpack_from(order + ("H" if kind == 3 else "I"), data, at + 8)[0]
    def set_value(tag, v):
        at, kind, _ = entries[tag]
        struct.pack_into(order + ("H" if kind == 3 else "I"), data, at + 8, v)
    offset, length = value(273), value(279)
    coded = b"".join(rows_of(bytes(data[offset:offset + length])))
    data[offset:offset + len(coded)] = coded
    set_value(279, len(coded))
    set_value(259, 2)
    open(path, "wb").write(data)


main(sys.argv[1])

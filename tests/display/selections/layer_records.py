"""Lists the records of a selection file of layer sets, read from its bytes alone.

The record file is "ZORV", a big-endian file code and ten user words, then entries of a big-endian
record number and length (-1 deletes the record) and the bytes; a later entry of a number replaces
an earlier one. Layer sets come first as pairs: a header of 160 bytes (name in 128 characters,
big-endian class, count and set number, sub-name in 16 characters, 4 bytes unused) and a record
of big-endian keys, or a placeholder. A deleted record ends the pairs; coverage sets follow.
One line for each record number up to the highest:
    code CODE
    N pair NAME CLASS COUNT SET SUBNAME UNUSED-BYTES-AS-HEX
    N keys K1 K2 ...        N placeholder LENGTH
    N deleted
    N header KEY CLASS SELECTED TOTAL SUBNAME SET      (a coverage set, big-endian)
    N record LENGTH                                    (any other record)
"""
import struct
import sys


def records(path):
    data = open(path, "rb").read()
    assert data[:4] == b"ZORV", "not a record file"
    (code,) = struct.unpack(">i", data[4:8])
    offset = 4 + 4 + 40
    found = {}
    while offset < len(data):
        number, length = struct.unpack(">ii", data[offset:offset + 8])
        offset += 8
        if length < 0:
            found[number] = None
            continue
        found[number] = data[offset:offset + length]
        offset += length
    return code, found


def text(record, at, width):
    return record[at:at + width].decode("latin-1").rstrip() or "-"


def main():
    code, found = records(sys.argv[1])
    print("code", code)
    in_pairs = code == 70001
    for number in range(1, max(found, default=0) + 1):
        record = found.get(number)
        if record is None:
            print(number, "deleted")
            in_pairs = False
        elif in_pairs and number % 2 == 1:
            klass, count, set_number = struct.unpack(">iii", record[128:140])
            print(number, "pair", text(record, 0, 128), klass, count, set_number,
                  text(record, 140, 16), record[156:160].hex())
        elif in_pairs:
            header = found.get(number - 1)
            (count,) = struct.unpack(">i", header[132:136])
            if count > 0 or count < -1:
                print(number, "keys", *struct.unpack(">%di" % (len(record) // 4), record))
            else:
                print(number, "placeholder", len(record))
        elif len(record) == 160:
            klass, selected, total = struct.unpack(">iii", record[128:140])
            (set_number,) = struct.unpack(">i", record[156:160])
            print(number, "header", text(record, 0, 128), klass, selected, total,
                  text(record, 140, 16), set_number)
        else:
            print(number, "record", len(record))


main()

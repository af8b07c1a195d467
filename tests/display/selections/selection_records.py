"""Lists the records of a scratch or saved selection file, read from its bytes alone.

A record file is "ZORV", a big-endian file code and ten user words, then entries of a big-endian
record number and length (-1 deletes the record) and the bytes; a later entry of a number replaces
an earlier one. A set header is 40 words in the writer's byte order (given as "<" or ">"): the key
in 128 characters, class, selected and total count, the subclass in 16 characters and the set
number. One line for each record number up to the highest:
    N header KEY CLASS SELECTED TOTAL SUBCLASS SET
    N deleted
    N words W1 W2 ...     (a record of whole words that is no header, shown as numbers)
After the deleted record that ends the sets comes the group-by block, in this machine's order
(little-endian here): a record of the rule count and the rules of 98 words (name, class,
subclass and item of 128 characters each, set number):
    N rules COUNT
    N rule NAME CLASS SUBCLASS ITEM SET
"""
import struct
import sys


def records(path):
    data = open(path, "rb").read()
    assert data[:4] == b"ZORV", "not a record file"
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
    return found


def main():
    path, order = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "<"
    found = records(path)
    in_block = False
    for number in range(1, max(found, default=0) + 1):
        record = found.get(number)
        if record is None:
            print(number, "deleted")
            in_block = True
        elif in_block and len(record) == 4:
            print(number, "rules", struct.unpack("<i", record)[0])
        elif in_block and len(record) == 392:
            text = lambda at: record[at:at + 128].decode("latin-1").rstrip() or "-"
            klass = struct.unpack("<i", record[128:132])[0]
            set_number = struct.unpack("<i", record[388:392])[0]
            print(number, "rule", text(0), klass, text(132), text(260), set_number)
        elif len(record) == 160 and number % 3 == 1:
            key = record[:128].decode("latin-1").rstrip()
            klass, selected, total = struct.unpack(order + "iii", record[128:140])
            subclass = record[140:156].decode("latin-1").rstrip() or "-"
            (set_number,) = struct.unpack(order + "i", record[156:160])
            print(number, "header", key, klass, selected, total, subclass, set_number)
        elif len(record) % 4 == 0:
            words = struct.unpack(order + "%di" % (len(record) // 4), record)
            print(number, "words", *words)
        else:
            print(number, "bytes", len(record))


main()

#!/usr/bin/env python3
"""Packs files into one fuzz input in the layout of `put_files` (fuzz/sandbox.h).

    pack_files.py OUTPUT FILE...

Every file but the last is written as its length in two bytes, most significant first, and its
bytes; the last is written as it is. A FILE of "-" stands for an empty file.
"""
import sys


def main():
    output, files = sys.argv[1], sys.argv[2:]
    packed = b""
    for index, name in enumerate(files):
        data = b"" if name == "-" else open(name, "rb").read()
        if index + 1 < len(files):
            if len(data) > 0xFFFF:
                sys.exit(f"{name} is longer than 65535 bytes")
            packed += len(data).to_bytes(2, "big")
        packed += data
    with open(output, "wb") as out:
        out.write(packed)


if __name__ == "__main__":
    main()

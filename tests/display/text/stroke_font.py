#!/usr/bin/python3
"""Writes stroke-font files over their documented layout (docs/storage.md), apart from the library.

    stroke_font.py font OUT SPEC      the file SPEC (JSON) describes: {"directory": highest font
                                      number, "fonts": [{"number", "cell": [xmin, xmax, ymin, ymax],
                                      "first", "last", "characters": {code: [stroke words]}}],
                                      "patches": [[word, value], ...]} (value a number or "nan")
    stroke_font.py hershey OUT JHF N  font 0 of the first N glyphs of a Hershey file, codes 33 up,
                                      each stroke one polyline of two-word points; prints the
                                      strokes a line each: code x y x y ... in font units
    stroke_font.py glyph JHF CODE     the strokes of the Hershey glyph of CODE (the file's glyphs
                                      hold codes 32 up) a line each: x y x y ..., y upwards
    stroke_font.py read FILE N        words 1 and 2, then font N of the file: a line "font first
                                      last p1 p2 p3 p4", then a line for each character the
                                      table defines: code and its stroke words
"""
import json
import struct
import sys

END = -9999
RECORD_WORDS = 20


def read_font(path, number):
    data = open(path, "rb").read()
    words = [0] + [int(v) for v in struct.unpack(">%df" % (len(data) // 4), data)]
    print(words[1], words[2])
    start = words[3 + number]
    first, last = words[start + 7], words[start + 8]
    print("font", first, last, *words[start + 3:start + 7])
    for code in range(first, last + 1):
        at = words[start + 9 + code - first]
        if at == 0:
            continue
        end = words[at]
        if words[end] != END:
            raise SystemExit("character %d has no end mark" % code)
        print(code, *words[at + 1:end])


def layout(spec):
    """The words of the file, numbered from 1 (index 0 unused)."""
    top = spec["directory"]
    directory_end = top + 4
    words = [0, directory_end, 0] + [0] * (top + 1) + [END]
    for font in spec["fonts"]:
        first, last = font["first"], font["last"]
        start = len(words)
        end = start + (last - first) + 10
        words += [end, font["number"], 0] + list(font["cell"]) + [first, last]
        entries = len(words)
        words += [0] * (last - first + 1) + [END]
        words[3 + font["number"]] = start
        for code, strokes in sorted(font["characters"].items(), key=lambda c: int(c[0])):
            block = len(words)
            words += [block + len(strokes) + 1] + list(strokes) + [END]
            words[entries + int(code) - first] = block
    words[2] = len(words) - 1
    for word, value in spec.get("patches", []):
        while len(words) <= word:
            words.append(0)
        words[word] = float("nan") if value == "nan" else value
    return words


def write(path, words):
    data = words[1:]
    data += [0] * (-len(data) % RECORD_WORDS)
    with open(path, "wb") as out:
        out.write(b"".join(struct.pack(">f", float(w)) for w in data))


def hershey_glyphs(path, count):
    text = open(path).read().replace("\n", "")
    glyphs, at = [], 0
    while len(glyphs) < count and at < len(text):
        pairs = int(text[at + 5:at + 8])
        body = text[at + 8:at + 8 + 2 * pairs]
        at += 8 + 2 * pairs
        strokes, stroke = [], []
        for i in range(1, pairs):
            pair = body[2 * i:2 * i + 2]
            if pair == " R":
                if len(stroke) > 1:
                    strokes.append(stroke)
                stroke = []
                continue
            stroke.append((ord(pair[0]) - ord("R"), ord("R") - ord(pair[1])))
        if len(stroke) > 1:
            strokes.append(stroke)
        glyphs.append(strokes)
    return glyphs


def hershey(out, jhf, count):
    glyphs = hershey_glyphs(jhf, count)
    characters, listing = {}, []
    for i, strokes in enumerate(glyphs):
        code = 33 + i
        words = []
        for stroke in strokes:
            words.append(-301)
            for x, y in stroke:
                words += [x + 10000, y + 10000]
            listing.append("%d %s" % (code, " ".join("%d %d" % p for p in stroke)))
        characters[str(code)] = words
    spec = {"directory": 0, "fonts": [{"number": 0, "cell": [-20, 20, -20, 20], "first": 33,
                                        "last": 33 + len(glyphs) - 1, "characters": characters}]}
    write(out, layout(spec))
    print("\n".join(listing))


def glyph(jhf, code):
    for stroke in hershey_glyphs(jhf, code - 31)[code - 32]:
        print(" ".join("%d %d" % p for p in stroke))


def main():
    if sys.argv[1] == "font":
        write(sys.argv[2], layout(json.load(open(sys.argv[3]))))
    elif sys.argv[1] == "hershey":
        hershey(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif sys.argv[1] == "glyph":
        glyph(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "read":
        read_font(sys.argv[2], int(sys.argv[3]))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()

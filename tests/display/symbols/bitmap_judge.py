"""Converts an X bitmap with netpbm into a Sun icon and one-bit BMP files (Windows and OS/2
headers), writes a character picture of it, and prints its rows as the PBM form holds them:
the width, the height, then each row in hexadecimal, padded with zero bytes to 4."""
import subprocess
import sys

xbm, out = sys.argv[1], sys.argv[2]
pbm = subprocess.run(["xbmtopbm", xbm], check=True, capture_output=True).stdout
for name, command in [("icon", ["pbmtosunicon"]), ("win.bmp", ["ppmtobmp", "-bpp=1"]),
                      ("os2.bmp", ["ppmtobmp", "-bpp=1", "-os2"])]:
    data = subprocess.run(command, input=pbm, check=True, capture_output=True).stdout
    with open(f"{out}/{name}", "wb") as f:
        f.write(data)

# P4: magic, width, height (comments start with '#'), one white-space byte, packed rows.
fields, at = [], 0
while len(fields) < 3:
    while pbm[at:at + 1].isspace():
        at += 1
    if pbm[at:at + 1] == b"#":
        at = pbm.index(b"\n", at)
        continue
    start = at
    while not pbm[at:at + 1].isspace():
        at += 1
    fields.append(pbm[start:at])
width, height = int(fields[1]), int(fields[2])
at += 1
row = (width + 7) // 8
rows = [pbm[at + y * row:at + (y + 1) * row] for y in range(height)]
with open(f"{out}/picture", "w") as f:
    f.write(f"!\n{width} {height} 2\n#\n.\n")
    for r in rows:
        f.write("".join("#" if r[x // 8] >> (7 - x % 8) & 1 else "." for x in range(width)) + "\n")
print(width, height)
padded = (row + 3) // 4 * 4
for r in rows:
    print((r + bytes(padded - row)).hex())

"""Runs the glyph dump program and reads what it prints."""
import subprocess


def run(program, font, ppem, mode, codes, *options):
    """Maps each code to (status, escapement, width, body): body is (left, top, rows) for a bitmap
    and a list of contours, each (orientation, [(type, [(x, y), ...]), ...]), for an outline."""
    out = subprocess.run([program, font, str(ppem), mode, *options, *[f"{c:04X}" for c in codes]],
                         check=True, capture_output=True, text=True, timeout=600).stdout
    glyphs, pool, current = {}, None, None
    lines = iter(out.splitlines())
    for line in lines:
        words = line.split()
        if words[0] == "glyph":
            current = int(words[1], 16)
            glyphs[current] = [int(words[2]), int(words[4]), int(words[6]), None]
        elif words[0] == "bitmap":
            left, top, width, rows = float(words[1]), float(words[2]), int(words[3]), int(words[4])
            glyphs[current][3] = (left, top, [next(lines) for _ in range(rows)])
        elif words[0] == "contour":
            if glyphs[current][3] is None:
                glyphs[current][3] = []
            glyphs[current][3].append((int(words[1]), []))
        elif words[0] == "pool":
            pool = int(words[1])
        elif words[0] in ("open", "matrix"):
            raise SystemExit(f"{font}: {line}")
        else:
            numbers = [int(w) for w in words]
            points = list(zip(numbers[1::2], numbers[2::2]))
            glyphs[current][3][-1][1].append((numbers[0], points))
    return glyphs, pool

"""What the judges share: the fonts, the second renderer set to hint by the instructions, and
small geometry."""
import os
import sys

# The full instruction interpreter of the judge, not its lighter default that skips x hinting.
os.environ["FREETYPE_PROPERTIES"] = "truetype:interpreter-version=35"
import freetype  # noqa: E402

FONTS = {
    "LS": "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "LR": "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "DS": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "DM": "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "DV": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
}
PRINTABLE = list(range(0x21, 0x7F))


def face(name, ppem):
    f = freetype.Face(FONTS[name])
    f.set_pixel_sizes(0, ppem)
    return f


def box(points):
    points = list(points)
    if not points:
        return None
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def within(a, b, limit):
    return a is not None and b is not None and all(abs(p - q) <= limit for p, q in zip(a, b))


def report(failures, checked, what):
    print(f"{what}: {checked - len(failures)} of {checked} agree")
    for failure in failures[:20]:
        print("  ", failure)
    if failures:
        sys.exit(1)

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


def read_pgm_ink(path):
    """The black pixels of an 8-bit P5 page as (x, y) from its top left corner."""
    with open(path, "rb") as f:
        magic, size, depth, pixels = f.read().split(b"\n", 3)
    assert magic == b"P5" and depth == b"255", "not an 8-bit P5 page"
    width, rows = map(int, size.split())
    assert len(pixels) == width * rows, "the page is short"
    return {(x, y) for y in range(rows) for x in range(width) if pixels[y * width + x] == 0}


def moved(ink):
    """The ink moved so that its box starts at (0, 0)."""
    x0, y0 = min(x for x, _ in ink), min(y for _, y in ink)
    return {(x - x0, y - y0) for x, y in ink}


def near(ink, p):
    """Whether a pixel of `ink` lies within a pixel of `p`."""
    return any((p[0] + dx, p[1] + dy) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def report(failures, checked, what):
    print(f"{what}: {checked - len(failures)} of {checked} agree")
    for failure in failures[:20]:
        print("  ", failure)
    if failures:
        sys.exit(1)

#!/usr/bin/env python3
"""Writes a MOSS file of random lines and, for random points and tolerances, the numbers of the
lines that pass within the tolerance, found by a plain distance test over the file's coordinates.

    random_arcs.py MOSS_FILE ANSWERS_FILE [SEED]

Each line of ANSWERS_FILE is "x y tolerance" followed by the numbers of the lines, from 1 in file
order.
"""
import random
import sys


def squared_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = dx * dx + dy * dy
    t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length if length > 0 else 0.0
    t = max(0.0, min(1.0, t))
    ex, ey = a[0] + t * dx - p[0], a[1] + t * dy - p[1]
    return ex * ex + ey * ey


def main():
    moss_path, answers_path = sys.argv[1], sys.argv[2]
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 31)
    lines = []
    with open(moss_path, "w") as moss:
        for number in range(1, 501):
            points = []
            x, y = rng.uniform(0, 1000), rng.uniform(0, 1000)
            for _ in range(rng.randint(2, 5)):
                points.append((round(x, 2), round(y, 2)))
                x = min(1000, max(0, x + rng.uniform(-60, 60)))
                y = min(1000, max(0, y + rng.uniform(-60, 60)))
            moss.write(f"{number:5}{'':10}{'':30}{len(points):10}\n")
            for px, py in points:
                moss.write(f"{px:11.2f}{py:11.2f}\n")
            lines.append(points)
    with open(answers_path, "w") as answers:
        for _ in range(200):
            p = (round(rng.uniform(-20, 1020), 2), round(rng.uniform(-20, 1020), 2))
            tolerance = round(rng.uniform(0, 40), 2)
            near = [number for number, points in enumerate(lines, 1)
                    if any(squared_distance(p, a, b) <= tolerance * tolerance
                           for a, b in zip(points, points[1:]))]
            answers.write(" ".join([f"{p[0]:.2f}", f"{p[1]:.2f}", f"{tolerance:.2f}"] +
                                   [str(n) for n in near]) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the ad server's assets under content/assets/data/adserver/: the
interstitial's close button, one picture per resolution folder (small 30,
large 60, xlarge 90 pixels square). The connector appends the folder of the
device's tier to the search paths, relative to the resource root, so the
folders sit below assets/. Run it after changing a picture and commit its
output.

Uses nothing but zlib and struct (through make_sheets)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sheets import Canvas  # noqa: E402

OUT = os.path.join(HERE, "..", "assets", "data", "adserver")

# Folder and side in pixels; the side is 30 points at each tier's content scale.
TIERS = (("small", 30), ("large", 60), ("xlarge", 90))


def close_button(size):
    """A dark disc with a white cross, on a transparent square."""
    canvas = Canvas(size, size)
    centre = size // 2
    canvas.disc(centre, centre, size // 2 - 1, (40, 40, 40, 255))
    canvas.disc(centre, centre, size // 2 - 1 - max(1, size // 15), (20, 20, 20, 255))
    bar = max(1, size // 10)
    reach = size // 4
    for d in range(-reach, reach + 1):
        canvas.rect(centre + d - bar // 2, centre + d - bar // 2, bar, bar, (255, 255, 255, 255))
        canvas.rect(centre + d - bar // 2, centre - d - bar // 2, bar, bar, (255, 255, 255, 255))
    return canvas


def main():
    for folder, size in TIERS:
        path = os.path.join(OUT, folder)
        os.makedirs(path, exist_ok=True)
        close_button(size).save(os.path.join(path, "adserver_close_button.png"))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the cloud sync-state badge's sheet, content/assets/cloudsync.plist
and cloudsync.png: the back plate, the spinning indicator, and the error,
synchronized and synchronizing pictures. Run it after changing a picture and
commit its output.

Uses nothing but zlib and struct (through make_sheets)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sheets import write_sheet  # noqa: E402

# Name, width, height, colour; the back plate holds the others.
FRAMES = [
    ("cloudsync-back.png", 64, 32, (235, 240, 245)),
    ("cloudsync-indicator.png", 20, 20, (60, 130, 220)),
    ("cloudsync-error.png", 24, 24, (220, 60, 50)),
    ("cloudsync-synchronized.png", 24, 24, (70, 180, 80)),
    ("cloudsync-synchronizing.png", 24, 24, (90, 150, 230)),
]


def main():
    write_sheet("cloudsync", FRAMES, max_width=128)


if __name__ == "__main__":
    main()

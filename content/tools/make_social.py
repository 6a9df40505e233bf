#!/usr/bin/env python3
"""Writes the pictures of the ranking popup and the friend lists under
content/layouts/images/: the default world-ranking pictures (green, and white
for the first of a list), the tabs, and the gift's bone and bowl. The friend
picture "picture-friend.png" is the HUD's and stays as it is. Run it after
changing a picture and commit its output.

Uses nothing but zlib and struct (through make_sheets)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sheets import Canvas  # noqa: E402

OUT = os.path.join(HERE, "..", "layouts", "images")

GREEN = (23, 163, 153, 255)
WHITE = (255, 255, 255, 255)
TURQUOISE = (180, 242, 236, 255)


def head(background, figure, size=37):
    """A square with a round head and shoulders, the usual stand-in face."""
    canvas = Canvas(size, size)
    canvas.rect(0, 0, size, size, background)
    canvas.disc(size // 2, size * 2 // 5, size // 5, figure)
    canvas.disc(size // 2, size + size // 8, size * 2 // 5, figure)
    return canvas


def tab(fill, edge, w=90, h=28):
    canvas = Canvas(w, h)
    canvas.rect(0, 0, w, h, edge)
    canvas.rect(2, 2, w - 4, h - 2, fill)
    return canvas


def bone(size=20):
    canvas = Canvas(size, size)
    canvas.rect(size // 4, size * 2 // 5, size // 2, size // 5, WHITE)
    for cx in (size // 4, size * 3 // 4):
        for cy in (size * 2 // 5, size * 3 // 5):
            canvas.disc(cx, cy, size // 8, WHITE)
    return canvas


def bowl(size=30):
    canvas = Canvas(size, size)
    canvas.disc(size // 2, size // 3, size // 2 - 1, (230, 90, 60, 255))
    canvas.rect(0, size // 3, size, size - size // 3, (0, 0, 0, 0))
    return canvas


def main():
    os.makedirs(OUT, exist_ok=True)
    head(GREEN, WHITE).save(os.path.join(OUT, "picture-friend-world-green.png"))
    head(WHITE, GREEN).save(os.path.join(OUT, "picture-friend-world-white.png"))
    tab(WHITE, GREEN).save(os.path.join(OUT, "tab-off.png"))
    tab(TURQUOISE, GREEN).save(os.path.join(OUT, "tab-on.png"))
    bone().save(os.path.join(OUT, "social-bones.png"))
    bowl().save(os.path.join(OUT, "social-bowl.png"))


if __name__ == "__main__":
    main()

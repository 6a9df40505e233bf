#!/usr/bin/env python3
"""Writes the end-of-run screens' sample images in both asset tiers
(layouts/images at design size, layouts/images-hd at twice the pixel size):
the sky sheet "sky_01", the sheets "events" (best_score-N), "smoke"
(smoke-N) and "crown_animation", the daily chest pictures and the flat
pictures the results and event layouts name. Run it after changing a picture
below and commit its output."""

import os

import make_sheets
from make_sheets import Canvas, shade

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..")
TIERS = ((os.path.join(CONTENT, "layouts", "images"), 1), (os.path.join(CONTENT, "layouts", "images-hd"), 2))

# The sky is cut at window height from its bottom: taller than every window
# the host and the tests open (points, at either tier).
SKY_HEIGHT = 1024
SKY_WIDTH = 32

PICTURES = {
    # event layout
    "event-title.png": (220, 40, (240, 140, 40)),
    "event-halo.png": (160, 160, (255, 235, 150)),
    "event-bim.png": (70, 90, (200, 150, 90)),
    "event-gift.png": (50, 50, (220, 60, 80)),
    "event-coin.png": (24, 24, (250, 200, 40)),
    "event-bone.png": (28, 18, (235, 230, 215)),
    "event-mushroom-1.png": (26, 26, (220, 60, 60)),
    "event-mushroom-2.png": (26, 26, (60, 120, 220)),
    "event-mushroom-3.png": (26, 26, (160, 60, 200)),
    "event-puzzle.png": (26, 26, (90, 160, 200)),
    "event-stars.png": (90, 40, (255, 230, 80)),
    "event-best.png": (90, 70, (250, 180, 60)),
    "event-challenge.png": (50, 50, (100, 190, 120)),
    "event-milestone.png": (80, 110, (150, 100, 60)),
    "event-hill.png": (480, 60, (90, 170, 70)),
    "event-hill-back.png": (480, 80, (70, 140, 60)),
    "event-lock.png": (24, 30, (120, 120, 130)),
    "event-unlock.png": (24, 30, (200, 200, 90)),
    "event-suit.png": (60, 80, (180, 180, 200)),
    "event-block.png": (60, 60, (255, 255, 255)),
    "event-share-off.png": (140, 36, (60, 90, 160)),
    "event-share-on.png": (140, 36, (45, 70, 130)),
    "event-next-off.png": (80, 36, (60, 170, 90)),
    "event-next-on.png": (80, 36, (45, 140, 70)),
    # daily chest
    "dailychallenge-reward-1.png": (40, 36, (250, 200, 40)),
    "dailychallenge-reward-2.png": (44, 38, (235, 230, 215)),
    "dailychallenge-reward-3.png": (48, 40, (90, 160, 200)),
    "dailychallenge-reward-4.png": (52, 42, (220, 60, 80)),
    "dailychallenge-treasure-close.png": (60, 48, (150, 90, 40)),
    "dailychallenge-treasure-open.png": (60, 56, (170, 110, 50)),
    "dailychallenge-treasure-interior.png": (50, 20, (255, 220, 60)),
    # results layout
    "result-background.png": (200, 120, (255, 255, 255)),
    "result-coins-bg.png": (150, 40, (2, 165, 154)),
    "result-big-coin.png": (30, 30, (250, 200, 40)),
    "result-ticket.png": (140, 40, (60, 170, 90)),
    "result-play-off.png": (90, 50, (240, 140, 40)),
    "result-play-on.png": (90, 50, (210, 120, 30)),
    "result-shop-off.png": (60, 50, (60, 90, 160)),
    "result-shop-on.png": (60, 50, (45, 70, 130)),
    "result-switch-off.png": (30, 60, (2, 165, 154)),
    "result-switch-on.png": (30, 60, (1, 130, 120)),
    "result-item.png": (40, 40, (180, 180, 180)),
}


def picture(path, w, h, rgb, scale):
    canvas = Canvas(w * scale, h * scale)
    canvas.rect(0, 0, w * scale, h * scale, shade(rgb, 0.6) + (255,))
    canvas.rect(scale, scale, (w - 2) * scale, (h - 2) * scale, rgb + (255,))
    canvas.save(path)


def sheet(folder, scale, stem, frames):
    saved = make_sheets.OUT
    make_sheets.OUT = folder
    make_sheets.write_sheet(stem, [(n, w * scale, h * scale, rgb) for n, w, h, rgb in frames], max_width=512 * scale)
    make_sheets.OUT = saved


def sky(folder, scale):
    saved = make_sheets.OUT
    make_sheets.OUT = folder
    make_sheets.sky("sky_01", (120, 190, 240), (210, 235, 250), height=SKY_HEIGHT * scale, width=SKY_WIDTH * scale)
    make_sheets.OUT = saved


def main():
    for folder, scale in TIERS:
        os.makedirs(folder, exist_ok=True)
        sky(folder, scale)
        sheet(folder, scale, "events",
              [("best_score-%d.png" % i, 90, 70, shade((250, 180, 60), 0.7 + 0.05 * i)) for i in range(1, 7)])
        sheet(folder, scale, "smoke",
              [("smoke-%d.png" % i, 48, 48, shade((230, 230, 230), 1.0 - 0.06 * i)) for i in range(1, 9)])
        sheet(folder, scale, "crown_animation",
              [("crown-%d.png" % i, 40, 30, shade((250, 210, 60), 0.8 + 0.05 * i)) for i in range(1, 5)])
        for name, (w, h, rgb) in PICTURES.items():
            picture(os.path.join(folder, name), w, h, rgb, scale)


if __name__ == "__main__":
    main()

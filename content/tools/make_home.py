#!/usr/bin/env python3
"""Writes the home screens' sample images in both asset tiers (layouts/images
at design size, layouts/images-hd at twice the pixel size): the level and
mission stars, the banner row's tick and empty slot, the daily-challenge
icons and the "xmas" placement's variants, the settings icons and buttons,
the menu buttons, and the dog-house sheet "dog_house.plist" ("doghouse.png",
"cintre0001.png".., "Fleshe0001.png".., at most nine frames each since the
game names them "cintre000%i.png"). Run it after changing a picture below
and commit its output.

Uses nothing but zlib and struct (through make_sheets)."""

import os

import make_sheets
from make_sheets import Canvas, shade

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..")
TIERS = ((os.path.join(CONTENT, "layouts", "images"), 1), (os.path.join(CONTENT, "layouts", "images-hd"), 2))

YELLOW = (255, 210, 40)
GREY = (190, 190, 190)
GREEN = (23, 163, 153)
ORANGE = (255, 150, 40)
BLUE = (60, 120, 210)
WHITE = (255, 255, 255)

PLACEMENTS = ("xmas",)
DOG_HOUSE_HANGERS = 4
DOG_HOUSE_ARROWS = 6


def box(path, w, h, rgb, scale, edge=0.6):
    canvas = Canvas(w * scale, h * scale)
    canvas.rect(0, 0, w * scale, h * scale, shade(rgb, edge) + (255,))
    canvas.rect(scale, scale, (w - 2) * scale, (h - 2) * scale, tuple(rgb) + (255,))
    canvas.save(path)


def star(path, size, rgb, scale):
    canvas = Canvas(size * scale, size * scale)
    c = size * scale // 2
    canvas.disc(c, c, c - 1, tuple(rgb) + (255,))
    canvas.disc(c, c, c // 2, shade(rgb, 0.85) + (255,))
    canvas.save(path)


def tick(path, size, scale):
    canvas = Canvas(size * scale, size * scale)
    s = size * scale
    for i in range(s // 2):
        canvas.rect(i, s // 2 + i // 2, max(2, scale * 2), max(2, scale * 2), (40, 180, 60, 255))
        canvas.rect(s // 2 + i, s - i - 2, max(2, scale * 2), max(2, scale * 2), (40, 180, 60, 255))
    canvas.save(path)


def stars(folder, scale):
    star(os.path.join(folder, "img-star-home-on.png"), 20, YELLOW, scale)
    star(os.path.join(folder, "img-star-home-off.png"), 20, GREY, scale)
    star(os.path.join(folder, "img-star.png"), 24, YELLOW, scale)
    star(os.path.join(folder, "img-star-off.png"), 24, GREY, scale)
    star(os.path.join(folder, "img-star-empty.png"), 20, (120, 120, 120), scale)
    tick(os.path.join(folder, "img-coche.png"), 20, scale)


def daily(folder, scale):
    for name, rgb in (("bim", (200, 140, 80)), ("submarine", (60, 160, 200)), ("car", (210, 60, 60)),
                      ("plane", (120, 200, 90))):
        box(os.path.join(folder, "dailychallenge-icon-%s.png" % name), 30, 30, rgb, scale)
    box(os.path.join(folder, "bt-dailychallenge-off.png"), 60, 40, ORANGE, scale)
    box(os.path.join(folder, "bt-dailychallenge-on.png"), 60, 40, shade(ORANGE, 0.8), scale)
    box(os.path.join(folder, "img-dailyPopup.png"), 60, 60, ORANGE, scale)
    box(os.path.join(folder, "img-fond-dailyPopup.png"), 300, 200, (250, 240, 220), scale)
    for day in ("bleu", "orange"):
        rgb = BLUE if day == "bleu" else ORANGE
        box(os.path.join(folder, "img-fond1-daily-%s.png" % day), 56, 80, rgb, scale)
        box(os.path.join(folder, "img-fond2-daily-%s.png" % day), 56, 80, shade(rgb, 0.8), scale)
    for placement in PLACEMENTS:
        red = (200, 30, 40)
        box(os.path.join(folder, "bt-dailychallenge-off-%s.png" % placement), 60, 40, red, scale)
        box(os.path.join(folder, "bt-dailychallenge-on-%s.png" % placement), 60, 40, shade(red, 0.8), scale)
        box(os.path.join(folder, "img-dailyPopup-%s.png" % placement), 60, 60, red, scale)
        box(os.path.join(folder, "img-fond-dailyPopup-%s.png" % placement), 300, 200, (240, 250, 240), scale)
        for day in ("bleu", "orange"):
            rgb = (40, 140, 60) if day == "bleu" else red
            box(os.path.join(folder, "img-fond1-daily-%s-%s.png" % (day, placement)), 56, 80, rgb, scale)
            box(os.path.join(folder, "img-fond2-daily-%s-%s.png" % (day, placement)), 56, 80, shade(rgb, 0.8),
                scale)


def settings(folder, scale):
    for name, rgb in (("sound", BLUE), ("music", (150, 80, 200)), ("fb", (60, 90, 160)),
                      ("connection", GREEN)):
        box(os.path.join(folder, "img-icon-%s.png" % name), 24, 24, rgb, scale)
    box(os.path.join(folder, "bt-buy-credits-off.png"), 30, 30, ORANGE, scale)
    box(os.path.join(folder, "bt-buy-credits-on.png"), 30, 30, shade(ORANGE, 0.8), scale)
    box(os.path.join(folder, "bt-choice-off.png"), 30, 30, GREEN, scale)
    box(os.path.join(folder, "bt-choice-on.png"), 30, 30, shade(GREEN, 0.8), scale)


def menu(folder, scale):
    for name, rgb in (("shop", ORANGE), ("ranking", BLUE), ("missions", YELLOW), ("settings", GREY),
                      ("credits", (250, 200, 40))):
        box(os.path.join(folder, "bt-%s-off.png" % name), 44, 44, rgb, scale)
        box(os.path.join(folder, "bt-%s-on.png" % name), 44, 44, shade(rgb, 0.8), scale)
    box(os.path.join(folder, "img-best-score.png"), 120, 30, (250, 250, 250), scale)
    box(os.path.join(folder, "img-home-title.png"), 200, 60, (255, 230, 120), scale)


def dog_house(folder, scale):
    frames = [("doghouse.png", 80 * scale, 70 * scale, (170, 100, 50))]
    frames += [("cintre%04d.png" % i, 30 * scale, 20 * scale, shade((200, 200, 210), 0.7 + 0.05 * i))
               for i in range(1, DOG_HOUSE_HANGERS + 1)]
    frames += [("Fleshe%04d.png" % i, 24 * scale, 24 * scale, shade((240, 60, 60), 0.7 + 0.05 * i))
               for i in range(1, DOG_HOUSE_ARROWS + 1)]
    saved = make_sheets.OUT
    make_sheets.OUT = folder
    make_sheets.write_sheet("dog_house", frames, max_width=256 * scale)
    make_sheets.OUT = saved


def main():
    for folder, scale in TIERS:
        os.makedirs(folder, exist_ok=True)
        stars(folder, scale)
        daily(folder, scale)
        settings(folder, scale)
        menu(folder, scale)
        dog_house(folder, scale)


if __name__ == "__main__":
    main()

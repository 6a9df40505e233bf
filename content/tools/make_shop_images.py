#!/usr/bin/env python3
"""Writes the shop screens' sample images: the pack pictures named by the
sample packs, the currency icons and the success popup's star, in both asset
tiers (layouts/images at design size, layouts/images-hd at twice the pixel
size; the star goes beside the other particles under assets/particles).
Run it after changing a picture below and commit its output."""

import csv
import os

import make_sheets
from make_sheets import Canvas, shade

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..")
TIERS = ((os.path.join(CONTENT, "layouts", "images"), 1), (os.path.join(CONTENT, "layouts", "images-hd"), 2))
PARTICLES = ((os.path.join(CONTENT, "assets", "particles"), 1), (os.path.join(CONTENT, "assets", "particles-hd"), 2))

COIN = (250, 200, 40)
BONE = (235, 230, 215)
DOUBLER = (60, 170, 90)


def picture(path, w, h, rgb, scale, marks=0):
    canvas = Canvas(w * scale, h * scale)
    canvas.rect(0, 0, w * scale, h * scale, shade(rgb, 0.6) + (255,))
    canvas.rect(scale, scale, (w - 2) * scale, (h - 2) * scale, rgb + (255,))
    for i in range(marks):
        r = max(2, h * scale // 8)
        canvas.disc((i + 1) * w * scale // (marks + 1), h * scale // 2, r, shade(rgb, 0.8) + (255,))
    canvas.save(path)


def disc(path, size, rgb, scale):
    canvas = Canvas(size * scale, size * scale)
    canvas.disc(size * scale // 2, size * scale // 2, size * scale // 2 - 1, rgb + (255,))
    canvas.save(path)


def pack_images():
    with open(os.path.join(CONTENT, "data", "init", "packs.csv"), newline="") as f:
        rows = list(csv.DictReader(f, delimiter=";"))
    for folder, scale in TIERS:
        os.makedirs(folder, exist_ok=True)
        for row in rows:
            kind = COIN if row["type"] == "1" else BONE
            if row["isConsumable"] != "1":
                kind = DOUBLER
            marks = int(row["image"][-1]) if row["image"][-1].isdigit() else 1
            picture(os.path.join(folder, row["image"] + ".png"), 64, 48, kind, scale, marks)


def icons():
    for folder, scale in TIERS:
        disc(os.path.join(folder, "img-coin.png"), 17, COIN, scale)
        disc(os.path.join(folder, "result-bones.png"), 20, BONE, scale)
    for folder, scale in PARTICLES:
        os.makedirs(folder, exist_ok=True)
        disc(os.path.join(folder, "star-ui.png"), 16, (255, 255, 255), scale)


def items_sheet():
    """items_shop: per catalogue item "name.png" and "name-1.png" to
    "name-4.png", per costume (section 6) "name.png"."""
    with open(os.path.join(CONTENT, "data", "init", "items.csv"), newline="") as f:
        rows = list(csv.DictReader(f, delimiter=";"))
    for folder, scale in TIERS:
        frames = []
        for i, row in enumerate(rows):
            rgb = ((i * 53) % 200 + 40, (i * 97) % 200 + 40, (i * 31) % 200 + 40)
            frames.append((row["name"] + ".png", 40 * scale, 40 * scale, rgb))
            if row["section"] != "6":
                frames += [("%s-%d.png" % (row["name"], n), 40 * scale, 40 * scale, shade(rgb, 0.7 + 0.1 * n))
                           for n in range(1, 5)]
        saved = make_sheets.OUT
        make_sheets.OUT = folder
        make_sheets.write_sheet("items_shop", frames, max_width=512 * scale)
        make_sheets.OUT = saved


def pips():
    for folder, scale in TIERS:
        disc(os.path.join(folder, "img-level-ok.png"), 10, (60, 190, 80), scale)
        disc(os.path.join(folder, "img-level-empty.png"), 10, (200, 200, 200), scale)


def credits_images():
    for folder, scale in TIERS:
        picture(os.path.join(folder, "bg-better-offer-center.png"), 5, 23, (240, 120, 40), scale)
        for n in (2, 3, 4):
            picture(os.path.join(folder, "img-coin-%d.png" % n), 30, 30, COIN, scale, n)
        for name, rgb in (("tapjoy", (90, 160, 220)), ("video", (220, 90, 90)), ("facebook", (60, 90, 160)),
                          ("twitter", (80, 180, 230)), ("googleplus", (210, 70, 50))):
            picture(os.path.join(folder, "bt-freecredit-%s-off.png" % name), 80, 26, rgb, scale)
            picture(os.path.join(folder, "bt-freecredit-%s-on.png" % name), 80, 26, shade(rgb, 0.8), scale)


def suit_images():
    """The costume shop's marks and badges; the carousel rows' designer
    picture is the grey silhouette a costume without a frame keeps."""
    for folder, scale in TIERS:
        disc(os.path.join(folder, "suitPopup-mark-selected.png"), 14, (60, 190, 80), scale)
        disc(os.path.join(folder, "suitPopup-mark-bought.png"), 14, (250, 200, 40), scale)
        disc(os.path.join(folder, "suit-effect.png"), 14, (150, 80, 210), scale)
        picture(os.path.join(folder, "suit-discount.png"), 30, 14, (220, 50, 50), scale)
        picture(os.path.join(folder, "suit-lock.png"), 20, 24, (90, 90, 90), scale, 1)
        picture(os.path.join(folder, "suit-default.png"), 40, 40, (170, 170, 170), scale)
        picture(os.path.join(folder, "suit-puzzle-piece.png"), 15, 15, (70, 120, 200), scale)
        disc(os.path.join(folder, "suit-shark.png"), 24, (70, 120, 200), scale)
        disc(os.path.join(folder, "suit-musketeer.png"), 24, (200, 60, 60), scale)


def main():
    pack_images()
    icons()
    items_sheet()
    pips()
    credits_images()
    suit_images()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the in-run HUD's sample artwork in both asset tiers: under
content/assets/data/<tier>/ the friend sign's sheet "beat_friend", the
on-foot, tutorial, booster, revive-offer, permanent and milestone sheets and
the bitmap fonts the HUD labels use (a text .fnt with one advance per
character plus its page image); under content/layouts/images (and images-hd)
the plain images the HUDs and the pause menu load by file. The high
definition has every picture at twice the pixel size, so sizes in points are
the same in both. Frame sizes are chosen on purpose: the layouts are placed
from them. Run it after changing a sheet, an image or a font below and commit
its output.

Uses nothing but zlib and struct (through make_sheets)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_hero import ASSETS  # noqa: E402
from make_hero import TIERS as SHEET_TIERS  # noqa: E402
from make_hero import write_tier_sheet  # noqa: E402
from make_sheets import Canvas, numbered  # noqa: E402


def write_sheet(stem, frames):
    for tier, factor in SHEET_TIERS:
        write_tier_sheet(os.path.join(ASSETS, tier), stem, frames, factor)

GOLD = (250, 200, 40)
WOOD = (170, 110, 60)
BLUE = (60, 120, 230)
RED = (220, 60, 50)
GREY = (200, 200, 210)


def beat_friend_sheet():
    frames = [
        ("beat_friend-fireworks.png", 40, 40, GOLD),
        ("beat_friend-sign.png", 110, 40, WOOD),
        ("beat_friend-tube.png", 12, 24, GREY),
        ("beat_friend-rocket-blue.png", 8, 20, BLUE),
        ("beat_friend-rocket-red.png", 8, 20, RED),
        ("beat_friend-crown-first.png", 20, 14, GOLD),
        ("beat_friend-crown-second.png", 20, 14, GREY),
        ("beat_friend-crown-third.png", 20, 14, WOOD),
    ]
    frames += numbered("beat_friend-explosion", 4, 48, 48, (255, 150, 40))
    write_sheet("beat_friend", frames)


def hud_default_sheet():
    """The on-foot HUD's frames. The empty sausage slot is 28.5 points wide at
    content scale 1: the info button's place is computed from that width, so
    its frame rectangle carries the half pixel."""
    frames = [
        ("HUD-sausage-empty.png", 29, 24, (120, 90, 60)),
        ("HUD-sausage.png", 28, 24, (210, 80, 60)),
        ("HUD-sausage-light.png", 30, 26, (255, 230, 120)),
        ("HUD-sausage-fx.png", 30, 26, (255, 250, 200)),
        ("HUD-sausage-jauge-white.png", 10, 20, (255, 255, 255)),
        ("HUD-sausage-jauge-plus.png", 20, 20, (90, 200, 90)),
        ("HUD-warning-1.png", 40, 40, (230, 40, 40)),
    ]
    write_sheet("HUD_default", frames)
    for tier, factor in SHEET_TIERS:
        path = os.path.join(ASSETS, tier, "HUD_default.plist")
        with open(path) as f:
            text = f.read()
        start = text.index("<key>HUD-sausage-empty.png</key>")
        end = text.index("</dict>", start)
        packed = "{%d,%d}" % (29 * factor, 24 * factor)
        narrow = "{%s,%d}" % (("%g" % (28.5 * factor)), 24 * factor)
        entry = text[start:end].replace("," + packed + "}", "," + narrow + "}").replace(
            "<string>" + packed + "</string>", "<string>" + narrow + "</string>")
        with open(path, "w", newline="\n") as f:
            f.write(text[:start] + entry + text[end:])


def hud_ftu_sheet():
    """The tutorial's hand, its tap mark and the super-state picture the hand
    sweeps over (on-foot HUD hint and tutorial overlay)."""
    frames = [
        ("main.png", 40, 52, (250, 220, 190)),
        ("click.png", 30, 30, (255, 255, 255)),
        ("ftu_hand_uber.png", 40, 52, (250, 200, 170)),
        ("ftu_uber.png", 90, 40, (210, 80, 60)),
    ]
    write_sheet("HUD_ftu", frames)


def hud_button_mushroom_sheet():
    frames = []
    for kind, rgb in ((1, (200, 60, 60)), (2, (60, 160, 220)), (3, (160, 90, 200))):
        frames.append(("Button-mushroom-%d-off.png" % kind, 50, 50, rgb))
        frames.append(("Button-mushroom-%d-on.png" % kind, 50, 50, tuple(min(255, c + 50) for c in rgb)))
    write_sheet("HUD_button_mushroom", frames)


def popup_second_chance_sheet():
    frames = [
        ("bg-second-chance.png", 220, 180, (40, 70, 90)),
        ("popup-jauge.png", 44, 44, (40, 40, 60)),
        ("popup-jauge-spinner.png", 38, 38, (240, 90, 60)),
        ("bt-continue-off.png", 110, 44, (90, 200, 90)),
        ("bt-continue-on.png", 110, 44, (120, 230, 120)),
        ("bt-video-off.png", 110, 44, BLUE),
        ("bt-video-on.png", 110, 44, (100, 160, 250)),
        ("img-bone.png", 18, 12, (235, 230, 215)),
        ("bg-nb-bones.png", 60, 20, (30, 50, 60)),
    ]
    write_sheet("popup-second_chance", frames)


TIERS = ((os.path.join(HERE, "..", "layouts", "images"), 1), (os.path.join(HERE, "..", "layouts", "images-hd"), 2))


def plain_images():
    """Images loaded by file: the permanent HUD's big coin and the pause
    menu's sound and music toggles (a bar across the muted ones)."""
    images = [("img-coin-big.png", 28, 28, GOLD, False)]
    for channel, rgb in (("sound", (90, 200, 90)), ("music", BLUE)):
        for muted in (False, True):
            stem = "bt-%s%s" % (channel, "-mute" if muted else "")
            images.append((stem + "-off.png", 40, 40, rgb, muted))
            images.append((stem + "-on.png", 40, 40, tuple(min(255, c + 50) for c in rgb), muted))
    for folder, scale in TIERS:
        os.makedirs(folder, exist_ok=True)
        for name, w, h, rgb, muted in images:
            canvas = Canvas(w * scale, h * scale)
            canvas.disc(w * scale // 2, h * scale // 2, w * scale // 2 - 1, rgb + (255,))
            if muted:
                canvas.rect(2 * scale, (h // 2 - 2) * scale, (w - 4) * scale, 4 * scale, RED + (255,))
            canvas.save(os.path.join(folder, name))


def hud_item_submarine_sheet():
    """The water line's wave; its animation runs through wave1, wave2, ...
    until a frame is missing."""
    frames = [("HUD-submarine-wave%d.png" % i, 120, 16, (40 + 30 * i, 160, 220)) for i in (1, 2, 3)]
    write_sheet("HUD_item_submarine", frames)


def hud_permanent_sheet():
    """The permanent HUD's frames, the milestone gauge's among them. The
    gauge's container is wider than its bar: the bar's tip glow is placed 75
    points back from the fill's end."""
    frames = [
        ("HUD-permanent-pause.png", 30, 30, GREY),
        ("HUD-accMultiplicator.png", 26, 22, GOLD),
        ("HUD-jauge.png", 40, 40, (40, 40, 60)),
        ("HUD-jauge-spinner.png", 34, 34, (90, 200, 90)),
        ("HUD-permanent-borne-container.png", 160, 14, (60, 50, 40)),
        ("HUD-permanent-borne-containerWithBorne.png", 160, 14, (90, 70, 50)),
        ("HUD-permanent-borne-jauge.png", 150, 8, (90, 200, 90)),
        ("HUD-permanent-borne.png", 22, 26, WOOD),
        ("HUD-permanent-borne-fx1.png", 24, 12, (255, 250, 200)),
        ("HUD-permanent-borne-fx2.png", 12, 12, (255, 255, 255)),
    ]
    write_sheet("HUD_permanent", frames)


# One hat per costume a sample milestone gives (content/data/init/milestones.json).
MILESTONE_SUITS = ["herobim", "knight", "rhinobim", "viking"]


def hud_milestone_sheet():
    frames = [
        ("accmilestone.png", 40, 34, GOLD),
        ("borneingame.png", 90, 110, WOOD),
        ("gift_bonus.png", 34, 34, RED),
    ]
    frames += [("milestone_%s-00.png" % suit, 40, 30, BLUE) for suit in MILESTONE_SUITS]
    write_sheet("HUD_milestone", frames)


# Every character a HUD label writes: digits, letters, space, '%', '/', and
# the few signs of the formats ('.', ':', 'x', '-', '+').
CHARACTERS = (
    [chr(c) for c in range(ord("0"), ord("9") + 1)]
    + [chr(c) for c in range(ord("a"), ord("z") + 1)]
    + [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    + [" ", "%", "/", ".", ":", "-", "+", "!", "'"]
)


def bitmap_font(folder, stem, line_height, advance):
    """A font whose glyphs are flat boxes in one row of the page image."""
    width = advance * len(CHARACTERS)
    page = Canvas(width, line_height)
    lines = [
        'info face="%s" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1'
        % (stem, line_height),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0"
        % (line_height, line_height - 2, width, line_height),
        'page id=0 file="%s.png"' % stem,
        "chars count=%d" % len(CHARACTERS),
    ]
    for i, ch in enumerate(CHARACTERS):
        x = i * advance
        glyph_width = 0 if ch == " " else advance - 1
        if glyph_width:
            page.rect(x, 1, glyph_width, line_height - 2, (255, 255, 255, 255))
        lines.append(
            "char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
            % (ord(ch), x, glyph_width, line_height, advance)
        )
    page.save(os.path.join(folder, stem + ".png"))
    with open(os.path.join(folder, stem + ".fnt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


FONTS = [
    ("friendSign", 12, 7),
    ("inGame", 24, 14),
    ("distanceMilestone", 30, 18),
    ("distancecounter", 20, 12),
    ("coincounter", 18, 11),
]


def main():
    beat_friend_sheet()
    hud_default_sheet()
    hud_ftu_sheet()
    hud_button_mushroom_sheet()
    popup_second_chance_sheet()
    plain_images()
    hud_item_submarine_sheet()
    hud_permanent_sheet()
    hud_milestone_sheet()
    for tier, factor in SHEET_TIERS:
        folder = os.path.join(ASSETS, tier)
        os.makedirs(folder, exist_ok=True)
        for stem, line_height, advance in FONTS:
            bitmap_font(folder, stem, line_height * factor, advance * factor)


if __name__ == "__main__":
    main()

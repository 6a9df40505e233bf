#!/usr/bin/env python3
"""Writes Bim's body and his vehicles, in both asset tiers:

- data/<tier>/player.json (skeleton format 2.3, armature "bim") with its
  atlas player.plist / player.png, in the tier's own folder: the launch's
  search paths reach the tier folders, not a folder below them;
- data/<tier>/player_car, player_plane and player_submarine sheets;
- data/<tier>/coins and explosion sheets (the lost-coin burst, the hit flash);
- tests/Classes/fixtures/skeletons/: a smaller body that lacks one mushroom
  tint bone, the trap clip and the wall clip, for the tests of the hero's
  fall-backs.

The high-definition tier ("hd") has every picture at twice the pixel size of
the low-definition one ("ld"); a frame has the same size in points in both,
so the skeleton document is the same text in both. Run it after changing a
table below and commit its output. Uses nothing but zlib and struct (through
make_sheets)."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sheets import Canvas, draw_frame, pack, plist_text, shade  # noqa: E402

ROOT = os.path.join(HERE, "..", "..")
ASSETS = os.path.join(ROOT, "content", "assets", "data")
FIXTURES = os.path.join(ROOT, "tests", "Classes", "fixtures", "skeletons")
TIERS = (("ld", 1), ("hd", 2))


def write_tier_sheet(folder, stem, frames, factor, max_width=512):
    """frames: (name, width, height, rgb) in points; written at factor pixels per point."""
    # Packed in points, then scaled, so the high-definition picture is exactly twice the other.
    placed, width, height = pack(frames, max_width)
    placed = [(n, x * factor, y * factor, w * factor, h * factor, rgb) for n, x, y, w, h, rgb in placed]
    width, height = width * factor, height * factor
    canvas = Canvas(width, height)
    for i, (name, x, y, w, h, rgb) in enumerate(placed):
        draw_frame(canvas, x, y, w, h, rgb, i)
    os.makedirs(folder, exist_ok=True)
    canvas.save(os.path.join(folder, stem + ".png"))
    with open(os.path.join(folder, stem + ".plist"), "w", newline="\n") as f:
        f.write(plist_text(placed, stem + ".png", width, height))


def numbered(prefix, count, w, h, rgb, first=0):
    return [("%s-%d.png" % (prefix, i), w, h, shade(rgb, 0.8 + 0.05 * i)) for i in range(first, first + count)]


# ---- Hits -------------------------------------------------------------------
# The burst plays its coin frames up to the first missing one; the hit flash has eight.

def coin_frames():
    return numbered("loose-coin", 6, 12, 12, (250, 200, 40), first=1)


def explosion_frames():
    return numbered("explosion", 8, 40, 40, (255, 140, 40))


# ---- Vehicles ---------------------------------------------------------------
# Chassis sizes decide the hero's collision box in each vehicle (the hero takes
# a share of the visual's size), so they stay close to his size on foot.

def car_frames():
    red, black = (220, 50, 40), (40, 40, 40)
    f = [("car-chassis.png", 88, 40, red), ("car-spoiler.png", 16, 10, shade(red, 0.7)),
         ("car-bumper.png", 12, 10, (180, 180, 190)), ("car-wheel.png", 18, 18, black),
         ("car-sideskirts.png", 40, 6, shade(red, 0.5))]
    f += numbered("car-bim-road", 2, 24, 24, (240, 200, 120))
    f += numbered("car-bim-jump", 9, 24, 24, (240, 190, 110))
    f += numbered("car-flame", 8, 12, 8, (255, 140, 20))
    f += numbered("car-fumes", 4, 12, 12, (170, 170, 170))
    f += numbered("car-grass", 4, 20, 12, (80, 170, 60))
    return f


def plane_frames():
    yellow, grey = (240, 200, 40), (150, 150, 160)
    f = [("plane-chassis.png", 88, 56, yellow), ("plane-screw.png", 8, 28, grey)]
    f += numbered("plane-bim", 4, 24, 24, (240, 200, 120))
    f += [("plane-pipe-1.png", 10, 6, grey), ("plane-pipe-2.png", 12, 6, shade(grey, 0.8)),
          ("plane-checkerboard-behind.png", 16, 10, (30, 30, 30)),
          ("plane-checkerboard-front.png", 16, 10, (230, 230, 230)),
          ("plane-mudguard.png", 14, 8, shade(yellow, 0.7)), ("plane-screw-fix.png", 6, 6, (90, 90, 90)),
          ("plane-below-wing.png", 40, 8, shade(yellow, 0.85)), ("plane-seat.png", 14, 14, (120, 60, 30)),
          ("plane-turbo.png", 14, 10, (200, 60, 40)), ("plane-aeration.png", 10, 8, (60, 60, 70)),
          ("plane-flue.png", 8, 12, (110, 110, 110))]
    return f


def submarine_frames():
    green, glass = (40, 170, 140), (160, 220, 240)
    f = [("submarine-chassis.png", 80, 64, green)]
    f += numbered("submarine-bim", 3, 24, 24, (240, 200, 120))
    f += numbered("submarine-screw", 3, 12, 20, (150, 150, 160))
    f += numbered("submarine-periscope", 3, 10, 20, shade(green, 0.7))
    f += numbered("submarine-periscope-red", 3, 10, 20, (200, 50, 40))
    f += [("submarine-windows-reflection.png", 20, 14, glass), ("submarine-windows-bar.png", 24, 4, (60, 60, 60))]
    f += [("submarine-upgrade-%d.png" % i, 16, 12, shade(green, 0.5 + 0.15 * i)) for i in range(1, 5)]
    return f


# ---- The hero's skeleton ----------------------------------------------------
# Bones are roots placed in skeleton space (y grows downwards, the origin at
# Bim's feet). Every clip carries a timeline for every bone: a bone without
# one would be hidden while the clip plays, costume pieces included.

BODY = [  # name, x, y, width, height, colour
    ("tail", -20, -20, 10, 6, (200, 150, 90)),
    ("leg_back", -10, -6, 6, 12, (210, 160, 100)),
    ("body", 0, -16, 40, 24, (230, 180, 110)),
    ("leg_front", 12, -6, 6, 12, (210, 160, 100)),
    ("head", 18, -30, 20, 20, (240, 190, 120)),
    ("ear", 14, -40, 8, 10, (170, 120, 70)),
]

SUITS = [
    ["mousquetaire_cape", "mousquetaire_chapeau", "mousquetaire_epee"],
    ["shark_cachepatte", "shark_tete", "shark_patte_champ", "Calque 2"],
    ["chevalier_casque", "chevalier_epee", "chevalier_manche", "chevalier_armure"],
    ["Brasile_manche", "maquillage_brasile", "Bresil_tshirt"],
    ["France_manche", "maquillage_france", "France_tshirt"],
    ["allemagne_manche", "maquillage-allemagne", "Alemagne_tshirt"],
    ["Russie_manche", "maquillage_russie", "Russie_tshirt"],
    ["argentine_manche", "maquillage_argentine", "argentine_tshirt"],
    ["coaterback_casque", "coaterback_manche", "coaterback_tshirt"],
    ["pirate_chapeau", "pirate_bandana", "pirate_epee", "pirate_cache_patte", "pirate_veste"],
    ["pieceur_montre", "pieceur_chapeau", "pieceur_manche", "pieceur_veste"],
    ["mexicain_chapeau", "mexicain_haut", "mexicain_bas"],
    ["lapin_patte_champ", "lapin_o1", "lapin_Q", "lapin_tete", "lapin_o2", "lapin_cachepatte", "lapin_combi"],
    ["poule_patte_champ", "poule_Q.ai", "poule_tete", "poule_cachepatte.ai", "poule_combi"],
    ["viking_casque", "viking_epee", "viking_fourure"],
    ["rino_cahepatte20", "rino", "rino_cahepatte2", "rino_lacet", "rino_corne", "rino_tete", "rini_cache_manche",
     "rino_combi"],
    ["superhero_ceinture", "superhero_cap", "superhero_tete"],
]

ITEMS = [("bonus_bulle", 0, -20, 48, 48, (160, 220, 250)), ("bulle_reflets", 10, -34, 10, 10, (240, 250, 255)),
         ("magnet", 22, -14, 12, 12, (220, 40, 40)), ("magnet2", 26, -18, 8, 8, (200, 200, 210)),
         ("piecesx2", 0, -50, 14, 12, (250, 170, 30))]

# The three mushrooms Bim rides; tinted by the game, hence "tint bones".
MUSHROOMS = [("champ_rouge", 0, 6, 36, 18, (220, 40, 40)), ("champ_violet01", 0, 6, 36, 18, (150, 60, 200)),
             ("champ_vert01", 0, 6, 36, 18, (60, 190, 70))]

# name, frames at 24 per second, loop count (0 loops for ever, 1 plays once), sway (dx, dy, degrees)
CLIPS = [
    ("run", 12, 0, (0, -3, 0)),
    ("jump0", 8, 1, (0, -6, -8)),
    ("jump2", 8, 1, (0, -4, -20)),
    ("jump1", 6, 0, (0, -1, -6)),
    ("jump3", 6, 0, (0, 1, 6)),
    ("slide", 8, 0, (0, 2, 0)),
    ("block", 10, 1, (-4, 0, 10)),
    ("blockrino", 6, 1, (-2, 0, 6)),
    ("peur_camion", 24, 1, (-3, -2, 4)),
    ("pic", 12, 1, (0, 4, 30)),
    ("ange", 18, 1, (0, -20, 0)),
    ("ange_boucle", 12, 0, (0, -3, 0)),
    ("champ", 12, 0, (0, -2, 0)),
    ("wait", 24, 0, (0, -1, 0)),
]


def suit_parts():
    """Costume bones spread over the body: heads on the head, the rest on the trunk."""
    parts = []
    for index, bones in enumerate(SUITS):
        rgb = shade((70 + 11 * index, 200 - 9 * index, 90 + 9 * index), 1.0)
        for k, name in enumerate(bones):
            head = any(w in name for w in ("tete", "casque", "chapeau", "cap", "maquillage", "corne", "bandana"))
            x, y = (18, -32) if head else (-6 + 4 * k, -14)
            parts.append((name, x, y, 12, 10, shade(rgb, 0.8 + 0.05 * k)))
    return parts


def frame_name(bone):
    return "bim-" + bone.replace(" ", "_") + ".png"


def transform(x, y, rotation=0):
    return {"x": x, "y": y, "skX": rotation, "skY": rotation, "scX": 1, "scY": 1}


def skeleton(parts, clips):
    bones, slots = [], []
    for z, (name, x, y, w, h, _) in enumerate(parts):
        bones.append({"name": name, "transform": transform(x, y)})
        slots.append({"name": name, "parent": name, "z": z, "display": [
            {"name": frame_name(name), "type": "image",
             "transform": dict(transform(0, 0), pX=w / 2, pY=h / 2)}]})
    animations = []
    for name, frames, loop, (dx, dy, rotation) in clips:
        half = frames // 2
        timelines = []
        for bone, x, y, _, _, _ in parts:
            timelines.append({"name": bone, "scale": 1, "offset": 0, "frame": [
                {"duration": half, "tweenEasing": 0, "displayIndex": 0, "transform": transform(x, y)},
                {"duration": frames - half, "tweenEasing": 0, "displayIndex": 0,
                 "transform": transform(x + dx, y + dy, rotation)}]})
        animations.append({"name": name, "duration": frames, "loop": loop, "fadeInTime": 0.05, "scale": 1,
                           "timeline": timelines})
    return {"name": "player", "version": 2.3, "frameRate": 24, "armature": [
        {"name": "bim", "bone": bones, "skin": [{"name": "default", "slot": slots}], "animation": animations}]}


def write_skeleton(folder, parts, clips, factor):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "player.json"), "w", newline="\n") as f:
        json.dump(skeleton(parts, clips), f, separators=(",", ":"), sort_keys=False)
        f.write("\n")
    write_tier_sheet(folder, "player", [(frame_name(n), w, h, rgb) for n, _, _, w, h, rgb in parts], factor,
                     max_width=256)


def main():
    parts = BODY + suit_parts() + ITEMS + MUSHROOMS
    for tier, factor in TIERS:
        folder = os.path.join(ASSETS, tier)
        write_skeleton(folder, parts, CLIPS, factor)
        write_tier_sheet(folder, "player_car", car_frames(), factor)
        write_tier_sheet(folder, "player_plane", plane_frames(), factor)
        write_tier_sheet(folder, "player_submarine", submarine_frames(), factor)
        write_tier_sheet(folder, "coins", coin_frames(), factor)
        write_tier_sheet(folder, "explosion", explosion_frames(), factor)
    # The fall-back fixture: the body, the items and two of the three tint
    # bones ("champ_vert01" is missing), no costume, and no "pic" or "block" clip.
    lacking = [p for p in BODY + ITEMS + MUSHROOMS if p[0] != "champ_vert01"]
    write_skeleton(FIXTURES, lacking, [c for c in CLIPS if c[0] not in ("pic", "block")], 1)


if __name__ == "__main__":
    main()

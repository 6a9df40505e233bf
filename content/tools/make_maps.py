#!/usr/bin/env python3
"""Writes every environment's bricks.json and its Tiled-JSON brick maps under
content/data/environments/. Run it after changing a brick below and commit
its output; the build only packs what is committed.

Map conventions: tiles are 64 editor pixels (16 design points), maps are 20
rows high (one 320-point screen) and the ground is the bottom three rows, so
its top is at 48 points, where the run starts. Rows below count from the
bottom (row 0 = lowest)."""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "environments")

TILE = 64
ROWS = 20
GROUND_ROWS = 3
FLIP_X = 0x80000000
FLIP_Y = 0x40000000

# Tile ids inside an environment's 4 x 4 tile set (firstgid 1):
#   1-4 ground surface, 5-8 ground body, 9-12 grass and tufts, 13-16 platform.
# The deco set (firstgid 17) holds 2 x 2 tiles twice the cell size.
SURFACE, BODY, TUFT, PLATFORM, DECO = 1, 5, 9, 13, 17


class Brick:
    def __init__(self, name, width, state="standard", difficulty=0, includes=None, excludes=None,
                 ground=True, holes=(), bed="ground", deco=True):
        self.name = name
        self.width = width
        self.state = state
        self.difficulty = difficulty
        self.includes = includes
        self.excludes = excludes
        self.ground = ground
        self.holes = [range(a, b) for a, b in holes]
        self.bed = bed
        self.deco = deco
        self.objects = []
        self.platforms = []  # (col, row, length)

    def solid(self, col):
        return self.ground and not any(col in h for h in self.holes)

    def obj(self, kind, col, row, w=1, h=1, tile=False, **props):
        self.objects.append((kind, col, row, w, h, tile, props))
        return self

    def coins(self, col, row, count, step=1, rise=0):
        for i in range(count):
            self.obj("coin", col + i * step, row + (i * rise), tile=True)
        return self

    def platform(self, col, row, length, kind="ground", **props):
        self.platforms.append((col, row, length))
        return self.obj(kind, col, row, length, 1, **props)


def cell(row_from_bottom, col, width):
    return (ROWS - 1 - row_from_bottom) * width + col


def build_map(env, brick, with_deco):
    w = brick.width
    back = [0] * (w * ROWS)
    ground = [0] * (w * ROWS)
    front = [0] * (w * ROWS)
    for col in range(w):
        if not brick.solid(col):
            continue
        variant = col % 4
        ground[cell(GROUND_ROWS - 1, col, w)] = SURFACE + variant
        for r in range(GROUND_ROWS - 1):
            gid = BODY + (col + r) % 4
            # Mirrored body tiles break up the pattern (Tiled's flip bits).
            if (col + r) % 5 == 0:
                gid |= FLIP_X
            if (col * 3 + r) % 7 == 0:
                gid |= FLIP_Y
            ground[cell(r, col, w)] = gid
        if col % 3 == 1:
            front[cell(GROUND_ROWS, col, w)] = TUFT + (col // 3) % 4
    for col, row, length in brick.platforms:
        for i in range(length):
            ground[cell(row, col + i, w)] = PLATFORM + i % 4
    if with_deco and brick.deco and brick.ground:
        for col in range(2, w - 2, 7):
            if brick.solid(col) and brick.solid(col + 1):
                back[cell(GROUND_ROWS, col, w)] = DECO + (col // 7) % 4

    tilesets = [{
        "name": env, "firstgid": 1, "image": "tiles_%s.png" % env,
        "tilewidth": TILE, "tileheight": TILE, "imagewidth": 4 * TILE, "imageheight": 4 * TILE,
        "margin": 0, "spacing": 0,
    }]
    if with_deco:
        tilesets.append({
            "name": env + "deco", "firstgid": 17, "image": "tiles_%s.png" % env,
            "tilewidth": 2 * TILE, "tileheight": 2 * TILE, "imagewidth": 4 * TILE, "imageheight": 4 * TILE,
            "margin": 0, "spacing": 0,
        })

    layers = []

    def tile_layer(name, data, opacity=1.0, foreground=False):
        if not any(data):
            return
        layer = {"name": name, "type": "tilelayer", "width": w, "height": ROWS, "x": 0, "y": 0,
                 "opacity": opacity, "visible": True, "data": data}
        if foreground:
            layer["properties"] = {"FOREGROUND": "1"}
        layers.append(layer)

    tile_layer("decor", back, 0.9)
    tile_layer("ground", ground)

    objects = []
    if brick.ground:
        start = None
        for col in range(w + 1):
            if col < w and brick.solid(col):
                if start is None:
                    start = col
            elif start is not None:
                objects.append((brick.bed, start, 0, col - start, GROUND_ROWS, False, {}))
                start = None
    objects.extend(brick.objects)
    group = []
    for i, (kind, col, row, ow, oh, tile, props) in enumerate(objects):
        entry = {"id": i + 1, "name": "", "type": kind, "x": col * TILE, "width": ow * TILE,
                 "height": oh * TILE, "rotation": 0, "visible": True}
        if tile:
            # Tile objects are anchored at their bottom edge.
            entry["gid"] = PLATFORM
            entry["y"] = (ROWS - row) * TILE
        else:
            entry["y"] = (ROWS - row - oh) * TILE
        if props:
            entry["properties"] = {k: str(v) for k, v in props.items()}
        group.append(entry)
    layers.append({"name": "objects", "type": "objectgroup", "opacity": 1, "visible": True,
                   "x": 0, "y": 0, "objects": group})
    tile_layer("front", front, 0.8, foreground=True)

    return {"version": 1, "orientation": "orthogonal", "renderorder": "right-down",
            "width": w, "height": ROWS, "tilewidth": TILE, "tileheight": TILE,
            "tilesets": tilesets, "layers": layers, "properties": {}}


def ground_env(env, hedgehog, deco=True):
    """The bricks every walkable environment shares, themed by name."""
    b = []
    b.append(Brick(env + "_start", 32, "start").coins(14, 4, 5).obj("bonus_slot", 26, 3, 2, 2))
    b.append(Brick("empty", 20))
    b.append(Brick(env + "_end", 16, "end")
             .obj("box", 6, 3, 2, 2).obj("hen", 11, 3, 2, 2).coins(2, 4, 3))
    b.append(Brick(env + "_flat", 20, difficulty=0, includes=[env + "_steps", env + "_hole"])
             .coins(4, 4, 6).obj("bone", 14, 5))
    b.append(Brick(env + "_steps", 20, difficulty=1)
             .platform(5, 5, 4).platform(11, 8, 4).coins(11, 9, 4).obj("item_magnet", 16, 4))
    b.append(Brick(env + "_hole", 24, difficulty=2, holes=[(9, 13)])
             .coins(8, 6, 6, rise=0).obj("box", 17, 3, 2, 2).obj("sausage", 21, 4))
    b.append(Brick(env + "_hedgehogs", 24, difficulty=3)
             .obj(hedgehog, 8, 3, 2, 1).obj("hedgehog_fast", 17, 3, 2, 1).coins(7, 6, 4)
             .obj("item_soap", 21, 5))
    b.append(Brick(env + "_pikes", 20, difficulty=4, excludes=[env + "_pikes"])
             .obj("pikes", 7, 3, 2, 1, IGNORE_SIDES=1).platform(10, 6, 3).obj("pikes_down", 10, 9, 3, 1)
             .coins(10, 7, 3).obj("star", 16, 5))
    b.append(Brick(env + "_blocks", 20, difficulty=5)
             .obj("block", 6, 3, 1, 2, BREAKABLE=1).obj("block", 12, 3, 1, 3, BREAKABLE=1)
             .obj("crumble", 14, 6, 3, 1).obj("item_x2", 15, 7).obj("bumper", 18, 3, 2, 1))
    b.append(Brick(env + "_birds", 24, difficulty=7, holes=[(15, 18)])
             .obj("bird", 10, 6, 2, 1).obj("bird", 19, 8, 2, 1).obj("hen", 4, 3, 2, 2)
             .coins(14, 7, 5).obj("musketeer", 22, 4))
    b.append(Brick(env + "_road_1", 20, "car", difficulty=0)
             .coins(2, 4, 8).obj("barrel", 14, 3, 1, 2).obj("daily_car", 17, 5))
    b.append(Brick(env + "_road_2", 24, "car", difficulty=3)
             .obj("barrel", 6, 3, 1, 2).obj("barrel", 16, 3, 1, 2).coins(9, 5, 5))
    b.append(Brick(env + "_sea_1", 20, "submarine", difficulty=0, bed="water", deco=False)
             .coins(3, 8, 6).obj("barrel", 13, 10, 1, 2).obj("daily_submarine", 17, 6))
    b.append(Brick(env + "_sea_2", 20, "submarine", difficulty=4, bed="water", deco=False)
             .obj("barrel", 5, 3, 1, 4).obj("barrel", 12, 12, 1, 4).coins(8, 9, 4, rise=1))
    for brick in b:
        brick.deco = brick.deco and deco
    return b


def beach():
    b = ground_env("beach", "hedgehog")
    b.append(Brick("FTU1", 24, difficulty=99).obj("block", 10, 3, 1, 1).coins(9, 5, 3))
    b.append(Brick("FTU3", 24, difficulty=99).obj("block", 11, 5, 4, 1).coins(11, 3, 4))
    b.append(Brick("FTU4", 24, difficulty=99).obj("block", 10, 3, 1, 4).coins(9, 8, 3))
    b.append(Brick("FTU_sausage", 24, difficulty=99).obj("sausage", 8, 4).obj("daily_standard", 16, 5))
    return b


def forest():
    return ground_env("forest", "hedgehog")


def bridge():
    b = []
    b.append(Brick("bridge_start", 20, "start").coins(6, 4, 4))
    b.append(Brick("empty", 16))
    b.append(Brick("bridge_end", 16, "end").obj("box", 5, 3, 2, 2).coins(10, 4, 3))
    b.append(Brick("bridge_planks", 24, difficulty=0, holes=[(8, 10), (15, 17)]).coins(7, 6, 11))
    b.append(Brick("bridge_gaps", 24, difficulty=3, holes=[(6, 9), (14, 18)])
             .platform(15, 6, 2).obj("bird", 12, 7, 2, 1).coins(5, 6, 4))
    b.append(Brick("bridge_road", 20, "car").coins(4, 4, 6).obj("barrel", 15, 3, 1, 2))
    b.append(Brick("bridge_river", 20, "submarine", bed="water").coins(4, 8, 6))
    for brick in b:
        brick.deco = False
    return b


def clouds():
    b = []
    b.append(Brick("clouds_start", 24, "start", ground=False)
             .platform(0, 2, 24, IGNORE_SIDES=1).coins(6, 4, 8))
    b.append(Brick("clouds_puffs", 24, difficulty=0, ground=False)
             .platform(0, 2, 8).platform(11, 4, 6).platform(19, 3, 5).coins(11, 6, 6).obj("star", 21, 5))
    b.append(Brick("clouds_stairs", 24, difficulty=4, ground=False)
             .platform(0, 2, 6).platform(8, 5, 5).platform(15, 8, 4).platform(20, 4, 4)
             .obj("bumper", 3, 3, 2, 1).coins(8, 7, 5))
    b.append(Brick("clouds_end", 20, "end", ground=False)
             .platform(0, 2, 20).obj("quit", 12, 3, 2, 2).coins(3, 4, 5))
    for brick in b:
        brick.deco = False
    return b


def plane():
    b = []
    b.append(Brick("plane_start", 24, "start", ground=False).coins(6, 10, 10))
    b.append(Brick("plane_sky", 24, difficulty=0, ground=False)
             .coins(2, 8, 6, rise=1).coins(14, 13, 6).obj("daily_plane", 21, 9))
    b.append(Brick("plane_birds", 24, difficulty=4, ground=False)
             .obj("bird", 8, 10, 2, 1).obj("bird", 16, 6, 2, 1).obj("barrel", 12, 14, 1, 2).coins(4, 12, 5))
    b.append(Brick("plane_end", 16, "end", ground=False).coins(4, 9, 6))
    for brick in b:
        brick.deco = False
    return b


ENVIRONMENTS = {"beach": (beach, True), "forest": (forest, True), "bridge": (bridge, False),
                "clouds": (clouds, False), "plane": (plane, False)}


def main():
    for env, (make, with_deco) in ENVIRONMENTS.items():
        folder = os.path.join(OUT, env)
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            if old.endswith(".json") and old not in ("background.json",):
                os.remove(os.path.join(folder, old))
        entries = []
        for brick in make():
            filename = brick.name + ".json"
            entry = {"filename": filename, "name": brick.name, "difficulty": brick.difficulty,
                     "state": brick.state}
            if brick.includes:
                entry["includes"] = brick.includes
            if brick.excludes:
                entry["excludes"] = brick.excludes
            entries.append(entry)
            with open(os.path.join(folder, filename), "w", newline="\n") as f:
                json.dump(build_map(env, brick, with_deco), f, separators=(",", ":"))
                f.write("\n")
        with open(os.path.join(folder, "bricks.json"), "w", newline="\n") as f:
            json.dump({"bricks": entries}, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()

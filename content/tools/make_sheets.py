#!/usr/bin/env python3
"""Writes the sample sprite sheets (XML property lists plus their PNG
images) and the particle images under content/assets/. Only the sizes and
names matter to the headless build; the pictures are flat shapes so the files
stay small. Run it after changing a sheet below and commit its output.

Uses nothing but zlib and struct."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets")


# ---- PNG ------------------------------------------------------------------

def write_png(path, width, height, pixels):
    """pixels: bytearray of width * height * 4 (RGBA, rows top first)."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw.extend(pixels[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = bytearray(width * height * 4)

    def rect(self, x, y, w, h, rgba):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        row = bytes(rgba) * (x1 - x0)
        for yy in range(y0, y1):
            start = (yy * self.width + x0) * 4
            self.pixels[start:start + len(row)] = row

    def disc(self, cx, cy, r, rgba):
        for yy in range(max(0, cy - r), min(self.height, cy + r + 1)):
            for xx in range(max(0, cx - r), min(self.width, cx + r + 1)):
                if (xx - cx) ** 2 + (yy - cy) ** 2 <= r * r:
                    i = (yy * self.width + xx) * 4
                    self.pixels[i:i + 4] = bytes(rgba)

    def save(self, path):
        write_png(path, self.width, self.height, self.pixels)


def shade(rgb, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in rgb)


def draw_frame(canvas, x, y, w, h, rgb, index):
    """A filled box with a darker border and an index mark, so animation
    frames differ from each other."""
    if rgb is None:
        return  # transparent frame
    canvas.rect(x, y, w, h, shade(rgb, 0.6) + (255,))
    if w > 2 and h > 2:
        canvas.rect(x + 1, y + 1, w - 2, h - 2, rgb + (255,))
    mark = max(1, min(w, h) // 4)
    canvas.rect(x + 1 + (index * mark) % max(1, w - mark - 1), y + 1, mark, mark, shade(rgb, 1.4) + (255,))


# ---- Sheets -----------------------------------------------------------------

def pack(frames, max_width=512):
    """Shelf packing with one pixel of padding; returns positions and size."""
    x = y = shelf = 0
    placed = []
    width = 0
    for name, w, h, rgb in frames:
        if x + w > max_width and x > 0:
            x = 0
            y += shelf + 1
            shelf = 0
        placed.append((name, x, y, w, h, rgb))
        x += w + 1
        shelf = max(shelf, h)
        width = max(width, x - 1)
    return placed, width, y + shelf


def plist_text(placed, texture, width, height):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        '<dict>',
        '    <key>frames</key>',
        '    <dict>',
    ]
    for name, x, y, w, h, _ in placed:
        lines += [
            '        <key>%s</key>' % name,
            '        <dict>',
            '            <key>frame</key>',
            '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
            '            <key>offset</key>',
            '            <string>{0,0}</string>',
            '            <key>rotated</key>',
            '            <false/>',
            '            <key>sourceColorRect</key>',
            '            <string>{{0,0},{%d,%d}}</string>' % (w, h),
            '            <key>sourceSize</key>',
            '            <string>{%d,%d}</string>' % (w, h),
            '        </dict>',
        ]
    lines += [
        '    </dict>',
        '    <key>metadata</key>',
        '    <dict>',
        '        <key>format</key>',
        '        <integer>2</integer>',
        '        <key>size</key>',
        '        <string>{%d,%d}</string>' % (width, height),
        '        <key>textureFileName</key>',
        '        <string>%s</string>' % texture,
        '    </dict>',
        '</dict>',
        '</plist>',
        '',
    ]
    return "\n".join(lines)


def write_sheet(stem, frames, max_width=512, background=None, folder=OUT, scale=1):
    """scale multiplies every frame's pixels, for a high-definition copy of a
    sheet whose frames keep their size in points."""
    frames = [(name, w * scale, h * scale, rgb) for name, w, h, rgb in frames]
    placed, width, height = pack(frames, max_width * scale)
    canvas = Canvas(width, height)
    for i, (name, x, y, w, h, rgb) in enumerate(placed):
        if background:
            background(canvas, x, y, w, h)
        else:
            draw_frame(canvas, x, y, w, h, rgb, i)
    os.makedirs(folder, exist_ok=True)
    canvas.save(os.path.join(folder, stem + ".png"))
    with open(os.path.join(folder, stem + ".plist"), "w", newline="\n") as f:
        f.write(plist_text(placed, stem + ".png", width, height))


def numbered(prefix, count, w, h, rgb, first=1):
    return [("%s-%d.png" % (prefix, i), w, h, rgb) for i in range(first, first + count)]


# Tile sheets: frames "<tile set>-%05d.png" in the order of the set's cells.
TILE_COLOURS = {
    "beach": (232, 204, 128), "forest": (92, 150, 70), "bridge": (150, 100, 60),
    "clouds": (235, 240, 250), "plane": (150, 200, 240),
}
DECO_ENVIRONMENTS = ("beach", "forest")


def tile_sheet(env):
    rgb = TILE_COLOURS[env]
    frames = [("%s-%05d.png" % (env, i), 16, 16, shade(rgb, 0.7 + 0.04 * i)) for i in range(16)]
    if env in DECO_ENVIRONMENTS:
        frames += [("%sdeco-%05d.png" % (env, i), 32, 32, shade(rgb, 0.5 + 0.1 * i)) for i in range(4)]
    write_sheet("tiles_" + env, frames, max_width=16 * 4 + 3)


def objects_sheet():
    f = [("empty-00.png", 2, 2, None)]
    f += numbered("poof", 3, 16, 16, (220, 220, 220))
    f += [("crumble.png", 48, 16, (170, 130, 90)), ("block.png", 16, 16, (160, 110, 60))]
    f += numbered("block-hit", 2, 16, 16, (190, 130, 70))
    f += [("pikes.png", 32, 16, (120, 120, 130)), ("pikes_down.png", 48, 16, (110, 110, 120)),
          ("barrel.png", 16, 32, (170, 60, 40)), ("bumper.png", 32, 16, (230, 60, 140))]
    f += numbered("bumper-hit", 2, 32, 16, (250, 90, 160))
    f += numbered("hen", 2, 32, 32, (250, 250, 240)) + [("hen-fly.png", 32, 32, (240, 240, 200))]
    f += numbered("quit", 2, 32, 32, (90, 90, 200))
    f += numbered("hedgehog-walk", 2, 32, 16, (120, 80, 50)) + [("hedgehog-ball.png", 16, 16, (100, 70, 40))]
    f += numbered("bird-fly", 3, 32, 16, (60, 60, 60))
    f += numbered("coin", 4, 16, 16, (250, 210, 40))
    f += [("bone.png", 16, 16, (245, 245, 235)), ("sausage.png", 16, 16, (200, 80, 60)),
          ("star.png", 16, 16, (255, 230, 90)), ("musketeer.png", 16, 16, (60, 90, 200)),
          ("box.png", 32, 32, (200, 150, 80)), ("box-open.png", 32, 32, (220, 170, 100)),
          ("soap.png", 16, 16, (160, 220, 250)), ("magnet.png", 16, 16, (220, 40, 40)),
          ("x2.png", 16, 16, (250, 160, 30)), ("bonus_slot.png", 32, 32, (200, 200, 200))]
    f += [("daily-%s.png" % k, 24, 24, c) for k, c in
          (("standard", (250, 120, 30)), ("car", (40, 160, 220)), ("plane", (240, 240, 80)),
           ("submarine", (40, 200, 160)))]
    f += numbered("sparkle", 2, 24, 24, (255, 255, 200))
    f += [("friend-%s.png" % k, 32, 32, c) for k, c in
          (("sausage", (200, 80, 60)), ("star", (255, 230, 90)), ("bone", (245, 245, 235)),
           ("musketeer", (60, 90, 200)))]
    f += [("friend-frame.png", 40, 40, (255, 255, 255)), ("milestone.png", 80, 80, (180, 140, 90))]
    f += [("milestone-%d.png" % d, 48, 24, (255, 255, 255)) for d in (500, 1000, 2000, 5000)]
    f += [("stop.png", 32, 96, (220, 30, 30))]
    write_sheet("tiles_objects", f, max_width=256)


def truck_sheets():
    red, grey = (200, 40, 30), (90, 90, 90)
    sheets = [("truck", [("truck.png", 250, 200, red), ("truck-wheel.png", 40, 40, grey)], 300),
              ("truck_start", numbered("truck_start", 4, 250, 200, red), 510),
              ("truck_in", numbered("truck-in", 9, 250, 200, red), 760),
              ("truck_out", numbered("truck-out", 5, 250, 200, red), 760)]
    # The truck keeps its size in points in the high-definition tier.
    high = os.path.join(OUT, "data", "hd")
    for stem, frames, width in sheets:
        write_sheet(stem, frames, max_width=width)
        write_sheet(stem, frames, max_width=width, folder=high, scale=2)
    # The countdown pictures 3, 2, 1 and GO, in both tiers as well.
    countdown = [("start-3.png", 64, 64, (230, 60, 50)), ("start-2.png", 64, 64, (240, 160, 40)),
                 ("start-1.png", 64, 64, (240, 220, 60)), ("start-go.png", 128, 64, (40, 200, 60))]
    write_sheet("start", countdown)
    write_sheet("start", countdown, folder=high, scale=2)


def sky(stem, top, bottom, height=640, width=64):
    """A vertical gradient, as tall as the tallest window it fills."""
    canvas = Canvas(width, height)
    for y in range(height):
        t = y / (height - 1)
        rgb = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        canvas.rect(0, y, width, 1, rgb + (255,))
    canvas.save(os.path.join(OUT, stem + ".png"))
    placed = [(stem + ".png", 0, 0, width, height, None)]
    with open(os.path.join(OUT, stem + ".plist"), "w", newline="\n") as f:
        f.write(plist_text(placed, stem + ".png", width, height))


def background_sheets():
    sky("bg_beach_sky", (90, 170, 240), (200, 235, 255))
    write_sheet("bg_beach", [
        ("hill-1.png", 128, 64, (120, 180, 90)), ("hill-2.png", 96, 48, (100, 160, 80)),
        ("cloud-1.png", 64, 32, (250, 250, 255)), ("cloud-2.png", 48, 24, (240, 245, 255)),
        ("palm.png", 32, 64, (60, 140, 60)), ("bush.png", 32, 16, (70, 150, 70)),
        ("rock.png", 16, 16, (140, 130, 120))], max_width=256)
    sky("bg_forest_sky", (70, 120, 170), (170, 210, 200))
    write_sheet("bg_forest", [
        ("mountain-1.png", 128, 64, (90, 110, 130)), ("mountain-2.png", 96, 56, (80, 100, 120)),
        ("fog-1.png", 64, 24, (220, 230, 230)), ("tree-1.png", 32, 80, (40, 100, 50)),
        ("tree-2.png", 24, 64, (50, 110, 60)), ("fern.png", 24, 16, (60, 130, 60))], max_width=256)


def particle_images():
    folder = os.path.join(OUT, "particles")
    os.makedirs(folder, exist_ok=True)
    for name, size in (("star", 16), ("debris", 8), ("spark", 8), ("smoke", 16), ("bubble", 16),
                       ("feather", 8), ("coin", 8)):
        canvas = Canvas(size, size)
        canvas.disc(size // 2, size // 2, size // 2 - 1, (255, 255, 255, 255))
        canvas.save(os.path.join(folder, name + ".png"))


def main():
    os.makedirs(OUT, exist_ok=True)
    for env in TILE_COLOURS:
        tile_sheet(env)
    objects_sheet()
    truck_sheets()
    background_sheets()
    particle_images()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the start-up scenes' sheets in both asset tiers:

- data/<tier>/vantelo.plist ("logo.png"), the boot scene's logo;
- data/<tier>/splash.plist ("splash-back.png" and the three title pictures),
  the loading scene's artwork.

The high-definition tier has every picture at twice the pixel size, so a
frame has the same size in points in both. Run it after changing a table
below and commit its output."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_hero import ASSETS, TIERS, write_tier_sheet  # noqa: E402

SHEETS = {
    "vantelo": [("logo.png", 160, 160, (230, 120, 30))],
    "splash": [("splash-back.png", 480, 320, (120, 190, 230)),
               ("splash-title-fr.png", 180, 80, (250, 210, 60)),
               ("splash-title-de.png", 180, 80, (250, 190, 60)),
               ("splash-title-en.png", 180, 80, (250, 230, 60))],
}


def main():
    for tier, factor in TIERS:
        for stem, frames in SHEETS.items():
            write_tier_sheet(os.path.join(ASSETS, tier), stem, frames, factor, max_width=512)


if __name__ == "__main__":
    main()

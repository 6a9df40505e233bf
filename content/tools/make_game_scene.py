#!/usr/bin/env python3
"""Writes the game scene's own sheet in both asset tiers:
data/<tier>/HUD_item_game.plist ("HUD-item-background.png" and the three item
icons), the banner shown when Bim picks up an item.

The high-definition tier has every picture at twice the pixel size, so a
frame has the same size in points in both. Run it after changing a table
below and commit its output."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_hero import ASSETS, TIERS, write_tier_sheet  # noqa: E402

SHEETS = {
    "HUD_item_game": [("HUD-item-background.png", 120, 60, (250, 240, 200)),
                      ("HUD-item-soap.png", 40, 40, (150, 210, 250)),
                      ("HUD-item-magnet.png", 40, 40, (220, 60, 60)),
                      ("HUD-item-x2.png", 40, 40, (250, 200, 40))],
}


def main():
    for tier, factor in TIERS:
        for stem, frames in SHEETS.items():
            write_tier_sheet(os.path.join(ASSETS, tier), stem, frames, factor, max_width=512)


if __name__ == "__main__":
    main()

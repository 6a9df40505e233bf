#!/usr/bin/env python3
"""Writes the game's placeholder sounds: a short silent WAV for every effect
and a file of each theme's name. The audio stand-in opens none of them; they
exist so every sound name resolves through the search paths.

Run from the repository root: python3 content/tools/make_sounds.py
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "data", "sounds")

THEMES = ["main-theme.mp3", "menu-theme.mp3", "uber-theme.mp3", "vehicles-theme.mp3"]

EFFECTS = [
    "Milestones_Ingame.wav", "Milestone_Endgame.wav", "button-click.wav", "collide-block.wav",
    "collide-coins.wav", "collide-woodbox.wav", "collide-bumper-sunflower.wav", "collide-bumper-sky.wav",
    "alert-truck-ennemy.wav", "alert-truck-very-near.wav", "bim-single-jump.wav", "bim-slide.wav",
    "car-jump.wav", "plane-flying.wav", "plane-gazing.wav", "end-bonus-state.wav", "end_Vehicle.wav",
    "hedgehog-ball.wav", "touch-block.wav", "bim-fall.wav", "exp-env.wav", "player-catched.wav",
    "abandon-player.wav", "player-dead.wav", "mission-success.wav", "level-up.wav", "submarine.wav",
    "mushroom-1-2.wav", "mushroom-3.wav", "sausage.wav", "x2.wav", "magnet.wav", "soap.wav",
    "truck-waiting.wav", "truck-near.wav", "reward-1000m.wav", "bim-catching.wav", "truck-go.wav",
    "bim-release.wav", "end-soap.wav", "coins-inc.wav", "truck-brake.wav", "start-submarine.wav",
    "HitPike.wav", "HitPikeBubble.wav", "SuperbimStart.wav", "SuperbimEnd.wav", "Timers.wav",
    "StarAppear.wav", "star-gained.wav", "MissionIngame.wav", "BeatFriend.wav", "BeatFriend2.wav",
    "LooseSausage.wav", "TimersEnd.wav",
]
EFFECTS += ["car-rolling-%d.wav" % i for i in range(1, 7)]
EFFECTS += ["hit-duck-%d.wav" % i for i in (1, 2)]
EFFECTS += ["duck-%d.wav" % i for i in (1, 2, 3)]
EFFECTS += ["bim-double-jump-%d.wav" % i for i in (1, 2, 3)]


def silent_wav(seconds=0.05, rate=22050):
    frames = int(seconds * rate)
    data = b"\x00\x00" * frames
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    return header + fmt + b"data" + struct.pack("<I", len(data)) + data


def main():
    music = os.path.join(ROOT, "music")
    fx = os.path.join(ROOT, "fx")
    os.makedirs(music, exist_ok=True)
    os.makedirs(fx, exist_ok=True)
    for name in THEMES:
        with open(os.path.join(music, name), "wb") as out:
            out.write(b"placeholder theme: " + name.encode("ascii") + b"\n")
    wav = silent_wav()
    for name in sorted(set(EFFECTS)):
        with open(os.path.join(fx, name), "wb") as out:
            out.write(wav)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks the full-screen pixelate run: the same frame of the arena without and with the pass.

    python3 tests/runs/check_fullscreen_pixelate.py PLAIN.png PIXELATED.png

With the pass every camera draws the world at 320 x 180, so on a 1280 x 720 screen the world is
made of 4 x 4 blocks on a grid from the top-left corner; the HUD, drawn over the cameras, keeps
its full resolution (its text is not blocky). Without the pass the world has finer detail.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402

WORLD = (0, 240, 1280, 520)       # the arena's floor, heroes and enemies (x0, y0, x1, y1)
HUD_TEXT = [(20, 150, 160, 185),  # the active hero's name under the portrait
            (1140, 25, 1270, 65)]  # the currency


def split_blocks(pixel, box):
    """How many 4 x 4 blocks of the box hold more than one colour, and how many there are."""
    x0, y0, x1, y1 = box
    mixed = total = 0
    for by in range(y0, y1, 4):
        for bx in range(x0, x1, 4):
            first = pixel(bx, by)
            total += 1
            if any(pixel(bx + dx, by + dy) != first for dy in range(4) for dx in range(4)):
                mixed += 1
    return mixed, total


def main(plain_path, pixelated_path):
    pw, ph, plain = read_png(plain_path)
    w, h, pixelated = read_png(pixelated_path)
    if (w, h) != (1280, 720) or (pw, ph) != (1280, 720):
        sys.exit(f"the screenshots are {pw}x{ph} and {w}x{h}, not 1280x720")
    plain_mixed, total = split_blocks(plain, WORLD)
    mixed, _ = split_blocks(pixelated, WORLD)
    if mixed > total // 200:
        sys.exit(f"with the pass {mixed} of the world's {total} 4x4 blocks hold more than one colour")
    if plain_mixed < 50:
        sys.exit(f"without the pass only {plain_mixed} world blocks show detail finer than 4x4: the check proves nothing")
    for box in HUD_TEXT:
        hud_mixed, hud_total = split_blocks(pixelated, box)
        if hud_mixed < hud_total // 10:
            sys.exit(f"the HUD text at {box} is blocky with the pass ({hud_mixed} of {hud_total} blocks mixed)")
    print(f"full-screen pixelate: world blocks mixed {mixed}/{total} (without the pass {plain_mixed}); HUD text sharp")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])

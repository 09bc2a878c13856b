#!/usr/bin/env python3
"""Checks the in-pipeline character pixelation run: the same frame of the arena without and with
the render feature EntityPixelationRendererFeature.

    python3 tests/runs/check_entity_pixelation.py PLAIN.png PIXELATED.png

With the feature the characters (the "Entity" sorting layer) are drawn in blocks of 6 x 6 screen
pixels (the default at orthographic size 10) on a grid anchored on each character. So inside a hero
(every 6 x 6 block that holds no background at the best offset of the grid) each block is one
colour, while the plain frame's sprite pixels (2.25 screen pixels, every sprite at its own offset)
leave many such blocks split. What is not a character (the floor, the HUD's text) is the same pixel
for pixel.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402

HEROES = [(600, 400, 690, 488),    # the active hero, standing at the start
          (400, 400, 480, 488)]    # the sparring hero to its left
BACKGROUND = (2, 300)              # a pixel of the arena's backdrop, beside the heroes
FLOOR = (0, 495, 1280, 520)
HUD = [(20, 150, 160, 185),        # the active hero's name under the portrait
       (1140, 25, 1270, 65)]       # the currency
BLOCK = 6


def inner_blocks(pixel, box, background):
    """Over every offset of the grid: the best share of one-coloured blocks among the blocks of the
    box that hold no background, and how many such blocks there are at that offset."""
    x0, y0, x1, y1 = box
    best = (0.0, 0)
    for oy in range(BLOCK):
        for ox in range(BLOCK):
            inner = uniform = 0
            for by in range(y0 + oy, y1 - BLOCK + 1, BLOCK):
                for bx in range(x0 + ox, x1 - BLOCK + 1, BLOCK):
                    colours = {pixel(x, y) for y in range(by, by + BLOCK) for x in range(bx, bx + BLOCK)}
                    if background in colours:
                        continue
                    inner += 1
                    uniform += len(colours) == 1
            if inner and uniform / inner > best[0]:
                best = (uniform / inner, inner)
    return best


def differing(a, b, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if a(x, y) != b(x, y))


def main():
    plain_w, plain_h, plain = read_png(sys.argv[1])
    w, h, pixelated = read_png(sys.argv[2])
    if (w, h) != (1280, 720) or (plain_w, plain_h) != (1280, 720):
        sys.exit(f"entity pixelation: the screenshots are {plain_w}x{plain_h} and {w}x{h}, not 1280x720")
    background = plain(*BACKGROUND)
    for box in HEROES:
        share, inner = inner_blocks(pixelated, box, background)
        if inner < 20 or share < 0.97:
            sys.exit(f"entity pixelation: only {share:.0%} of {inner} blocks inside the hero at {box} are one colour")
        plain_share, _ = inner_blocks(plain, box, background)
        if plain_share > 0.8:
            sys.exit(f"entity pixelation: the plain frame's hero at {box} is already in blocks; the check shows nothing")
    floor = differing(plain, pixelated, FLOOR)
    if floor:
        sys.exit(f"entity pixelation: {floor} pixels of the floor changed; only the characters are pixelated")
    for box in HUD:
        n = differing(plain, pixelated, box)
        if n:
            sys.exit(f"entity pixelation: {n} pixels of the HUD at {box} changed; the HUD keeps its resolution")
    print("entity pixelation: the heroes are in 6 x 6 blocks, the floor and HUD untouched")


if __name__ == "__main__":
    main()

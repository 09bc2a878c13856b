#!/usr/bin/env python3
"""Checks the in-pipeline character pixelation run: the same frame of the arena without and with
the render feature EntityPixelationRendererFeature.

    python3 tests/runs/check_entity_pixelation.py PLAIN.png PIXELATED.png

With the feature the characters (the "Entity" sorting layer) are drawn in blocks of 6 x 6 screen
pixels (the default at orthographic size 10) on a grid anchored on each character. So inside a hero
(every 6 x 6 block that holds no background at the best offset of the grid) each block is one
colour, while the plain frame's sprite pixels (2.25 screen pixels, every sprite at its own offset)
leave many such blocks split. What is not a character (the floor, the HUD's text) is the same pixel
for pixel. The boxes and the HUD's text are the arena frame's (arena_frame.py), as in check_pixelation.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from arena_frame import HEROES, untouched  # noqa: E402
from pngread import read_png  # noqa: E402

BACKGROUND = (560, 410)            # the arena's backdrop between the two heroes, one flat colour there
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
    error = untouched(plain, pixelated)
    if error:
        sys.exit(f"entity pixelation: {error}")
    print("entity pixelation: the heroes are in 6 x 6 blocks, the floor and HUD untouched")


if __name__ == "__main__":
    main()

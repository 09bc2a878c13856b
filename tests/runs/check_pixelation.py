#!/usr/bin/env python3
"""Checks the character pixelation run: the same frame of the arena with the pause menu's switch
left off and turned on.

    python3 tests/runs/check_pixelation.py PLAIN.png PIXELATED.png SETTINGS.json

With the switch on, the characters are drawn through a 480 x 270 texture (the defaults at
orthographic size 10) shown over the 1280 x 720 screen, so inside a hero every colour edge, across
and down, falls on one grid of 720 / 270 screen pixels (at one offset: the grid is fixed in the
world). The plain frame's sprite pixels (2.25 screen pixels each, every sprite at its own offset)
fit no such grid. What is not a character (the floor, the HUD's text) is the same pixel for pixel
(the HUD where its text is drawn: the backdrop behind it drifts on real time).
The switch is stored.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from arena_frame import HEROES, untouched  # noqa: E402
from pngread import read_png  # noqa: E402

TEXEL = 720 / 270                  # screen pixels per texel


def grid_fit(pixel, box, other):
    """The largest share of the box's colour edges (across, then down) that lie within half a pixel
    of one grid of TEXEL pixels, over every offset of the grid. Only edges touching a pixel that
    differs between the two frames count: the arena's backdrop behind the heroes is drawn the same
    in both, and its own edges are no character's."""
    x0, y0, x1, y1 = box

    def changed(x, y):
        return pixel(x, y) != other(x, y)
    across = [x for y in range(y0, y1) for x in range(x0 + 1, x1)
              if pixel(x, y) != pixel(x - 1, y) and (changed(x, y) or changed(x - 1, y))]
    down = [y for y in range(y0 + 1, y1) for x in range(x0, x1)
            if pixel(x, y) != pixel(x, y - 1) and (changed(x, y) or changed(x, y - 1))]

    def best(edges):
        if not edges:
            return 0.0
        share = 0.0
        for step in range(int(TEXEL * 40)):
            phase = step / 40
            on = sum(1 for e in edges if abs((e - phase + TEXEL / 2) % TEXEL - TEXEL / 2) <= 0.5)
            share = max(share, on / len(edges))
        return share
    return best(across), best(down)


def main():
    plain_w, plain_h, plain = read_png(sys.argv[1])
    w, h, pixelated = read_png(sys.argv[2])
    if (w, h) != (1280, 720) or (plain_w, plain_h) != (1280, 720):
        sys.exit(f"pixelation: the screenshots are {plain_w}x{plain_h} and {w}x{h}, not 1280x720")
    stored = json.load(open(sys.argv[3], encoding="utf-8")).get("Settings.EntityPixelation")
    if stored != 1:
        sys.exit(f"pixelation: Settings.EntityPixelation is {stored!r} after the switch, not 1")
    for box in HEROES:
        across, down = grid_fit(pixelated, box, plain)
        if across < 0.97 or down < 0.97:
            sys.exit(f"pixelation: only {across:.0%} / {down:.0%} of the hero's edges at {box} lie on the texel grid")
        plain_across, plain_down = grid_fit(plain, box, pixelated)
        if plain_across > 0.8 and plain_down > 0.8:
            sys.exit(f"pixelation: the plain frame's hero at {box} already fits the texel grid; the check shows nothing")
    error = untouched(plain, pixelated)
    if error:
        sys.exit(f"pixelation: {error}")
    print("pixelation: the heroes' edges lie on the world texel grid, the floor and HUD untouched")


if __name__ == "__main__":
    main()

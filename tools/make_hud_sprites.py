#!/usr/bin/env python3
"""Draws the HUD's pixel-art sheet and writes it with its slice table.

    python3 tools/make_hud_sprites.py     # writes content/sprites/hud.png and hud.json

The sheet holds the portrait frame (a dark plate with a bevelled gold rim), the energy bar's
trough and its six fill styles (gold, teal, crimson, violet, sky, leaf; the style numbers the hero
kits ask for), a number badge for the switch keys and a plain panel for the battle summary.
Standard library only; running it again gives byte-identical files.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

RIM = rgba("d8a640")
RIM_LIGHT = rgba("ffe08a")
RIM_DARK = rgba("7a5418")
PLATE = rgba("1c1a2c", 230)
PLATE_LIGHT = rgba("2e2a46", 230)
TROUGH = rgba("141222", 235)
TROUGH_EDGE = rgba("4a4466")
BAR_STYLES = ["f0b030", "3fc4b6", "d23a4c", "9a5ae0", "5aa8f0", "6ad050"]


def shade(c, f):
    return tuple(min(255, int(v * f)) for v in c[:3]) + (c[3],)


def draw_portrait_frame(s, ox, oy, size):
    s.rect(ox, oy, size, size, PLATE)
    s.rect(ox + 2, oy + 2, size - 4, (size - 4) // 2, PLATE_LIGHT)
    s.outline(ox, oy, size, size, RIM_DARK)
    s.outline(ox + 1, oy + 1, size - 2, size - 2, RIM)
    for i in range(2, size - 2):  # light from the top left
        s.put(ox + i, oy + 1, RIM_LIGHT)
        s.put(ox + 1, oy + i, RIM_LIGHT)


def draw_trough(s, ox, oy, w, h):
    s.rect(ox, oy, w, h, TROUGH)
    s.outline(ox, oy, w, h, TROUGH_EDGE)


def draw_fill(s, ox, oy, w, h, colour):
    c = rgba(colour)
    s.rect(ox, oy, w, h, c)
    s.rect(ox, oy, w, 1, shade(c, 1.35))       # a highlight along the top
    s.rect(ox, oy + h - 1, w, 1, shade(c, 0.7))  # and a shadow along the bottom


def draw_badge(s, ox, oy, size):
    s.rect(ox + 1, oy + 1, size - 2, size - 2, PLATE)
    s.outline(ox, oy, size, size, RIM)


def build_hud():
    s = Sheet(128, 96)
    draw_portrait_frame(s, 0, 0, 48)
    s.slice("portrait_frame", 0, 0, 48, 48, (0.5, 0.5))
    draw_trough(s, 0, 52, 100, 8)
    s.slice("ebar_back", 0, 52, 100, 8, (0.0, 0.5))
    for i, colour in enumerate(BAR_STYLES):
        y = 62 + i * 5
        draw_fill(s, 0, y, 96, 4, colour)
        s.slice("ebar_%d" % i, 0, y, 96, 4, (0.0, 0.5))
    draw_badge(s, 52, 0, 12)
    s.slice("key_badge", 52, 0, 12, 12, (0.5, 0.5))
    s.rect(68, 0, 16, 16, PLATE)
    s.outline(68, 0, 16, 16, RIM_DARK)
    s.slice("panel", 68, 0, 16, 16, (0.5, 0.5))
    return s


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites")
    write_sheet(out_dir, "hud", build_hud())


if __name__ == "__main__":
    main()

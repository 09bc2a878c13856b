#!/usr/bin/env python3
"""Draws the engine demo's pixel-art sheet and writes it with its slice table.

    python3 tools/make_sprites.py            # writes content/sprites/demo.png and demo.json

Only the standard library is used (zlib + struct for the PNG), and every pixel comes from the
drawing code below, so running it again gives byte-identical files.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pixelsheet import Sheet, rgba as hex_rgba, write_sheet  # noqa: E402


def draw_ground(s, ox, oy):
    dirt, dark, grass, light = hex_rgba("7a4a26"), hex_rgba("5c361a"), hex_rgba("3f9b3a"), hex_rgba("6cc24a")
    s.rect(ox, oy, 16, 16, dirt)
    s.rect(ox, oy, 16, 4, grass)
    for x in range(0, 16, 3):  # grass blades hanging into the dirt
        s.put(ox + x, oy + 4, grass)
    for x in range(1, 16, 4):
        s.put(ox + x, oy, light)
    for (x, y) in [(3, 8), (10, 7), (6, 12), (13, 11), (1, 14), (9, 14)]:  # stones
        s.put(ox + x, oy + y, dark)
        s.put(ox + x + 1, oy + y, dark)


def draw_box(s, ox, oy):
    body, edge, plank = hex_rgba("f08a24"), hex_rgba("8a4410"), hex_rgba("c86a14")
    s.rect(ox, oy, 16, 16, body)
    s.outline(ox, oy, 16, 16, edge)
    s.outline(ox + 1, oy + 1, 14, 14, plank)
    for i in range(2, 14):  # the crate's cross brace
        s.put(ox + i, oy + i, edge)
        s.put(ox + 15 - i, oy + i, edge)


def draw_zone(s, ox, oy):
    s.rect(ox, oy, 16, 16, (60, 120, 255, 96))
    s.outline(ox, oy, 16, 16, (120, 170, 255, 160))


def draw_hero(s, ox, oy, frame):
    # One idle cycle: the tunic changes colour and the body bobs by a pixel, so each frame reads.
    tunics = ["d8343a", "e0b020", "2fa84f", "3a6ee0"]
    bob = [0, 1, 1, 0][frame]
    skin, hair, boots, eye = hex_rgba("f2c69b"), hex_rgba("3b2416"), hex_rgba("2a2a3a"), hex_rgba("101018")
    tunic = hex_rgba(tunics[frame])
    top = oy + 6 + bob  # the figure stands on the slice's bottom row
    s.rect(ox + 5, top, 6, 6, skin)             # head
    s.rect(ox + 5, top, 6, 2, hair)
    s.put(ox + 9, top + 3, eye)
    s.rect(ox + 4, top + 6, 8, 10 - bob, tunic)  # body
    s.rect(ox + 3, top + 7, 1, 6, skin)          # arms
    s.rect(ox + 12, top + 7, 1, 6, skin)
    s.rect(ox + 5, oy + 22, 2, 8, boots)         # legs reach the ground whatever the bob
    s.rect(ox + 9, oy + 22, 2, 8, boots)
    s.rect(ox + 4, oy + 30, 3, 2, boots)
    s.rect(ox + 9, oy + 30, 3, 2, boots)


def build_demo():
    s = Sheet(64, 48)
    draw_ground(s, 0, 0)
    s.slice("ground", 0, 0, 16, 16, (0.5, 0.5))
    draw_box(s, 16, 0)
    s.slice("box", 16, 0, 16, 16, (0.5, 0.5))
    draw_zone(s, 32, 0)
    s.slice("zone", 32, 0, 16, 16, (0.5, 0.5))
    s.rect(48, 0, 4, 4, (255, 255, 255, 255))
    s.slice("white", 48, 0, 4, 4, (0.5, 0.5))
    for f in range(4):
        draw_hero(s, f * 16, 16, f)
        s.slice("hero_idle_%d" % f, f * 16, 16, 16, 32, (0.5, 0.0))
    return s


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites")
    write_sheet(out_dir, "demo", build_demo())


if __name__ == "__main__":
    main()

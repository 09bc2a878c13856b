#!/usr/bin/env python3
"""Draws the training arena's boss, a rune-carved stone golem, and writes its sheet.

    python3 tools/make_boss_sprites.py     # writes content/sprites/golem.png and golem.json

The golem stands 5 units tall (80 px in a 96 x 96 cell), faces right and has idle (4), wind-up (2),
slam (2, with the dust of the blow), recovery (2) and hurt (2) frames. Slate-blue stone with amber
runes and eyes, so it reads apart from the grey walls and every hero. 16 pixels per unit, standard
library only; running it again gives byte-identical files.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

CELL = 96
FEET_X, FEET_Y = 40, 88  # the pivot: where the feet meet the ground, inside the cell

P = {"stone": rgba("5b6e80"), "dark": rgba("38424f"), "light": rgba("8fa3b5"), "rune": rgba("ffb347"),
     "eye": rgba("ffe27a"), "moss": rgba("4f8f4a"), "dust": rgba("c9b89a", 200), "dust_light": rgba("e8dcc4", 150),
     "hurt": rgba("d8e4ee")}


def block(s, x, y, w, h, fill, edge):
    s.rect(x, y, w, h, fill)
    s.outline(x, y, w, h, edge)


def draw_golem(s, ox, oy, pose, frame):
    hurt = pose == "hurt"
    stone = P["hurt"] if hurt else P["stone"]
    bob = {"idle": [0, 1, 2, 1], "windup": [-2, -3], "slam": [3, 2], "recover": [1, 0], "hurt": [2, 1]}[pose][frame]
    lean = {"windup": -2, "slam": 3, "hurt": -3}.get(pose, 0)
    fx, fy = ox + FEET_X, oy + FEET_Y
    # legs: two short pillars, planted
    block(s, fx - 14, fy - 20, 11, 20, stone, P["dark"])
    block(s, fx + 4, fy - 20, 11, 20, stone, P["dark"])
    s.rect(fx - 16, fy - 3, 15, 3, P["dark"])
    s.rect(fx + 2, fy - 3, 15, 3, P["dark"])
    # body: a broad boulder torso with a glowing rune
    top = fy - 62 + bob
    block(s, fx - 20 + lean, top + 14, 40, 30, stone, P["dark"])
    s.rect(fx - 18 + lean, top + 16, 36, 3, P["light"])
    s.rect(fx - 20 + lean, top + 14, 40, 2, P["moss"])
    for dx, dy in [(0, 0), (1, 1), (2, 2), (1, 3), (0, 4), (-1, 3), (-2, 2), (-1, 1)]:
        s.put(fx + lean + dx, top + 26 + dy, P["rune"])
    s.rect(fx - 1 + lean, top + 28, 2, 1, P["rune"])
    # head: a small block set forward, two amber eyes
    hx = fx - 6 + lean + (3 if pose == "slam" else 0)
    block(s, hx, top, 18, 15, stone, P["dark"])
    s.rect(hx + 10, top + 5, 3, 2, P["eye"])
    s.rect(hx + 4, top + 5, 3, 2, P["eye"])
    s.rect(hx + 2, top + 11, 12, 1, P["dark"])
    # arms and fists: hanging, raised overhead, or driven into the ground in front
    if pose == "windup":
        ay = top - 10 - frame * 4
        block(s, fx + 14 + lean, ay + 10, 9, 26, stone, P["dark"])         # arm raised beside the head
        block(s, fx + 11 + lean, ay - 2, 16, 13, stone, P["dark"])         # fist overhead
        s.rect(fx + 15 + lean, ay + 2, 8, 2, P["rune"])
    elif pose == "slam":
        for t in range(9):                                                 # arm driven down and forward
            s.line(fx + 14 + lean, top + 18 + t, fx + 34, fy - 20 + t, P["dark"] if t in (0, 8) else stone)
        block(s, fx + 30, fy - 14, 16, 14, stone, P["dark"])              # fist on the ground
        s.rect(fx + 34, fy - 10, 8, 2, P["rune"])
        spread = 10 + frame * 8
        for i in range(spread):
            s.put(fx + 48 + i, fy - 2 - (i * 3) // spread - (i % 3 == 0), P["dust"])
            s.put(fx + 30 - i // 2, fy - 1 - (i % 2), P["dust_light"])
        s.rect(fx + 50, fy - 6 - frame * 2, 3, 2, P["dust_light"])
        s.rect(fx + 58 - frame, fy - 9 - frame * 3, 2, 2, P["dust"])
    else:
        drop = 2 if pose == "recover" else 0
        block(s, fx + 18 + lean, top + 18 + drop, 9, 22, stone, P["dark"])  # arm hanging in front
        block(s, fx + 16 + lean, top + 38 + drop, 13, 12, stone, P["dark"])  # fist
        s.rect(fx + 19 + lean, top + 42 + drop, 7, 2, P["rune"])
    block(s, fx - 28 + lean, top + 18, 9, 22, stone, P["dark"])           # back arm
    block(s, fx - 30 + lean, top + 38, 12, 11, stone, P["dark"])
    if hurt:
        s.line(fx - 24, top - 4, fx - 18, top + 4, rgba("ffffff"))
        s.line(fx + 20, top - 2, fx + 15, top + 5, rgba("ffffff"))


def build_golem():
    s = Sheet(CELL * 6, CELL * 2)
    frames = [("idle", f) for f in range(4)] + [("windup", 0), ("windup", 1), ("slam", 0), ("slam", 1),
                                                ("recover", 0), ("recover", 1), ("hurt", 0), ("hurt", 1)]
    for i, (pose, f) in enumerate(frames):
        ox, oy = (i % 6) * CELL, (i // 6) * CELL
        draw_golem(s, ox, oy, pose, f)
        s.slice("golem_%s_%d" % (pose, f), ox, oy, CELL, CELL, (FEET_X / CELL, (CELL - FEET_Y) / CELL))
    return s


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites")
    write_sheet(out_dir, "golem", build_golem())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the training arena's pixel-art sheet and writes it with its slice table.

    python3 tools/make_combat_sprites.py     # writes content/sprites/training.png and training.json

The sheet holds a straw training dummy, a purple-armoured goblin and a blue swordsman, each with
its idle and hurt frames (the goblin and the swordsman also walk and attack), plus the arena's ground, a slash, the bar
pieces, a flash-white and a transparent blank. 16 pixels per unit, standard library only (zlib + struct for the PNG);
running it again gives byte-identical files.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pixelsheet import Sheet, draw_brick_pillar, rgba, write_sheet  # noqa: E402


# --- the straw dummy: a sack on a post with a red target, 2 units tall (32 px)
DUMMY = {"straw": rgba("e3c26a"), "straw_dark": rgba("b08d3c"), "rope": rgba("7a5a2a"),
         "post": rgba("6b4426"), "target": rgba("d23a2c"), "white": rgba("f4efe0")}


def draw_dummy(s, ox, oy, lean, squash):
    p = DUMMY
    s.rect(ox + 7, oy + 22, 2, 10, p["post"])              # post into the ground
    s.rect(ox + 4, oy + 30, 8, 2, p["post"])               # foot
    top = oy + 4 + squash
    s.rect(ox + 5 + lean, top, 6, 6, p["straw"])           # sack head
    s.outline(ox + 5 + lean, top, 6, 6, p["straw_dark"])
    s.put(ox + 7 + lean, top + 2, p["rope"])
    s.put(ox + 9 + lean, top + 2, p["rope"])
    s.rect(ox + 3 + lean, top + 6, 10, 12 - squash, p["straw"])  # body
    s.outline(ox + 3 + lean, top + 6, 10, 12 - squash, p["straw_dark"])
    s.rect(ox + 3 + lean, top + 8, 10, 1, p["rope"])       # rope bands
    s.rect(ox + 3 + lean, top + 15 - squash, 10, 1, p["rope"])
    s.disc(ox + 8 + lean, top + 12 - squash // 2, 2, p["target"])
    s.put(ox + 8 + lean, top + 12 - squash // 2, p["white"])
    s.rect(ox + 1 + lean, top + 9, 2, 2, p["straw"])       # arm stubs
    s.rect(ox + 13 + lean, top + 9, 2, 2, p["straw"])


# --- the goblin: green skin, purple armour, a squat 1.75 units (28 px in a 32 px cell)
GOBLIN = {"skin": rgba("6fb83c"), "skin_dark": rgba("3f7a22"), "armour": rgba("7b2fa8"),
          "armour_light": rgba("a65ad0"), "eye": rgba("ffe14a"), "boots": rgba("3a1f12"), "club": rgba("8a5a30")}


def draw_goblin(s, ox, oy, bob, hurt, club=None, step=0):
    """`club` replaces the raised club of the idle pose: (arm end, club tip) relative to the cell, for
    the swing; `step` moves the feet for the walk (-1, 0, 1)."""
    p = GOBLIN
    top = oy + 4 + bob
    skin = rgba("e8f0d0") if hurt else p["skin"]
    s.rect(ox + 4, top + 2, 8, 7, skin)                   # big head
    s.put(ox + 3, top + 3, skin)                          # ears
    s.put(ox + 12, top + 3, skin)
    s.put(ox + 2, top + 2, skin)
    s.put(ox + 13, top + 2, skin)
    s.put(ox + 9, top + 5, p["eye"])
    s.put(ox + 11, top + 5, p["eye"])
    s.rect(ox + 8, top + 7, 3, 1, p["skin_dark"])         # mouth
    s.rect(ox + 3, top + 9, 10, 14 - bob, p["armour"])    # armour
    s.rect(ox + 3, top + 9, 10, 2, p["armour_light"])
    s.rect(ox + 7, top + 12, 2, 5, p["armour_light"])
    if club is None:
        s.rect(ox + 13, top + 10, 2, 6, skin)             # arm with club
        s.rect(ox + 14, top + 4, 2, 7, p["club"])
    else:
        (hx, hy), (tx, ty) = club
        s.line(ox + 12, top + 11, ox + hx, oy + hy, skin, 2)
        s.line(ox + hx, oy + hy, ox + tx, oy + ty, p["club"], 2)
        s.rect(ox + tx - 1, oy + ty - 1, 3, 3, p["club"])  # the club's head
    s.rect(ox + 4 + step, oy + 26, 3, 6, p["boots"])
    s.rect(ox + 9 - step, oy + 26, 3, 6, p["boots"])
    if hurt:
        s.line(ox + 1, top, ox + 4, top + 3, rgba("ffffff"))


# --- the swordsman: blue tunic and cape, silver blade, 2.5 units (40 px in a 48 x 48 cell)
SWORD = {"skin": rgba("f0c8a0"), "hair": rgba("2b2b44"), "tunic": rgba("2f5fd0"), "tunic_light": rgba("5f8cf0"),
         "cape": rgba("1c3577"), "belt": rgba("c8a040"), "boots": rgba("23232f"), "blade": rgba("dfe8f2"),
         "blade_edge": rgba("8fa4b8"), "hilt": rgba("c8a040"), "eye": rgba("101018")}

# Hand position (relative to the cell) and blade tip for each pose; the body faces right.
SWORD_POSES = {
    "idle": [((30, 26), (38, 14)), ((30, 27), (38, 15)), ((30, 27), (38, 15)), ((30, 26), (38, 14))],
    "attack": [((20, 22), (8, 12)), ((24, 16), (22, 2)), ((30, 18), (44, 8)),
               ((32, 24), (47, 24)), ((31, 28), (45, 40)), ((29, 27), (37, 16))],
    "hurt": [((27, 28), (33, 38)), ((26, 29), (31, 40))],
}


# The goblin's swing, in a 24 px wide cell whose body sits 4 px in: the club drawn back over its
# head, raised high, brought down in front, and its follow-through.
GOBLIN_SWING = [((14, 12), (10, 4)), ((15, 9), (17, 1)), ((18, 16), (23, 20)), ((17, 20), (21, 28))]


def draw_goblin_swing(s, ox, oy, frame):
    (hx, hy), (tx, ty) = GOBLIN_SWING[frame]
    lean = [-1, 0, 1, 1][frame]
    draw_goblin(s, ox + 4 + lean, oy, 0, False, club=((hx - 4 - lean, hy), (tx - 4 - lean, ty)))


def draw_swordsman(s, ox, oy, pose, frame):
    p = SWORD
    bob = [0, 1, 1, 0][frame % 4] if pose in ("idle", "walk") else 0
    lean = {"attack": [-1, -1, 1, 2, 2, 0], "hurt": [-2, -3]}.get(pose, [0] * 4)[frame]
    top = oy + 8 + bob
    cx = ox + 20 + lean
    s.rect(cx - 5, top + 8, 3, 14, p["cape"])             # cape behind
    s.rect(cx - 3, top, 7, 7, p["skin"])                  # head
    s.rect(cx - 3, top, 7, 2, p["hair"])
    s.rect(cx - 3, top, 2, 5, p["hair"])
    s.put(cx + 2, top + 3, p["eye"])
    s.rect(cx - 4, top + 7, 9, 13 - bob, p["tunic"])      # tunic
    s.rect(cx - 4, top + 7, 9, 2, p["tunic_light"])
    s.rect(cx - 4, top + 15, 9, 1, p["belt"])
    stride = [-2, 0, 2, 0][frame] if pose == "walk" else 0  # legs stay planted but for the walk
    s.rect(ox + 16 + stride, oy + 29, 3, 11, p["boots"])
    s.rect(ox + 22 - stride, oy + 29, 3, 11, p["boots"])
    s.rect(ox + 15 + stride, oy + 38, 4, 2, p["boots"])
    s.rect(ox + 22 - stride, oy + 38, 5, 2, p["boots"])
    (hx, hy), (tx, ty) = SWORD_POSES["idle" if pose == "walk" else pose][frame]
    s.line(cx + 3, top + 9, ox + hx, oy + hy, p["skin"], 2)   # sword arm
    s.line(ox + hx, oy + hy, ox + tx, oy + ty, p["blade"], 2)
    s.line(ox + hx, oy + hy, ox + tx, oy + ty, p["blade_edge"])
    s.rect(ox + hx - 1, oy + hy - 1, 3, 3, p["hilt"])
    if pose == "hurt":
        s.line(cx - 8, top - 2, cx - 5, top + 2, rgba("ffffff"))


def draw_slash(s, ox, oy, frame):
    # A crescent of light in front of the blade, thinning as it fades.
    colours = [rgba("ffffff", 230), rgba("cfe6ff", 170), rgba("9cc8ff", 100)]
    c = colours[frame]
    for i in range(3 - frame):
        r = 13 - i
        for a in range(-60, 61, 4):
            x = ox + 8 + int(round(r * math.cos(math.radians(a))))
            y = oy + 16 - int(round(r * math.sin(math.radians(a))))
            s.put(x, y, c)
            s.put(x - 1, y, c)


def draw_ground(s, ox, oy):
    stone, dark, moss, light = rgba("6d6a78"), rgba("4a4855"), rgba("4f8f4a"), rgba("8e8a9c")
    s.rect(ox, oy, 16, 16, stone)
    s.rect(ox, oy, 16, 3, moss)
    for x in range(0, 16, 4):
        s.put(ox + x + 1, oy + 3, moss)
    s.rect(ox, oy + 9, 16, 1, dark)                      # brick courses
    s.rect(ox + 7, oy + 3, 1, 6, dark)
    s.rect(ox + 3, oy + 10, 1, 6, dark)
    s.rect(ox + 12, oy + 10, 1, 6, dark)
    s.put(ox + 2, oy + 5, light)
    s.put(ox + 10, oy + 12, light)


def draw_ground_strip(s, ox, oy):
    # Only horizontal features, so the strip stretches along the arena floor without smearing.
    stone, dark, moss, light = rgba("6d6a78"), rgba("4a4855"), rgba("4f8f4a"), rgba("8e8a9c")
    s.rect(ox, oy, 16, 16, stone)
    s.rect(ox, oy, 16, 3, moss)
    s.rect(ox, oy + 3, 16, 1, rgba("3f7a3a"))
    s.rect(ox, oy + 5, 16, 1, light)
    s.rect(ox, oy + 9, 16, 1, dark)
    s.rect(ox, oy + 13, 16, 1, dark)


def draw_wall(s, ox, oy):
    # A stone pillar six units tall.
    draw_brick_pillar(s, ox, oy, 96)


def build_training():
    s = Sheet(304, 240)
    # row 0 (y 0..47): swordsman idle 0-3 and hurt 0-1
    for f in range(4):
        draw_swordsman(s, f * 48, 0, "idle", f)
        s.slice("swordsman_idle_%d" % f, f * 48, 0, 48, 48, (20.0 / 48, 8.0 / 48))
    for f in range(2):
        draw_swordsman(s, 192 + f * 48, 0, "hurt", f)
        s.slice("swordsman_hurt_%d" % f, 192 + f * 48, 0, 48, 48, (20.0 / 48, 8.0 / 48))
    # row 1 (y 48..95): swordsman attack 0-5
    for f in range(6):
        draw_swordsman(s, f * 48, 48, "attack", f)
        s.slice("swordsman_attack_%d" % f, f * 48, 48, 48, 48, (20.0 / 48, 8.0 / 48))
    # row 2 (y 96..127): dummy idle 0-1, hurt 0-1; goblin idle 0-3, hurt 0-1 (16 x 32 cells)
    for f, (lean, squash) in enumerate([(0, 0), (0, 1)]):
        draw_dummy(s, f * 16, 96, lean, squash)
        s.slice("dummy_idle_%d" % f, f * 16, 96, 16, 32, (0.5, 0.0))
    for f, (lean, squash) in enumerate([(2, 1), (-1, 0)]):
        draw_dummy(s, 32 + f * 16, 96, lean, squash)
        s.slice("dummy_hurt_%d" % f, 32 + f * 16, 96, 16, 32, (0.5, 0.0))
    for f in range(4):
        draw_goblin(s, 64 + f * 16, 96, [0, 1, 1, 0][f], False)
        s.slice("goblin_idle_%d" % f, 64 + f * 16, 96, 16, 32, (0.5, 0.0))
    for f in range(2):
        draw_goblin(s, 128 + f * 16, 96, f, True)
        s.slice("goblin_hurt_%d" % f, 128 + f * 16, 96, 16, 32, (0.5, 0.0))
    # the slash (3 fading frames, 32 x 32) and the arena pieces
    for f in range(3):
        draw_slash(s, 160 + f * 32, 96, f)
        s.slice("slash_%d" % f, 160 + f * 32, 96, 32, 32, (0.25, 0.5))
    draw_ground(s, 0, 128)
    s.slice("ground", 0, 128, 16, 16, (0.5, 0.5))
    draw_ground_strip(s, 48, 128)
    s.slice("ground_strip", 48, 128, 16, 16, (0.5, 0.5))
    draw_wall(s, 288, 0)
    s.slice("wall", 288, 0, 16, 96, (0.5, 0.5))
    s.rect(16, 128, 16, 2, rgba("1a1a22"))
    s.slice("bar_back", 16, 128, 16, 2, (0.0, 0.5))
    s.rect(16, 132, 16, 2, rgba("ffffff"))
    s.slice("bar_fill", 16, 132, 16, 2, (0.0, 0.5))
    s.rect(32, 128, 4, 4, rgba("ffffff"))
    s.slice("white", 32, 128, 4, 4, (0.5, 0.5))
    s.slice("blank", 40, 128, 4, 4, (0.5, 0.5))  # transparent: the slash clip's empty frames
    # row 4 (y 160..207): swordsman walk 0-3; goblin walk 0-3 (16 x 32 cells)
    for f in range(4):
        draw_swordsman(s, f * 48, 160, "walk", f)
        s.slice("swordsman_walk_%d" % f, f * 48, 160, 48, 48, (20.0 / 48, 8.0 / 48))
    for f in range(4):
        draw_goblin(s, 192 + f * 16, 160, [0, 1, 0, 1][f], False, step=[-1, 0, 1, 0][f])
        s.slice("goblin_walk_%d" % f, 192 + f * 16, 160, 16, 32, (0.5, 0.0))
    # row 5 (y 208..239): goblin attack 0-3 (24 x 32 cells, the body 4 px in so the club has room)
    for f in range(4):
        draw_goblin_swing(s, f * 24, 208, f)
        s.slice("goblin_attack_%d" % f, f * 24, 208, 24, 32, (12.0 / 24, 0.0))
    return s


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites")
    write_sheet(out_dir, "training", build_training())


if __name__ == "__main__":
    main()

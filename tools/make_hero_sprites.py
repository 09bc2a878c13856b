#!/usr/bin/env python3
"""Draws the training hero's pixel-art sheet and the touch controls, with their slice tables.

    python3 tools/make_hero_sprites.py     # writes content/sprites/traininghero.png/.json and touch.png/.json

The training hero is a crimson-haired fighter in a teal coat with a golden glaive, 2.5 units tall
(40 px in a 48 x 48 cell, feet at the cell's pivot), with its own frames for idle, walk, jump, fall,
dash, attack, parry and hurt. The touch sheet holds the round action buttons (attack, skill, ultimate,
dash, jump) and the move stick's ring and knob. 16 pixels per unit; standard library only; running it
again gives byte-identical files.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

CELL = 48
PIVOT = (20.0 / CELL, 8.0 / CELL)  # feet at x 20, y 40 of the cell

HERO = {"skin": rgba("f2c9a6"), "hair": rgba("c8283c"), "hair_dark": rgba("8a1626"),
        "coat": rgba("1f8a86"), "coat_light": rgba("3fc4b6"), "coat_dark": rgba("135a58"),
        "sash": rgba("f0a030"), "boots": rgba("3a2430"), "eye": rgba("1a1020"),
        "shaft": rgba("7a4a22"), "blade": rgba("ffe27a"), "blade_edge": rgba("c99a2a"),
        "spark": rgba("fff6c8"), "streak": rgba("3fc4b6", 140), "arc": rgba("ffeaa0", 200),
        "arc_fade": rgba("ffd060", 110), "hurt": rgba("ffffff")}


def draw_legs(s, ox, oy, front, back, lift_front=0, lift_back=0):
    """Two legs from the hip at y 29 down to the feet; `front`/`back` move each foot in x from under
    the hip, `lift` raises it."""
    p = HERO
    for hip, dx, lift in ((17, back, lift_back), (21, front, lift_front)):
        foot_x, foot_y = ox + hip + dx, oy + 38 - lift
        for w in range(3):
            s.line(ox + hip + w - 1, oy + 29, foot_x + w - 1, foot_y, p["boots"])
        s.rect(foot_x - 1, foot_y, 4, 2, p["boots"])


def draw_body(s, ox, oy, lean=0, bob=0, hurt=False):
    p = HERO
    top = oy + 7 + bob
    cx = ox + 20 + lean
    # coat tail behind, then the coat, the sash, the head and the hair
    s.rect(cx - 6, top + 10, 3, 12, p["coat_dark"])
    s.rect(cx - 4, top + 7, 9, 15 - bob, p["coat"])
    s.rect(cx - 4, top + 7, 9, 2, p["coat_light"])
    s.rect(cx + 2, top + 9, 2, 10, p["coat_light"])
    s.rect(cx - 4, top + 14, 9, 2, p["sash"])
    s.put(cx - 5, top + 16, p["sash"])
    s.put(cx - 6, top + 17, p["sash"])
    skin = p["hurt"] if hurt else p["skin"]
    s.rect(cx - 3, top, 7, 7, skin)
    s.rect(cx - 4, top - 1, 9, 3, p["hair"])
    s.rect(cx - 5, top, 3, 6, p["hair"])
    s.put(cx - 6, top + 2, p["hair_dark"])
    s.put(cx - 7, top + 3, p["hair_dark"])
    s.put(cx + 2, top + 3, p["eye"])
    return cx, top


def draw_glaive(s, hand, tip, ox, oy):
    """A golden blade from the hand to the tip, the shaft behind the hand."""
    p = HERO
    (hx, hy), (tx, ty) = hand, tip
    bx, by = hx - (tx - hx) // 3, hy - (ty - hy) // 3
    s.line(ox + bx, oy + by, ox + hx, oy + hy, p["shaft"], 1)
    s.line(ox + hx, oy + hy, ox + tx, oy + ty, p["blade"], 2)
    s.line(ox + hx, oy + hy, ox + tx, oy + ty, p["blade_edge"])
    s.rect(ox + hx - 1, oy + hy - 1, 2, 2, p["sash"])


def draw_arm(s, cx, top, hand, ox, oy):
    s.line(cx + 2, top + 9, ox + hand[0], oy + hand[1], HERO["coat_light"], 2)


def draw_arc(s, ox, oy, cx, cy, r, a0, a1, colour):
    for a in range(a0, a1 + 1, 3):
        x = ox + cx + int(round(r * math.cos(math.radians(a))))
        y = oy + cy - int(round(r * math.sin(math.radians(a))))
        s.put(x, y, colour)
        s.put(x, y + 1, colour)


# Hand and blade tip per frame, relative to the cell; the hero faces right.
POSES = {
    "idle": [((29, 25), (37, 13))] * 4,
    "walk": [((29, 25), (37, 13)), ((29, 26), (37, 14)), ((30, 25), (38, 13)),
             ((29, 25), (37, 13)), ((29, 26), (37, 14)), ((30, 25), (38, 13))],
    "jump": [((30, 18), (40, 8)), ((30, 17), (40, 6))],
    "fall": [((30, 24), (40, 20)), ((30, 25), (40, 22))],
    "dash": [((32, 24), (46, 24)), ((33, 24), (47, 23)), ((32, 25), (46, 25))],
    "attack": [((18, 20), (6, 10)), ((22, 14), (18, 1)), ((30, 16), (44, 6)),
               ((33, 24), (47, 25)), ((31, 29), (44, 40)), ((29, 26), (37, 14))],
    "parry": [((30, 22), (31, 6)), ((31, 22), (32, 5)), ((30, 23), (31, 7))],
    "hurt": [((26, 28), (33, 38)), ((25, 29), (31, 40))],
}

FRAMES = {"idle": 4, "walk": 6, "jump": 2, "fall": 2, "dash": 3, "attack": 6, "parry": 3, "hurt": 2}


def draw_hero(s, ox, oy, pose, f):
    p = HERO
    hand, tip = POSES[pose][f]
    lean, bob, hurt = 0, 0, False
    if pose == "idle":
        bob = [0, 1, 1, 0][f]
        draw_legs(s, ox, oy, 1, -1)
    elif pose == "walk":
        stride = [5, 3, 0, -4, -2, 2][f]
        draw_legs(s, ox, oy, stride, -stride, lift_front=2 if f in (2, 3) else 0,
                  lift_back=2 if f in (5, 0) else 0)
        bob = [0, 1, 0, 0, 1, 0][f]
    elif pose == "jump":
        draw_legs(s, ox, oy, 4, -2, lift_front=5 + f, lift_back=3 + f)
        bob = -1
    elif pose == "fall":
        draw_legs(s, ox, oy, 3 + f, -3, lift_front=1, lift_back=0)
    elif pose == "dash":
        lean = 3
        draw_legs(s, ox, oy, 6, -6, lift_back=2)
        for i, y in enumerate((oy + 14, oy + 20, oy + 26, oy + 32)):
            s.rect(ox + 1 + 2 * f, y + (i % 2), 10 - 2 * i + f, 1, p["streak"])
    elif pose == "attack":
        lean = [-2, -1, 1, 3, 3, 0][f]
        draw_legs(s, ox, oy, 2 + max(lean, 0), -3)
    elif pose == "parry":
        lean = -1
        draw_legs(s, ox, oy, 3, -3)
    elif pose == "hurt":
        lean, hurt = [-2, -3][f], True
        draw_legs(s, ox, oy, 1 - f, -3 - f)
    cx, top = draw_body(s, ox, oy, lean, bob, hurt)
    draw_arm(s, cx, top, hand, ox, oy)
    draw_glaive(s, hand, tip, ox, oy)
    if pose == "attack" and f in (2, 3, 4):
        # the crescent the blade leaves, brightest at the frame the blow lands
        colour = p["arc"] if f == 3 else p["arc_fade"]
        draw_arc(s, ox, oy, 26, 22, 19 - (f == 4), 40 - 30 * (f - 2), 80 - 30 * (f - 2), colour)
    if pose == "parry":
        for dx, dy in ((0, 0), (1, 1), (-1, 1), (1, -1), (-1, -1), (2, 0), (-2, 0), (0, 2), (0, -2)):
            if f == 1 or abs(dx) + abs(dy) <= 1:
                s.put(ox + 33 + dx, oy + 12 + dy, p["spark"])
    if pose == "hurt":
        s.line(cx - 9, top - 2, cx - 6, top + 2, p["hurt"])


def build_hero():
    order = ["idle", "walk", "jump", "fall", "dash", "attack", "parry", "hurt"]
    s = Sheet(CELL * 6, CELL * 5)
    x = y = 0
    for pose in order:
        for f in range(FRAMES[pose]):
            if x + CELL > s.width:
                x, y = 0, y + CELL
            draw_hero(s, x, y, pose, f)
            s.slice("%s_%d" % (pose, f), x, y, CELL, CELL, PIVOT)
            x += CELL
    return s


# --- touch controls: 32 x 32 round buttons with an icon, the stick ring (64 x 64) and knob (32 x 32)
UI = {"rim": rgba("f4efe0", 220), "face": rgba("232034", 150), "icon": rgba("f4efe0", 235),
      "accent": rgba("ffe27a", 235), "ring": rgba("f4efe0", 160), "knob": rgba("3fc4b6", 220),
      "knob_rim": rgba("f4efe0", 230)}


def ring(s, cx, cy, r, width, colour):
    for yy in range(cy - r - 1, cy + r + 2):
        for xx in range(cx - r - 1, cx + r + 2):
            d = math.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
            if r - width <= d <= r:
                s.put(xx, yy, colour)


def disc(s, cx, cy, r, colour):
    for yy in range(cy - r - 1, cy + r + 2):
        for xx in range(cx - r - 1, cx + r + 2):
            if math.hypot(xx + 0.5 - cx, yy + 0.5 - cy) <= r:
                s.put(xx, yy, colour)


def button_base(s, ox, oy):
    disc(s, ox + 16, oy + 16, 15, UI["face"])
    ring(s, ox + 16, oy + 16, 15, 2, UI["rim"])


def icon_attack(s, ox, oy):
    s.line(ox + 11, oy + 21, ox + 23, oy + 9, UI["icon"], 2)  # blade
    s.line(ox + 7, oy + 18, ox + 13, oy + 24, UI["accent"])   # guard across it
    s.line(ox + 8, oy + 18, ox + 14, oy + 24, UI["accent"])
    s.line(ox + 7, oy + 25, ox + 10, oy + 22, UI["accent"], 2)  # grip


def icon_skill(s, ox, oy):
    # an E over a small star
    s.rect(ox + 11, oy + 9, 2, 14, UI["icon"])
    for y in (9, 15, 21):
        s.rect(ox + 11, oy + y, 10, 2, UI["icon"])
    s.put(ox + 23, oy + 10, UI["accent"])


def icon_ult(s, ox, oy):
    # a burst of eight rays around a Q-ring
    ring(s, ox + 16, oy + 16, 6, 2, UI["icon"])
    s.line(ox + 18, oy + 18, ox + 22, oy + 22, UI["icon"], 2)
    for a in range(0, 360, 45):
        x = ox + 16 + int(round(11 * math.cos(math.radians(a))))
        y = oy + 16 - int(round(11 * math.sin(math.radians(a))))
        s.put(x, y, UI["accent"])


def icon_dash(s, ox, oy):
    for dx in (0, 7):
        s.line(ox + 8 + dx, oy + 9, ox + 14 + dx, oy + 16, UI["icon"], 2)
        s.line(ox + 14 + dx, oy + 16, ox + 8 + dx, oy + 22, UI["icon"], 2)


def icon_jump(s, ox, oy):
    s.rect(ox + 15, oy + 12, 2, 12, UI["icon"])
    s.line(ox + 9, oy + 16, ox + 15, oy + 9, UI["icon"], 2)
    s.line(ox + 16, oy + 9, ox + 22, oy + 16, UI["icon"], 2)


def build_touch():
    s = Sheet(160, 96)
    icons = [("button_attack", icon_attack), ("button_skill", icon_skill), ("button_ult", icon_ult),
             ("button_dash", icon_dash), ("button_jump", icon_jump)]
    for i, (name, draw) in enumerate(icons):
        ox = i * 32
        button_base(s, ox, 0)
        draw(s, ox, 0)
        s.slice(name, ox, 0, 32, 32, (0.5, 0.5))
    # the ring of the stick and its knob
    ring(s, 32, 64, 31, 3, UI["ring"])
    disc(s, 32, 64, 27, rgba("232034", 90))
    s.slice("stick_ring", 0, 32, 64, 64, (0.5, 0.5))
    disc(s, 80, 48, 15, UI["knob"])
    ring(s, 80, 48, 15, 2, UI["knob_rim"])
    s.slice("stick_knob", 64, 32, 32, 32, (0.5, 0.5))
    return s


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites")
    write_sheet(out_dir, "traininghero", build_hero())
    write_sheet(out_dir, "touch", build_touch())


if __name__ == "__main__":
    main()

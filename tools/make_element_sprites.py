#!/usr/bin/env python3
"""Draws the elemental stretch of the training arena and writes its sheet with the slice table.

    python3 tools/make_element_sprites.py     # writes content/sprites/elements.png and elements.json

The sheet holds three elemental slimes (water, fire, frost: a round drop, a flame-crested blob and
a faceted ice lump, each in its element's colours), a rock-armoured shieldbearer with a stone shield
and maul (amber and slate), the frost warden boss (a navy golem grown over with ice), each with its
idle, walk, attack and hurt frames; the overload and swirl blasts, the electro arc, a hit spark,
the two attack warnings, the bullet-time flash, the warden's frost glow, the boss bar pieces and the low
arena wall.
16 pixels per unit, standard library only; running it again gives byte-identical files.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pixelsheet import Sheet, draw_brick_pillar, rgba, write_sheet  # noqa: E402

WHITE = rgba("ffffff")
INK = rgba("101018")


def ellipse(s, cx, cy, rx, ry, colour):
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                s.put(x, y, colour)


def half_dome(s, cx, base, rx, ry, colour):
    """A blob resting on `base` (its lowest row), rx wide each way and ry tall."""
    base, ry = int(base), max(1, int(round(ry)))
    for y in range(base - ry, base + 1):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dy = (base - y + 0.5) / ry
            if ((x + 0.5 - cx) / rx) ** 2 + dy * dy <= 1:
                s.put(x, y, colour)


# ---------------------------------------------------------------- slimes (32 x 32 cells)

SLIMES = {
    "water": {"body": rgba("2f7fd8"), "light": rgba("7fc4ff"), "dark": rgba("1a4a8c"), "shine": rgba("e0f4ff"),
              "eye": rgba("0b1d38"), "accent": rgba("bfe6ff")},
    "fire": {"body": rgba("e8501c"), "light": rgba("ffa040"), "dark": rgba("8a2410"), "shine": rgba("fff0b0"),
             "eye": rgba("2a0a04"), "accent": rgba("ffe060")},
    "frost": {"body": rgba("9fe0ec"), "light": rgba("e4fcff"), "dark": rgba("3a7f9c"), "shine": rgba("ffffff"),
              "eye": rgba("16304a"), "accent": rgba("5fb8d8")},
}

# (width, height, lean) of the blob for each frame; lean shifts the top toward the foe (right).
SLIME_POSES = {
    "idle": [(11, 15, 0), (11.5, 14, 0), (12, 13, 0), (11.5, 14, 0)],
    "attack": [(13.5, 10, -1), (13, 11, -2), (9, 19, 2), (10, 17, 4), (12.5, 14, 3), (11.5, 14, 1)],
    "hurt": [(13, 11, -2), (12.5, 12, -1)],
}


def draw_slime(s, ox, oy, kind, pose, frame):
    p = SLIMES[kind]
    rx, ry, lean = SLIME_POSES[pose][frame]
    base = oy + 29
    ry = int(ry)
    cx = ox + 15 + lean * 0.5
    half_dome(s, cx, base, rx, ry, p["dark"])
    half_dome(s, cx, base - 1, rx - 1, ry - 1, p["body"])
    half_dome(s, cx - 2 + lean * 0.3, base - ry // 2, rx * 0.45, ry * 0.35, p["light"])
    s.rect(int(cx - rx * 0.5), base - ry + 3, 2, 2, p["shine"])
    top = base - ry
    if kind == "water":  # a droplet tip on the crown
        for i in range(4):
            s.rect(int(cx) + lean // 2 - (1 if i > 1 else 0), top - 3 + i, 1 + (2 if i > 1 else 0), 1, p["body"])
        s.put(int(cx) + lean // 2, top - 3, p["shine"])
    elif kind == "fire":  # three flame tongues that flicker frame by frame
        for k, (dx, h) in enumerate([(-4, 4), (0, 6), (4, 3)]):
            h2 = h + ((frame + k) % 3) - 1
            for i in range(h2):
                w = max(1, 3 - (i * 3) // max(h2, 1))
                s.rect(int(cx) + dx + lean // 2 - w // 2, top + 1 - i, w, 1, p["accent"] if i > h2 // 2 else p["light"])
    else:  # frost: two ice spikes on the back and a faceted edge
        for k, (dx, h) in enumerate([(-5, 5), (-1, 7)]):
            for i in range(h):
                s.rect(int(cx) + dx - (1 if i < h // 2 else 0), top + 2 - i, 2 if i < h // 2 else 1, 1,
                       p["shine"] if k else p["light"])
        for x in range(int(cx - rx) + 2, int(cx + rx) - 1, 4):
            s.put(x, base - 2, p["accent"])
    # face, looking right
    ey = base - max(3, ry // 2) - (1 if pose == "attack" and frame in (2, 3) else 0)
    ex = int(cx) + 2 + lean // 2
    if pose == "hurt":
        s.line(ex - 1, ey - 1, ex + 1, ey + 1, p["eye"])
        s.line(ex + 3, ey - 1, ex + 5, ey + 1, p["eye"])
        s.line(ox + 3, oy + 8, ox + 6, oy + 11, WHITE)
    else:
        s.rect(ex, ey, 2, 2, p["eye"])
        s.rect(ex + 4, ey, 2, 2, p["eye"])
        s.put(ex, ey, p["shine"])
        s.put(ex + 4, ey, p["shine"])
    if pose == "attack" and frame in (3, 4):  # the splash of its element in front
        for i in range(5):
            a = math.radians(-40 + i * 20)
            r = 4 + frame
            s.put(int(cx + rx + r * math.cos(a)), int(ey - r * math.sin(a)), p["accent"])
            s.put(int(cx + rx + 1 + r * math.cos(a)), int(ey - r * math.sin(a)), p["light"])


# ---------------------------------------------------------------- the shieldbearer (48 x 48 cells)

ROCK = {"skin": rgba("9a9286"), "skin_dark": rgba("6a645a"), "armour": rgba("c8902c"), "armour_light": rgba("f0c060"),
        "armour_dark": rgba("7a5418"), "shield": rgba("6f6a74"), "shield_rim": rgba("c8902c"),
        "rune": rgba("ffaf17"), "maul": rgba("5a5a62"), "haft": rgba("6b4426"), "boots": rgba("3a2a1a"),
        "eye": rgba("ffcf40")}

# maul head position relative to the cell for each pose frame (the bearer faces right)
ROCK_MAUL = {
    "idle": [(34, 22), (34, 23), (34, 23), (34, 22)],
    "walk": [(34, 22), (35, 23), (34, 22), (33, 23)],
    "attack": [(30, 10), (24, 4), (28, 2), (40, 18), (42, 28), (36, 24)],
    "hurt": [(30, 26), (29, 27)],
}


def draw_shieldbearer(s, ox, oy, pose, frame):
    p = ROCK
    bob = {"idle": [0, 1, 1, 0], "walk": [0, 1, 0, 1]}.get(pose, [0] * 6)[frame]
    lean = {"attack": [-1, -2, -2, 2, 3, 1], "hurt": [-2, -3]}.get(pose, [0] * 4)[frame]
    top = oy + 10 + bob
    cx = ox + 22 + lean
    # legs (walk swings them)
    step = [(0, 0), (-2, 2), (0, 0), (2, -2)][frame] if pose == "walk" else (0, 0)
    s.rect(cx - 6 + step[0], oy + 36, 4, 10, p["boots"])
    s.rect(cx + 2 + step[1], oy + 36, 4, 10, p["boots"])
    # a broad stone-skinned body in amber plates
    s.rect(cx - 8, top + 8, 16, 18, p["armour_dark"])
    s.rect(cx - 7, top + 9, 14, 16, p["armour"])
    s.rect(cx - 7, top + 9, 14, 3, p["armour_light"])
    s.rect(cx - 1, top + 13, 2, 10, p["armour_light"])
    s.rect(cx - 8, top + 24, 16, 2, p["armour_dark"])
    # head with a slate helm
    s.rect(cx - 4, top, 9, 8, p["skin"])
    s.rect(cx - 5, top - 2, 11, 4, p["maul"])
    s.rect(cx - 5, top + 1, 2, 5, p["maul"])
    s.rect(cx + 2, top + 3, 2, 2, p["eye"])
    s.rect(cx - 3, top + 6, 7, 1, p["skin_dark"])
    # the maul, held behind the shield arm
    mx, my = ROCK_MAUL[pose][frame]
    hand = (cx + 7, top + 14)
    thick_segment(s, hand[0], hand[1], ox + mx, oy + my, 1, p["haft"])
    s.rect(ox + mx - 3, oy + my - 3, 7, 6, p["maul"])
    s.rect(ox + mx - 3, oy + my - 3, 7, 1, p["skin"])
    s.put(ox + mx, oy + my, p["rune"])
    # the big shield in front (the near arm)
    sx = cx + 4 + (2 if pose == "attack" and frame >= 3 else 0)
    s.rect(sx, top + 7, 8, 22, p["shield_rim"])
    s.rect(sx + 1, top + 8, 6, 20, p["shield"])
    s.rect(sx + 3, top + 12, 2, 10, p["rune"])
    s.rect(sx + 2, top + 16, 4, 2, p["rune"])
    if pose == "hurt":
        s.line(cx - 12, top - 2, cx - 8, top + 2, WHITE)
        s.line(cx - 12, top + 4, cx - 9, top + 6, WHITE)


# ---------------------------------------------------------------- the frost warden (96 x 96 cells)

WARDEN = {"stone": rgba("2c3e6a"), "stone_light": rgba("4a6aa8"), "stone_dark": rgba("18223e"),
          "ice": rgba("9ff0ff"), "ice_light": rgba("e8ffff"), "ice_dark": rgba("4fb0d0"), "core": rgba("7ff8ff"),
          "eye": rgba("c8ffff")}

# fist position relative to the cell (the warden faces right)
WARDEN_FIST = {
    "idle": [(68, 56), (68, 57), (68, 57), (68, 56)],
    "walk": [(68, 56), (70, 57), (68, 56), (66, 57)],
    "attack": [(60, 34), (54, 14), (58, 10), (80, 50), (86, 78), (74, 66)],
    "hurt": [(62, 60), (60, 62)],
}


def thick_segment(s, x0, y0, x1, y1, r, colour):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        s.disc(int(round(x0 + (x1 - x0) * i / n)), int(round(y0 + (y1 - y0) * i / n)), r, colour)


def crystal(s, x, y, h, w, colour, tip):
    for i in range(h):
        ww = max(1, w - (i * w) // h)
        s.rect(x - ww // 2, y - i, ww, 1, colour if i < h - 2 else tip)


def draw_warden(s, ox, oy, pose, frame):
    p = WARDEN
    bob = {"idle": [0, 1, 1, 0], "walk": [0, 2, 0, 2]}.get(pose, [0] * 6)[frame]
    lean = {"attack": [-2, -4, -4, 4, 6, 2], "hurt": [-4, -6]}.get(pose, [0] * 4)[frame]
    top = oy + 14 + bob
    cx = ox + 44 + lean
    # legs: two pillars
    step = [(0, 0), (-3, 3), (0, 0), (3, -3)][frame] if pose == "walk" else (0, 0)
    for lx, d in ((cx - 14, step[0]), (cx + 4, step[1])):
        s.rect(lx + d, oy + 72, 11, 22, p["stone_dark"])
        s.rect(lx + d + 1, oy + 72, 9, 20, p["stone"])
        s.rect(lx + d - 1, oy + 90, 13, 4, p["stone_dark"])
    # the trunk, a great slab with a glowing core
    s.rect(cx - 20, top + 16, 40, 44, p["stone_dark"])
    s.rect(cx - 18, top + 18, 36, 40, p["stone"])
    s.rect(cx - 18, top + 18, 36, 5, p["stone_light"])
    for yy in range(top + 28, top + 56, 9):
        s.rect(cx - 18, yy, 36, 1, p["stone_dark"])
    glow = p["ice_light"] if frame % 2 else p["core"]
    s.disc(cx + 2, top + 36, 5, p["ice_dark"])
    s.disc(cx + 2, top + 36, 3, glow)
    # head and ice crown
    s.rect(cx - 9, top, 20, 16, p["stone_dark"])
    s.rect(cx - 8, top + 1, 18, 14, p["stone"])
    s.rect(cx + 3, top + 6, 4, 3, p["eye"])
    s.rect(cx - 3, top + 6, 3, 3, p["eye"])
    for k, (dx, h) in enumerate([(-6, 8), (0, 12), (6, 9)]):
        crystal(s, cx + dx, top, h, 5, p["ice"], p["ice_light"])
    # shoulder crystals
    crystal(s, cx - 20, top + 18, 10, 7, p["ice_dark"], p["ice"])
    crystal(s, cx + 19, top + 18, 12, 7, p["ice"], p["ice_light"])
    # back arm hangs, the striking arm reaches the fist
    s.rect(cx - 27, top + 22, 8, 28, p["stone_dark"])
    s.rect(cx - 26, top + 23, 6, 26, p["stone"])
    fx, fy = WARDEN_FIST[pose][frame]
    thick_segment(s, cx + 18, top + 24, ox + fx, oy + fy, 4, p["stone_dark"])
    thick_segment(s, cx + 18, top + 24, ox + fx, oy + fy, 2, p["stone_light"])
    s.rect(ox + fx - 6, oy + fy - 5, 13, 11, p["ice_dark"])
    s.rect(ox + fx - 5, oy + fy - 4, 11, 9, p["ice"])
    s.rect(ox + fx - 4, oy + fy - 4, 4, 2, p["ice_light"])
    if pose == "attack" and frame == 4:  # frost bursting from the slam
        for i in range(9):
            a = math.radians(i * 22.5)
            crystal(s, ox + fx + int(10 * math.cos(a)), oy + fy + 6 - int(3 * math.sin(a)), 6, 3, p["ice"],
                    p["ice_light"])
    if pose == "hurt":
        s.line(cx - 30, top, cx - 24, top + 6, WHITE)
        s.line(cx - 32, top + 10, cx - 27, top + 13, WHITE)


# ---------------------------------------------------------------- effects

def draw_burst(s, ox, oy, size, frame, frames, core, rim):
    """A ring that grows and thins: the overload blast."""
    c = size // 2
    r = 4 + (c - 6) * frame // max(frames - 1, 1)
    last = frame == frames - 1
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if last:
                if r - 2 <= d <= r:
                    s.put(ox + x, oy + y, rim)
            elif d <= r - 3:
                s.put(ox + x, oy + y, core)
            elif d <= r:
                s.put(ox + x, oy + y, rim)
    for i in range(8):
        a = math.radians(i * 45 + frame * 10)
        for k in range(3):
            s.put(ox + c + int((r + 1 + k) * math.cos(a)), oy + c + int((r + 1 + k) * math.sin(a)), core)


def draw_swirl(s, ox, oy, size, frame):
    """A pale whirl (it takes the colour of the aura it spreads)."""
    c = size / 2
    colour, faint = rgba("ffffff", 230), rgba("ffffff", 120)
    for arm in range(3):
        for t in range(40):
            a = arm * 2.094 + t * 0.16 + frame * 0.6
            r = 2 + t * (c - 3) / 40
            s.put(ox + int(c + r * math.cos(a)), oy + int(c + r * math.sin(a)), colour if t % 3 else faint)
            s.put(ox + int(c + r * math.cos(a)) + 1, oy + int(c + r * math.sin(a)), faint)


def draw_arc(s, ox, oy, frame):
    """Four units of violet lightning, 64 x 8, from its left end (the electro-charged body) to the
    right; the link stretches it to reach its target."""
    core, glow = rgba("f0e4ff"), rgba("9a66ff")
    pts = [(0, 4)] + [(4 * i, 1 + ((i * 5 + frame * 3) % 6)) for i in range(1, 16)] + [(63, 4)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        s.line(ox + x0, oy + y0, ox + x1, oy + y1, glow, 2)
        s.line(ox + x0, oy + y0, ox + x1, oy + y1, core)


def draw_spark(s, ox, oy, frame):
    colour = [rgba("ffffff"), rgba("fff0c0", 220), rgba("ffd080", 140)][frame]
    c = 8
    r = 2 + frame * 2
    for i in range(8):
        a = math.radians(i * 45 + 22 * (frame % 2))
        s.line(ox + c + int(r * 0.4 * math.cos(a)), oy + c + int(r * 0.4 * math.sin(a)),
               ox + c + int(r * math.cos(a)), oy + c + int(r * math.sin(a)), colour)


def draw_warning(s, ox, oy, body, rim):
    """A '!' badge that floats over an enemy about to strike."""
    s.disc(ox + 8, oy + 8, 7, rim)
    s.disc(ox + 8, oy + 8, 6, body)
    s.rect(ox + 7, oy + 3, 3, 7, WHITE)
    s.rect(ox + 7, oy + 11, 3, 2, WHITE)


def draw_flash(s, ox, oy, size, frame):
    """The bullet-time flash: thin rays from the dodger."""
    c = size // 2
    colour = [rgba("e8f6ff", 200), rgba("b8dcff", 140), rgba("88b8ff", 80)][frame]
    for i in range(12):
        a = math.radians(i * 30 + frame * 7)
        s.line(ox + c + int((6 + frame * 4) * math.cos(a)), oy + c + int((6 + frame * 4) * math.sin(a)),
               ox + c + int((14 + frame * 5) * math.cos(a)), oy + c + int((14 + frame * 5) * math.sin(a)), colour)


def draw_glow(s, ox, oy, frame):
    """A soft round glow, 16 x 16, that breathes over three frames (the warden's frost fist)."""
    r = [5.5, 6.5, 7.5][frame]
    for y in range(16):
        for x in range(16):
            d = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
            if d <= r:
                a = int(255 * (1 - d / r) ** 1.5)
                if a > 8:
                    s.put(ox + x, oy + y, (220, 252, 255, a))


# ---------------------------------------------------------------- the sheet

def build():
    s = Sheet(768, 448)
    foot = (0.5, 3.0 / 32)  # slimes rest on row 29 of their 32 px cell
    y = 0
    for kind in ("water", "fire", "frost"):
        x = 0
        for pose, n in (("idle", 4), ("attack", 6), ("hurt", 2)):
            for f in range(n):
                draw_slime(s, x, y, kind, pose, f)
                s.slice("%s_slime_%s_%d" % (kind, pose, f), x, y, 32, 32, foot)
                x += 32
        y += 32
    # shieldbearer: one row of 48 px cells (y 96..143)
    x, y = 0, 96
    for pose, n in (("idle", 4), ("walk", 4), ("attack", 6), ("hurt", 2)):
        for f in range(n):

            draw_shieldbearer(s, x, y, pose, f)
            s.slice("shieldbearer_%s_%d" % (pose, f), x, y, 48, 48, (22.0 / 48, 2.0 / 48))
            x += 48
    # the warden: 96 px cells, eight to a row at y 192 and 288
    x, y = 0, 192
    for pose, n in (("idle", 4), ("walk", 4), ("attack", 6), ("hurt", 2)):
        for f in range(n):
            if x + 96 > 768:
                x, y = 0, y + 96
            draw_warden(s, x, y, pose, f)
            s.slice("warden_%s_%d" % (pose, f), x, y, 96, 96, (44.0 / 96, 2.0 / 96))
            x += 96
    # effects along the bottom (y 384..447)
    for f in range(4):
        draw_burst(s, f * 48, 384, 48, f, 4, rgba("ffe0a0"), rgba("ff6600"))
        s.slice("overload_%d" % f, f * 48, 384, 48, 48, (0.5, 0.5))
        draw_swirl(s, 192 + f * 48, 384, 48, f)
        s.slice("swirl_%d" % f, 192 + f * 48, 384, 48, 48, (0.5, 0.5))
    for f in range(3):
        draw_arc(s, 384, 384 + f * 8, f)
        s.slice("arc_%d" % f, 384, 384 + f * 8, 64, 8, (0.0, 0.5))
        draw_spark(s, 448 + f * 16, 384, f)
        s.slice("spark_%d" % f, 448 + f * 16, 384, 16, 16, (0.5, 0.5))
    draw_warning(s, 448, 400, rgba("e8a820"), rgba("7a5010"))
    s.slice("warning_parry", 448, 400, 16, 16, (0.5, 0.5))
    draw_warning(s, 464, 400, rgba("d82828"), rgba("6a1010"))
    s.slice("warning_danger", 464, 400, 16, 16, (0.5, 0.5))
    for f in range(3):
        draw_flash(s, 496 + f * 48, 384, 48, f)
        s.slice("flash_%d" % f, 496 + f * 48, 384, 48, 48, (0.5, 0.5))
    for f in range(3):
        draw_glow(s, 640 + f * 16, 384, f)
        s.slice("frost_glow_%d" % f, 640 + f * 16, 384, 16, 16, (0.5, 0.5))
    draw_brick_pillar(s, 704, 384, 56)
    s.slice("wall_low", 704, 384, 16, 56, (0.5, 0.5))
    s.rect(384, 424, 16, 4, rgba("101420"))
    s.slice("bossbar_back", 384, 424, 16, 4, (0.0, 0.5))
    s.rect(384, 432, 16, 4, WHITE)
    s.slice("bossbar_fill", 384, 432, 16, 4, (0.0, 0.5))
    return s


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites")
    write_sheet(out_dir, "elements", build())


if __name__ == "__main__":
    main()

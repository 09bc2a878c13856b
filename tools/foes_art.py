"""The art of the game's own small enemies (content/sprites/foes.png), drawn for tools/make_foes_content.py:

- the Gloamcaster: a tall hooded caster in layered indigo robes with a bone mask and a crooked
  staff carrying a floating crystal (idle, walk, shot, summon, hurt, weak, death) and its shield
  bubble (drawn in channels the shield shader reads: red the rim, green the brightness);
- the Tamsik: a squat amber-shelled beetle with a glowing crystal cannon on its back (idle, walk,
  shoot, hurt, death);
- the Grubkin: a low, pale, segmented grub with a dark face, orange eyes and two mandibles (idle,
  walk, run, bite, claw, hurt, death);
- their projectiles (the caster's bolt, the Tamsik's energy ball, each with its burst), the summon
  glyph, the creature shadow of the tower, and the tower's gate bars and floor banner.

Every figure faces right and stands with its feet on the bottom row of its cell but two.
Standard library only; byte-identical output on every run.
"""
import math

from pixelsheet import Sheet, rgba

INK = rgba("0d0a14")
WHITE = rgba("ffffff")


def lerp(a, b, t):
    return a + (b - a) * t


def shade(c, k):
    """The colour `c` darkened (k < 1) or lightened (k > 1), alpha kept."""
    if k <= 1:
        return (int(c[0] * k), int(c[1] * k), int(c[2] * k), c[3])
    return tuple(int(lerp(v, 255, k - 1)) for v in c[:3]) + (c[3],)


def ellipse(s, cx, cy, rx, ry, colour):
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if rx > 0 and ry > 0 and ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                s.put(x, y, colour)


def polygon(s, points, colour):
    """A filled polygon (even-odd rule, sampled at pixel centres)."""
    ys = [p[1] for p in points]
    for y in range(int(min(ys)), int(max(ys)) + 1):
        yc = y + 0.5
        xs = []
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[::2], xs[1::2]):
            for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                s.put(x, y, colour)


def thick(s, x0, y0, x1, y1, r, colour):
    n = max(abs(int(x1 - x0)), abs(int(y1 - y0)), 1)
    for i in range(n + 1):
        s.disc(int(round(lerp(x0, x1, i / n))), int(round(lerp(y0, y1, i / n))), r, colour)


def outline_pass(s, ox, oy, w, h, colour):
    """Darkens the empty pixels next to the figure in the cell: a one-pixel ink outline."""
    filled = {(x, y) for y in range(oy, oy + h) for x in range(ox, ox + w) if s.pixels[y * s.width + x][3] > 0}
    for (x, y) in list(filled):
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            q = (x + dx, y + dy)
            if ox <= q[0] < ox + w and oy <= q[1] < oy + h and q not in filled:
                s.put(q[0], q[1], colour)


# ---------------------------------------------------------------- the Gloamcaster (48 x 56 cells)

GLOAM = {"robe": rgba("3a2a6e"), "robe_dark": rgba("22174a"), "robe_light": rgba("5c46a8"), "trim": rgba("c9a64a"),
         "mask": rgba("e9e2cf"), "mask_dark": rgba("a99f86"), "eye": rgba("8ff6ff"), "staff": rgba("6a4a2c"),
         "staff_dark": rgba("3e2a18"), "crystal": rgba("b8fff4"), "crystal_dark": rgba("4fc9c0"),
         "glow": rgba("fff6b0"), "rune": rgba("b27cff"), "hand": rgba("c8bfa8")}
GLOAM_W, GLOAM_H = 48, 56

# per pose: a list of frames (bob, lean, staff tip (dx, dy) from the hand, crystal glow 0..3, arms up)
GLOAM_POSES = {
    "idle": [(0, 0, (6, -14), 0, 0), (-1, 0, (6, -15), 1, 0), (-1, 0, (6, -15), 1, 0), (0, 0, (6, -14), 0, 0)],
    "walk": [(0, 1, (7, -14), 0, 0), (-1, 1, (7, -15), 0, 0), (0, 1, (7, -14), 0, 0), (-1, 1, (7, -13), 0, 0)],
    "shot": [(0, -2, (-2, -14), 1, 0), (-1, -2, (2, -15), 2, 0), (-1, -1, (6, -15), 3, 0), (0, 3, (13, -8), 3, 0),
             (0, 2, (12, -9), 1, 0), (0, 1, (8, -13), 0, 0)],
    "summon": [(0, 0, (4, -14), 1, 1), (-1, 0, (3, -15), 2, 1), (-2, 0, (2, -15), 3, 2), (-2, 0, (2, -15), 3, 2),
               (0, 1, (6, -4), 2, 0), (0, 0, (6, -12), 0, 0)],
    "hurt": [(0, -3, (3, -13), 0, 0), (1, -4, (2, -12), 0, 0)],
}


def draw_gloam_robe(s, ox, oy, bob, lean, sag=0, ripple=0):
    p = GLOAM
    feet = oy + GLOAM_H - 2
    cx = ox + 21 + lean
    top = oy + 10 + bob + sag
    hem_l, hem_r = ox + 9, ox + 35
    # the robe: a tall trapezoid flaring to a ragged hem
    body = [(cx - 4, top + 10), (cx + 5, top + 10), (hem_r + lean // 2, feet), (hem_l + lean // 2, feet)]
    polygon(s, body, p["robe"])
    polygon(s, [(cx - 4, top + 10), (cx - 1, top + 10), (hem_l + 5 + lean // 2, feet), (hem_l + lean // 2, feet)], p["robe_dark"])
    polygon(s, [(cx + 2, top + 12), (cx + 4, top + 12), (hem_r - 4 + lean // 2, feet), (hem_r - 7 + lean // 2, feet)], p["robe_light"])
    for i, x in enumerate(range(hem_l + lean // 2, hem_r + lean // 2, 4)):  # the ragged hem
        s.rect(x + ripple, feet - 1 + ((i + ripple) % 2), 3, 1 + ((i + ripple) % 2), p["robe_dark"])
    s.rect(cx - 6, top + 18, 14, 2, p["trim"])  # the sash
    s.put(cx + 1, top + 20, p["trim"])
    s.put(cx + 1, top + 21, p["trim"])
    # the hood: a tall point leaning back, the mask inside it
    hood = [(cx - 7, top + 12), (cx - 6, top + 3), (cx - 3 - lean // 2, top - 6), (cx + 6, top + 2), (cx + 8, top + 12)]
    polygon(s, hood, p["robe_dark"])
    polygon(s, [(cx - 4, top + 11), (cx - 3, top + 4), (cx + 4, top + 4), (cx + 6, top + 11)], INK)
    mask_top = top + 5
    s.rect(cx - 1, mask_top, 6, 6, p["mask"])
    s.rect(cx - 1, mask_top + 5, 6, 1, p["mask_dark"])
    s.rect(cx - 1, mask_top, 1, 6, p["mask_dark"])
    return cx, top, feet


def draw_gloam_eyes(s, cx, top, colour):
    s.rect(cx + 1, top + 7, 1, 2, colour)
    s.rect(cx + 3, top + 7, 1, 2, colour)


def draw_crystal(s, x, y, glow, p=GLOAM):
    if glow >= 2:
        ellipse(s, x + 0.5, y + 0.5, 3 + glow, 3 + glow, shade(p["crystal"], 1.0) if glow == 3 else p["crystal_dark"])
    polygon(s, [(x, y - 4), (x + 3, y), (x, y + 4), (x - 3, y)], p["crystal_dark"])
    polygon(s, [(x, y - 3), (x + 2, y), (x, y + 2), (x - 1, y)], p["crystal"])
    s.put(x, y - 2, WHITE)
    if glow == 3:
        for a in range(0, 360, 45):
            r = 7
            s.put(int(x + r * math.cos(math.radians(a))), int(y + r * math.sin(math.radians(a))), p["glow"])


def draw_gloam_staff(s, cx, top, tip, glow, arms_up):
    p = GLOAM
    hand = (cx + 7, top + 17) if not arms_up else (cx + 6, top + 8)
    tx, ty = hand[0] + tip[0], hand[1] + tip[1]
    bx, by = hand[0] - (tip[0] * 0.9), hand[1] - tip[1] * 0.9  # the staff runs on through the hand
    thick(s, bx, by, tx, ty, 0, p["staff_dark"])
    s.line(int(bx) + 1, int(by), int(tx) + 1, int(ty), p["staff"])
    # the crook at the top
    s.put(int(tx) - 1, int(ty) - 1, p["staff"])
    s.put(int(tx) - 2, int(ty), p["staff"])
    s.rect(hand[0] - 1, hand[1] - 1, 3, 3, p["hand"])
    draw_crystal(s, int(tx) + 1, int(ty) - 5, glow)
    if arms_up:  # the other hand raised too
        s.rect(cx - 8, top + 6 - arms_up, 3, 3, p["hand"])
        thick(s, cx - 5, top + 14, cx - 7, top + 8 - arms_up, 1, p["robe"])
    return tx + 1, ty - 5


def draw_gloamcaster(s, ox, oy, pose, f):
    if pose in GLOAM_POSES:
        bob, lean, tip, glow, arms = GLOAM_POSES[pose][f]
        cx, top, feet = draw_gloam_robe(s, ox, oy, bob, lean, ripple=f % 2 if pose == "walk" else 0)
        if pose == "summon" and f in (2, 3, 4):  # the glyph on the floor brightens as the call goes out
            r = 8 + 3 * (f - 2)
            for a in range(0, 360, 20):
                s.put(int(ox + 22 + r * math.cos(math.radians(a))), int(feet - 1 + 1.5 * math.sin(math.radians(a))), GLOAM["rune"])
        draw_gloam_staff(s, cx, top, tip, glow, arms)
        draw_gloam_eyes(s, cx, top, WHITE if pose == "hurt" else GLOAM["eye"])
        if pose == "hurt":
            s.line(ox + 4, oy + 14, ox + 8, oy + 18, WHITE)
            s.line(ox + 3, oy + 22, ox + 7, oy + 23, WHITE)
    elif pose == "weak":  # sunk to its knees, the crystal dim on the floor beside it
        sag = 8 + (f % 2)
        cx, top, feet = draw_gloam_robe(s, ox, oy, 0, -2, sag=sag)
        draw_gloam_eyes(s, cx, top + sag // 3, shade(GLOAM["eye"], 0.45))
        s.line(cx + 8, feet - 1, cx + 20, feet - 8 - (f % 2), GLOAM["staff_dark"])
        draw_crystal(s, cx + 21, feet - 10 - (f % 2), 0, {**GLOAM, "crystal": shade(GLOAM["crystal"], 0.55),
                                                          "crystal_dark": shade(GLOAM["crystal_dark"], 0.45)})
        for i in range(3):  # little stars of a dazed head
            a = math.radians(f * 90 + i * 120)
            s.put(int(cx + 2 + 6 * math.cos(a)), int(top + sag - 2 + 2 * math.sin(a)), GLOAM["glow"])
    elif pose == "death":  # folds down and the robe spreads flat
        sag = [4, 10, 16, 22, 26][f]
        cx, top, feet = draw_gloam_robe(s, ox, oy, 0, -3 - f, sag=sag)
        draw_gloam_eyes(s, cx, top, shade(GLOAM["eye"], max(0.1, 0.8 - 0.2 * f)))
        s.line(cx + 4 + 2 * f, feet - 2, cx + 18 + f, feet - 10 + 2 * f, GLOAM["staff_dark"])
        if f < 4:
            draw_crystal(s, cx + 19 + f, feet - 12 + 3 * f, 0)
    outline_pass(s, ox, oy, GLOAM_W, GLOAM_H, INK)


def draw_shield(s, ox, oy, state, f):
    """A bubble in the shield shader's channels: red = rim weight, green = brightness, alpha = cover."""
    cx, cy, r = ox + 32, oy + 32, 28 + (1 if state == "idle" and f in (1, 2) else 0) + (2 if state == "hit" and f == 0 else 0)
    for y in range(oy, oy + 64):
        for x in range(ox, ox + 64):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
            if d > 1:
                continue
            rim = max(0.0, (d - 0.82) / 0.18)
            band = 0.5 + 0.5 * math.sin((x + y) * 0.35 + f * 1.6)  # slow shimmer lines
            bright = 0.55 + 0.25 * band + 0.2 * rim
            alpha = 0.18 + 0.55 * rim ** 2 + 0.08 * band
            if state == "hit":
                alpha = min(1.0, alpha + [0.45, 0.3, 0.12][f])
                bright = min(1.0, bright + [0.4, 0.25, 0.1][f])
            # a highlight crescent up left
            if math.hypot(x + 0.5 - (cx - r * 0.4), y + 0.5 - (cy - r * 0.45)) < r * 0.22 and d > 0.45:
                bright, alpha = 1.0, max(alpha, 0.6)
            s.put(x, y, (int(255 * rim), int(255 * min(1.0, bright)), int(255 * min(1.0, bright)), int(255 * alpha)))


def draw_bolt(s, ox, oy, f):
    """The caster's magic bolt, white so that its element colour tints it: a core and two trailing sparks."""
    c = ox + 8
    ellipse(s, c + 0.5, oy + 8.5, 5, 4, rgba("d8d8d8", 150))
    ellipse(s, c + 1.5, oy + 8.5, 3.5, 3, rgba("f4f4f4"))
    s.rect(c + 1, oy + 7, 2, 2, WHITE)
    for i in range(3):
        s.put(c - 5 - i * 2 + (f % 2), oy + 8 + ((i + f) % 3) - 1, rgba("c0c0c0", 200 - 50 * i))


def draw_burst(s, ox, oy, size, f, colour):
    c = ox + size // 2
    r = 2 + f * (size // 6)
    for a in range(0, 360, 30):
        x = c + r * math.cos(math.radians(a + f * 15))
        y = c + r * math.sin(math.radians(a + f * 15))
        s.put(int(x), int(y), colour)
        if f < 2:
            s.put(int(lerp(c, x, 0.6)), int(lerp(c, y, 0.6)), colour)
    if f == 0:
        ellipse(s, c + 0.5, c + 0.5, 3, 3, colour)


# ---------------------------------------------------------------- the Tamsik (40 x 32 cells)

TAMSIK = {"shell": rgba("c98b2c"), "shell_dark": rgba("7e5118"), "shell_light": rgba("f0c463"), "belly": rgba("4a2d16"),
          "leg": rgba("3a2412"), "cannon": rgba("5b6470"), "cannon_dark": rgba("333944"), "orb": rgba("9dffcf"),
          "orb_dark": rgba("38b08a"), "eye": rgba("ff5a3c"), "spot": rgba("a8701f")}
TAMSIK_W, TAMSIK_H = 40, 32

# (bob, rear (front lift), leg phase, orb glow, recoil)
TAMSIK_POSES = {
    "idle": [(0, 0, 0, 0, 0), (1, 0, 0, 1, 0), (1, 0, 0, 1, 0), (0, 0, 0, 0, 0)],
    "walk": [(0, 0, 0, 0, 0), (1, 0, 1, 0, 0), (0, 0, 2, 0, 0), (1, 0, 3, 0, 0)],
    "shoot": [(0, 1, 0, 1, 0), (0, 2, 0, 2, 0), (-1, 3, 0, 3, 0), (0, 1, 0, 3, -2), (0, 0, 0, 1, -1)],
    "hurt": [(1, -2, 0, 0, 0), (1, -1, 0, 0, 0)],
}


def draw_tamsik_body(s, ox, oy, bob, rear, legs, glow, recoil, upside=False):
    p = TAMSIK
    feet = oy + TAMSIK_H - 2
    cx = ox + 18 + recoil
    base = feet - 4 + bob
    # six little legs
    for i, lx in enumerate((cx - 8, cx - 2, cx + 5)):
        k = (legs + i) % 4
        dx = (-1, 0, 1, 0)[k]
        lift = (0, 1, 0, 0)[k]
        s.line(lx, base, lx + dx - 1, feet - lift, p["leg"])
        s.line(lx + 2, base, lx + 2 + dx + 1, feet - lift, p["leg"])
    # the shell: a wide dome tipped up at the front by `rear`
    for y in range(-10, 1):
        half = int(13 * math.sqrt(max(0.0, 1 - (y / 10.5) ** 2)))
        s.rect(cx - half, base + y, 2 * half + 1, 1, p["shell"])
    ellipse(s, cx - 2.5, base - 5.5, 8, 3, p["shell_light"])
    s.rect(cx - 13, base, 27, 2, p["belly"])
    for sx, sy in ((cx - 7, base - 3), (cx + 3, base - 6), (cx - 2, base - 8), (cx + 8, base - 3)):
        s.rect(sx, sy, 2, 2, p["spot"])
    s.rect(cx - 13, base - 1, 27, 1, p["shell_dark"])
    # the head with its eye
    hx = cx + 12
    ellipse(s, hx + 0.5, base - 2.5 - rear, 3.5, 3, p["belly"])
    s.rect(hx + 1, base - 4 - rear, 2, 2, p["eye"])
    # the cannon on the back, pointing forward and up, the orb glowing in it
    mx, my = cx - 1, base - 10
    thick(s, mx, my, mx + 8 + recoil, my - 3 - rear, 1, p["cannon_dark"])
    s.line(mx, my - 1, mx + 8 + recoil, my - 4 - rear, p["cannon"])
    ellipse(s, mx - 0.5, my + 0.5, 3.5, 3.5, p["orb_dark"])
    ellipse(s, mx - 0.5, my + 0.5, 2 + glow * 0.5, 2 + glow * 0.5, p["orb"])
    s.put(mx - 1, my - 1, WHITE)
    if glow >= 3:
        for a in range(0, 360, 60):
            s.put(int(mx + 10 + recoil + 3 * math.cos(math.radians(a))), int(my - 4 - rear + 3 * math.sin(math.radians(a))), p["orb"])
    return cx, base


def draw_tamsik(s, ox, oy, pose, f):
    if pose in TAMSIK_POSES:
        bob, rear, legs, glow, recoil = TAMSIK_POSES[pose][f]
        cx, base = draw_tamsik_body(s, ox, oy, bob, rear, legs, glow, recoil)
        if pose == "hurt":
            s.line(ox + 2, oy + 8, ox + 6, oy + 11, WHITE)
            s.line(cx + 12, base - 7, cx + 15, base - 4, WHITE)
    else:  # death: rolls onto its back, legs curling, the orb going out
        p = TAMSIK
        feet = oy + TAMSIK_H - 2
        cx = ox + 18
        tip = [2, 5, 9, 10, 10][f]
        for y in range(0, 11):
            half = int(13 * math.sqrt(max(0.0, 1 - (y / 10.5) ** 2)))
            s.rect(cx - half, feet - 10 + y - (0 if tip > 8 else tip), 2 * half + 1, 1, p["shell_dark"] if y < 3 else p["shell"])
        for i, lx in enumerate((cx - 8, cx - 2, cx + 5)):
            curl = min(f, 3)
            s.line(lx, feet - 10 - (0 if tip > 8 else tip), lx + (i - 1), feet - 14 + curl - (0 if tip > 8 else tip), p["leg"])
        ellipse(s, cx - 9.5, feet - 3.5, 2.5, 2.5, shade(p["orb"], max(0.2, 0.9 - 0.2 * f)))
    outline_pass(s, ox, oy, TAMSIK_W, TAMSIK_H, INK)


def draw_energy_ball(s, ox, oy, f):
    """The Tamsik's ball, white so that the element colour of its shot tints it."""
    c = ox + 6
    ellipse(s, c + 0.5, oy + 6.5, 5, 5, rgba("c8c8c8", 120))
    ellipse(s, c + 0.5, oy + 6.5, 3.5 + (f % 2) * 0.5, 3.5 + (f % 2) * 0.5, rgba("eeeeee"))
    s.rect(c - 1, oy + 4, 2, 2, WHITE)


# ---------------------------------------------------------------- the Grubkin (40 x 32 cells)

GRUB = {"skin": rgba("d9c9a0"), "skin_dark": rgba("a48e62"), "skin_light": rgba("f4e9c8"), "face": rgba("2b2030"),
        "eye": rgba("ff9a1f"), "mandible": rgba("6b3b2a"), "mandible_light": rgba("a8644a"), "claw": rgba("efe3c2"),
        "ridge": rgba("8a7450")}
GRUB_W, GRUB_H = 40, 32

# (bob, lean, stretch, mandible gap, arm (dx, dy) of the claw from the shoulder)
GRUB_POSES = {
    "idle": [(0, 0, 0, 1, (2, 3)), (1, 0, 0, 1, (2, 3)), (1, 0, 0, 2, (2, 3)), (0, 0, 0, 1, (2, 3))],
    "walk": [(0, 1, 0, 1, (3, 3)), (1, 1, 1, 1, (1, 3)), (0, 1, 0, 1, (3, 3)), (1, 1, -1, 1, (1, 3))],
    "run": [(0, 2, 1, 2, (4, 2)), (1, 3, 2, 2, (0, 3)), (0, 2, 1, 2, (4, 2)), (-1, 3, 0, 2, (0, 3))],
    "bite": [(0, -2, -1, 4, (1, 3)), (0, -3, -2, 5, (0, 3)), (0, 3, 3, 0, (3, 3)), (0, 4, 3, 0, (3, 3)), (0, 2, 1, 1, (2, 3))],
    "claw": [(0, -1, 0, 1, (-1, -9)), (0, -2, 0, 1, (-2, -13)), (0, 0, 1, 2, (3, -12)), (0, 3, 2, 2, (8, -2)),
             (0, 3, 2, 1, (7, 2)), (0, 1, 0, 1, (4, 2))],
    "hurt": [(1, -3, -1, 3, (-1, 3)), (1, -4, -2, 3, (-2, 3))],
}


def draw_grub_body(s, ox, oy, bob, lean, stretch, gap, arm, squash=0, rear=0):
    p = GRUB
    feet = oy + GRUB_H - 2
    x0 = ox + 4
    # three segments from the tail forward, the last one the head
    segs = [(x0 + 3, 4 - squash // 2), (x0 + 10 + stretch // 2, 6 - squash // 2), (x0 + 18 + stretch + lean, 8 - squash)]
    for i, (sx, r) in enumerate(segs):
        cy = feet - r - (bob if i > 0 else 0) - (1 if i == 2 else 0) - (rear if i == 2 else rear // 2 if i == 1 else 0)
        ellipse(s, sx + 0.5, cy + 0.5, r + 1.5, r + 0.5, p["skin_dark"])
        ellipse(s, sx + 0.5, cy - 0.5, r + 0.5, r - 0.5, p["skin"])
        ellipse(s, sx - 0.5, cy - r * 0.45, r * 0.5, r * 0.25, p["skin_light"])
        if i < 2:
            s.rect(sx - 1, cy - r, 1, 2 * r - 1, p["ridge"])
        s.rect(sx - 2, feet, 2, 1, p["skin_dark"])  # stubby feet
        s.rect(sx + 2, feet, 2, 1, p["skin_dark"])
    hx, hr = segs[2]
    hy = feet - hr - bob - 1 - rear
    # the dark face and its eyes
    ellipse(s, hx + 3.5, hy + 0.5, hr * 0.55, hr * 0.6, p["face"])
    s.rect(hx + 2, hy - 2, 2, 2, p["eye"])
    s.rect(hx + 5, hy - 2, 2, 2, p["eye"])
    s.put(hx + 2, hy - 2, p["skin_light"])
    # the mandibles, opening by `gap`
    mx = hx + hr + 1
    s.line(mx, hy + 1 - gap // 2, mx + 4, hy - 1 - gap, p["mandible"])
    s.line(mx + 4, hy - 1 - gap, mx + 5, hy + 1 - gap, p["mandible_light"])
    s.line(mx, hy + 2 + gap // 2, mx + 4, hy + 4 + gap, p["mandible"])
    s.line(mx + 4, hy + 4 + gap, mx + 5, hy + 2 + gap, p["mandible_light"])
    # one clawed forelimb from the middle segment
    # one clawed forelimb under the head, dark against the pale body
    shx, shy = hx + 1, hy + hr - 2
    ax, ay = shx + arm[0], shy + arm[1]
    thick(s, shx, shy, ax, ay, 1, p["mandible"])
    s.line(shx, shy, ax, ay, p["mandible_light"])
    for dx, dy in ((2, -3), (3, -1), (3, 1)):
        s.line(ax, ay, ax + dx, ay + dy, INK)
        s.put(ax + dx, ay + dy, p["claw"])
    return hx, hy


def draw_grubkin(s, ox, oy, pose, f):
    if pose in GRUB_POSES:
        bob, lean, stretch, gap, arm = GRUB_POSES[pose][f]
        rear = [3, 6, 6, 2, 1, 0][f] if pose == "claw" else 0
        hx, hy = draw_grub_body(s, ox, oy, bob, lean, stretch, gap, arm, rear=rear)
        if pose == "bite" and f in (2, 3):  # the snap
            for i in range(3):
                s.put(hx + 14 + i, hy - 2 + 2 * i, WHITE)
        if pose == "claw" and f == 3:  # the swipe's arc
            for i in range(6):
                s.put(ox + 26 + i, oy + 8 + i * 2, WHITE)
                s.put(ox + 27 + i, oy + 8 + i * 2, WHITE)
        if pose == "hurt":
            s.line(ox + 2, oy + 8, ox + 5, oy + 12, WHITE)
    else:  # death: curls up and flattens
        squash = [1, 3, 5, 7, 8][f]
        draw_grub_body(s, ox, oy, 0, -2 - f, -f, 0, (2, 5), squash=squash)
    outline_pass(s, ox, oy, GRUB_W, GRUB_H, INK)


# ---------------------------------------------------------------- the tower's pieces

def draw_shadow(s, ox, oy):
    for y in range(8):
        for x in range(32):
            d = ((x + 0.5 - 16) / 15) ** 2 + ((y + 0.5 - 4) / 3.5) ** 2
            if d <= 1:
                s.put(ox + x, oy + y, (8, 6, 14, int(120 * (1 - d * 0.6))))


def draw_bars(s, ox, oy):
    """One 16 x 16 piece of the iron gate that closes a floor's way up (stacked up the gap)."""
    iron, light, rust = rgba("3c3f4a"), rgba("767b8c"), rgba("8a4a26")
    s.rect(ox, oy + 2, 16, 2, iron)
    s.rect(ox, oy + 12, 16, 2, iron)
    for x in (1, 6, 11):
        s.rect(ox + x, oy, 3, 16, iron)
        s.rect(ox + x + 1, oy, 1, 16, light)
        s.put(ox + x, oy + 7 + x % 3, rust)


def draw_banner(s, ox, oy):
    """A floor's hanging banner (48 x 24): a violet cloth with a gold rim, for the floor's number."""
    s.rect(ox + 2, oy, 44, 2, rgba("6a4a2c"))
    s.rect(ox + 4, oy + 2, 40, 20, rgba("3a2a6e"))
    s.outline(ox + 4, oy + 2, 40, 20, rgba("c9a64a"))
    for x in range(4, 44, 5):
        s.put(ox + x, oy + 22, rgba("c9a64a"))

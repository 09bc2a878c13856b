"""The drawing of Kaltheri (used by make_kaltheri_content.py): a tall sword dancer drawn from a few
body points, in two palettes (the boss and her spectral clones), and the effects of her moves.

Every frame is a 176 x 144 cell with the feet at x 68, y 138; the figure stands about 80 px
(5 units) tall and faces right. A pose is a dict:
  bob    the hips lowered (px)                 lean   the shoulders pushed forward (px)
  rise   the whole figure lifted (hover, px)   ff/bf  front / back foot (dx from the hip, lift)
  fh/bh  front / back hand (dx, dy) from the shoulder (dy down)
  sword  blade angle in degrees (0 = ahead, 90 = up) from the front hand; None: sheathed look
  hair   how far the ponytail streams back (0 calm .. 3 wild); cape: the same for the cape
  fx     effects: ("arc", a0, a1, r) slash crescent about the shoulder, ("stab", length),
         ("streak", n) speed lines, ("aura", k) charge ring, ("stars", k), ("scream", k),
         ("glow", k) ultimate glow, ("ghost", dx) an afterimage, ("reveal", rows) the figure drawn
         only from the ground up to `rows` px (rising out of the shadow), ("shadow", w) pool of dark.
"""
import math

from pixelsheet import rgba

CELL_W, CELL_H = 176, 144
FOOT_X, FOOT_Y = 68, 138
PIVOT = (FOOT_X / CELL_W, (CELL_H - FOOT_Y) / CELL_H)

THIGH, SHIN = 21, 20
UPPER, FORE = 15, 14
HIP_UP = 40       # hips above the feet, standing
SHOULDER_UP = 64  # shoulders above the feet
BLADE = 58        # blade length, px (3.6 units)

BOSS = {
    "armour": rgba("2f2840"), "armour_light": rgba("4a4063"), "armour_dark": rgba("1d1829"),
    "trim": rgba("c9a24a"), "sash": rgba("b8283e"), "sash_light": rgba("e0475a"),
    "cape": rgba("6e1626"), "cape_light": rgba("9a2436"),
    "hair": rgba("ece8f4"), "hair_shade": rgba("aaa3c4"), "skin": rgba("f2d4c2"), "skin_shade": rgba("d1a894"),
    "eye": rgba("e0475a"), "legs": rgba("262033"), "boots": rgba("151120"),
    "blade": rgba("e4e2ff"), "edge": rgba("9b86ff"), "hilt": rgba("c9a24a"),
    "outline": rgba("0e0b16"),
    "slash": rgba("c7b8ff", 210), "slash_core": rgba("ffffff", 235), "slash_fade": rgba("8f7bff", 120),
    "aura": rgba("9b86ff", 150), "aura_core": rgba("e0d8ff", 200), "glow": rgba("ff5d7a", 120),
    "star": rgba("ffe27a"), "shadow": rgba("140e22", 200),
}
# The clones: the same figure as a translucent violet spectre with a cold rim, so a player tells
# them from the boss at a glance (and the boss from them: she alone wears crimson and gold).
CLONE = dict(BOSS)
CLONE.update({
    "armour": rgba("3b3478", 215), "armour_light": rgba("5b52a8", 215), "armour_dark": rgba("27215a", 215),
    "trim": rgba("9fd8ff", 215), "sash": rgba("6a5ad8", 215), "sash_light": rgba("9488ff", 215),
    "cape": rgba("2c2466", 190), "cape_light": rgba("433a8e", 190),
    "hair": rgba("c8e8ff", 215), "hair_shade": rgba("8fb0e8", 215), "skin": rgba("c4c8ff", 215),
    "skin_shade": rgba("9aa0e8", 215), "eye": rgba("e8fbff"), "legs": rgba("2a2462", 215),
    "boots": rgba("1c1848", 215), "blade": rgba("dff4ff", 230), "edge": rgba("7fd0ff"), "hilt": rgba("9fd8ff", 215),
    "outline": rgba("7fd0ff", 200),
    "slash": rgba("a8dcff", 200), "slash_core": rgba("f0fbff", 230), "slash_fade": rgba("6aa8ff", 110),
    "glow": rgba("7fd0ff", 110),
})


class Canvas:
    """Draws into a sheet at a cell offset, clipped to the cell."""

    def __init__(self, sheet, ox, oy):
        self.s, self.ox, self.oy = sheet, ox, oy

    def put(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < CELL_W and 0 <= y < CELL_H:
            self.s.put(self.ox + x, self.oy + y, c)

    def get(self, x, y):
        return self.s.pixels[(self.oy + y) * self.s.width + self.ox + x]

    def capsule(self, x0, y0, x1, y1, r, c):
        """Every pixel within r of the segment."""
        lo_x, hi_x = int(min(x0, x1) - r - 1), int(max(x0, x1) + r + 2)
        lo_y, hi_y = int(min(y0, y1) - r - 1), int(max(y0, y1) + r + 2)
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy
        for y in range(lo_y, hi_y):
            for x in range(lo_x, hi_x):
                px, py = x + 0.5 - x0, y + 0.5 - y0
                t = 0 if ll == 0 else max(0.0, min(1.0, (px * dx + py * dy) / ll))
                ex, ey = px - t * dx, py - t * dy
                if ex * ex + ey * ey <= r * r:
                    self.put(x, y, c)

    def polygon(self, pts, c):
        lo_y, hi_y = int(min(p[1] for p in pts)), int(max(p[1] for p in pts)) + 1
        for y in range(lo_y, hi_y + 1):
            yy = y + 0.5
            xs = []
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
                if (ay <= yy < by) or (by <= yy < ay):
                    xs.append(ax + (yy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                    self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        self.capsule(cx, cy, cx, cy, r, c)

    def arc(self, cx, cy, r, a0, a1, width, c):
        """A crescent band of `width` px inside radius r from a0 to a1 degrees (0 = right, 90 = up)."""
        lo, hi = min(a0, a1), max(a0, a1)
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if not (r - width <= d <= r):
                    continue
                a = math.degrees(math.atan2(-(y + 0.5 - cy), x + 0.5 - cx))
                for k in (-360, 0, 360):
                    if lo <= a + k <= hi:
                        # the band thins toward its tail (the start of the swing)
                        t = (a + k - a0) / (a1 - a0) if a1 != a0 else 1
                        if d >= r - width * (0.3 + 0.7 * t):
                            self.put(x, y, c)
                        break

    def outline(self, colour):
        filled = set()
        for y in range(CELL_H):
            for x in range(CELL_W):
                if self.get(x, y)[3] > 0:
                    filled.add((x, y))
        for (x, y) in sorted(filled):
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (x + dx, y + dy)
                if n not in filled and 0 <= n[0] < CELL_W and 0 <= n[1] < CELL_H:
                    self.put(n[0], n[1], colour)


def joint(ax, ay, bx, by, l1, l2, bend):
    """Two-bone reach from a to b; `bend` +1 puts the joint ahead (knees), -1 behind (elbows)."""
    d = max(1e-3, math.hypot(bx - ax, by - ay))
    d = min(d, l1 + l2 - 0.01)
    a = math.acos(max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d))))
    base = math.atan2(by - ay, bx - ax)
    ang = base - a * bend
    return ax + l1 * math.cos(ang), ay + l1 * math.sin(ang)


def body_points(pose):
    rise = pose.get("rise", 0)
    bob = pose.get("bob", 0)
    lean = pose.get("lean", 0)
    hip = (FOOT_X + lean * 0.3, FOOT_Y - HIP_UP + bob - rise)
    shoulder = (FOOT_X + lean, FOOT_Y - SHOULDER_UP + bob * 0.8 - rise)
    ff, bf = pose.get("ff", (7, 0)), pose.get("bf", (-8, 0))
    front_foot = (hip[0] + ff[0], FOOT_Y - ff[1] - rise)
    back_foot = (hip[0] + bf[0], FOOT_Y - bf[1] - rise)
    fh, bh = pose.get("fh", (10, 20)), pose.get("bh", (-6, 22))
    front_hand = (shoulder[0] + fh[0], shoulder[1] + fh[1])
    back_hand = (shoulder[0] + bh[0], shoulder[1] + bh[1])
    return {"hip": hip, "shoulder": shoulder, "front_foot": front_foot, "back_foot": back_foot,
            "front_hand": front_hand, "back_hand": back_hand,
            "head": (shoulder[0] + 1 + lean * 0.1, shoulder[1] - 10)}


def draw_leg(c, p, hip, foot, colour, boot):
    knee = joint(hip[0], hip[1], foot[0], foot[1], THIGH, SHIN, +1)
    c.capsule(hip[0], hip[1], knee[0], knee[1], 3.4, colour)
    c.capsule(knee[0], knee[1], foot[0], foot[1] - 2, 3.0, colour)
    c.capsule(knee[0], knee[1], knee[0] + 0.5, knee[1] + 0.5, 2.6, p["armour_light"])  # knee guard
    c.polygon([(foot[0] - 3, foot[1] - 5), (foot[0] + 5, foot[1] - 3), (foot[0] + 6, foot[1]), (foot[0] - 3, foot[1])], boot)


def draw_arm(c, p, shoulder, hand, colour):
    elbow = joint(shoulder[0], shoulder[1], hand[0], hand[1], UPPER, FORE, -1)
    c.capsule(shoulder[0], shoulder[1], elbow[0], elbow[1], 2.8, colour)
    c.capsule(elbow[0], elbow[1], hand[0], hand[1], 2.4, colour)
    c.disc(shoulder[0], shoulder[1] + 1, 4, p["armour_light"])  # pauldron
    c.disc(hand[0], hand[1], 2.2, p["skin_shade"])


def draw_cape(c, p, shoulder, hip, flow, rise):
    sx, sy = shoulder
    tail = 34 + 6 * flow
    drop = max(8, 40 - 9 * flow)
    pts = [(sx - 2, sy - 1), (sx - 7, sy + 2), (sx - 6 - tail * 0.55, sy + drop * 0.7), (sx - 4 - tail, sy + drop),
           (sx - tail * 0.45, sy + drop + 4), (hip[0] - 3, hip[1] + 8)]
    c.polygon(pts, p["cape"])
    c.polygon([(sx - 4, sy + 1), (sx - 8, sy + 4), (sx - 6 - tail * 0.4, sy + drop * 0.6), (hip[0] - 4, hip[1] + 2)],
              p["cape_light"])


def draw_torso(c, p, shoulder, hip):
    sx, sy = shoulder
    hx, hy = hip
    c.polygon([(sx - 6, sy - 1), (sx + 6, sy - 1), (hx + 5, hy + 2), (hx - 5, hy + 2)], p["armour"])
    c.polygon([(sx - 1, sy), (sx + 5, sy), (hx + 4, hy - 2), (hx + 1, hy - 2)], p["armour_light"])
    c.capsule(sx - 5, sy + 1, sx + 5, sy + 1, 1.4, p["trim"])  # collar
    # the crimson sash at the waist, its ends trailing back
    c.capsule(hx - 5, hy - 3, hx + 5, hy - 3, 2.2, p["sash"])
    c.capsule(hx - 4, hy - 3, hx - 11, hy + 7, 1.6, p["sash_light"])
    c.capsule(hx - 3, hy - 2, hx - 8, hy + 10, 1.4, p["sash"])
    # the armoured skirt over the hips
    c.polygon([(hx - 6, hy - 1), (hx + 6, hy - 1), (hx + 8, hy + 8), (hx - 8, hy + 8)], p["armour_dark"])
    c.capsule(hx - 7, hy + 8, hx + 7, hy + 8, 1, p["trim"])


def draw_head(c, p, head, hair_flow, face_down=False):
    hx, hy = head
    # the ponytail, tied at the back of the head, streaming back and falling as it goes
    length = 16 + 6 * hair_flow
    for i in range(int(length)):
        t = i / max(1, length - 1)
        x = hx - 5 - i * (0.8 + 0.1 * hair_flow)
        y = hy - 3 + t * t * (20 - 5 * hair_flow) + math.sin(t * 6 + hair_flow * 2) * (0.6 + 0.4 * hair_flow)
        r = 1.2 + 2.0 * math.sin(math.pi * min(1.0, t * 1.3 + 0.15))
        c.capsule(x, y, x, y, r, p["hair"] if i % 6 else p["hair_shade"])
    c.disc(hx, hy, 6.2, p["hair"])                      # the head
    c.polygon([(hx - 1, hy - 4), (hx + 6, hy - 3), (hx + 6, hy + 5), (hx + 1, hy + 6), (hx - 1, hy + 2)], p["skin"])
    c.capsule(hx - 2, hy - 5, hx + 6, hy - 4, 1.6, p["hair"])  # fringe
    c.capsule(hx - 1, hy - 1, hx - 2, hy + 6, 1.4, p["hair_shade"])  # side lock
    ey = hy + (1 if face_down else 0)
    c.put(hx + 4, ey, p["eye"])
    c.put(hx + 3, ey, p["eye"])
    c.capsule(hx - 5, hy - 5, hx - 4, hy - 5, 1.2, p["trim"])  # hair clasp


def draw_sword(c, p, hand, angle):
    a = math.radians(angle)
    dx, dy = math.cos(a), -math.sin(a)
    # pommel and grip behind the hand, guard, long blade with a glowing edge
    c.capsule(hand[0] - dx * 6, hand[1] - dy * 6, hand[0], hand[1], 1.4, p["armour_dark"])
    c.disc(hand[0] - dx * 7, hand[1] - dy * 7, 1.6, p["hilt"])
    gx, gy = hand[0] + dx * 2, hand[1] + dy * 2
    c.capsule(gx - dy * 4, gy + dx * 4, gx + dy * 4, gy - dx * 4, 1.3, p["hilt"])
    tip = (gx + dx * BLADE, gy + dy * BLADE)
    c.capsule(gx, gy, tip[0], tip[1], 1.9, p["edge"])
    c.capsule(gx, gy, tip[0] - dx * 2, tip[1] - dy * 2, 1.0, p["blade"])
    return tip


def draw_fx(c, p, fx, pts, layer):
    kind = fx[0]
    sx, sy = pts["shoulder"]
    if kind == "arc" and layer == "front":
        _, a0, a1, r = fx
        c.arc(sx, sy, r + 4, a0, a1, 9, p["slash_fade"])
        c.arc(sx, sy, r, a0, a1, 6, p["slash"])
        c.arc(sx, sy, r - 1, a0 + (a1 - a0) * 0.35, a1, 2, p["slash_core"])
    elif kind == "stab" and layer == "front":
        length = fx[1]
        hx, hy = pts["front_hand"]
        for i, (off, col) in enumerate(((0, p["slash_core"]), (-3, p["slash"]), (3, p["slash"]), (-6, p["slash_fade"]),
                                        (6, p["slash_fade"]))):
            c.capsule(hx + 20 + abs(off) * 2, hy + off * 0.6, hx + 20 + length - abs(off) * 3, hy + off * 0.6,
                      1.2 if i == 0 else 0.8, col)
    elif kind == "streak" and layer == "back":
        for i in range(fx[1]):
            y = FOOT_Y - 10 - i * 13
            c.capsule(FOOT_X - 24 - (i * 7) % 19, y, FOOT_X - 52 - (i * 11) % 23, y, 0.8, p["slash_fade"])
    elif kind == "aura" and layer == "back":
        k = fx[1]
        cx, cy = sx - 2, sy + 12
        for i in range(14):
            a = math.radians(i * 360 / 14 + k * 13)
            rr = 26 + (i + k) % 3 * 3
            c.capsule(cx + math.cos(a) * rr, cy + math.sin(a) * rr, cx + math.cos(a) * (rr + 4),
                      cy + math.sin(a) * (rr + 4), 1.0, p["aura"] if i % 2 else p["aura_core"])
        c.arc(cx, cy, 30 + k % 2, 0, 360, 1, p["aura"])
    elif kind == "glow" and layer == "back":
        k = fx[1]
        g = p["glow"]
        c.disc(sx, sy + 10, 22 + k * 2, (g[0], g[1], g[2], g[3] // 2))
        c.arc(sx, sy + 10, 23 + k * 2, 0, 360, 2, g)
    elif kind == "stars" and layer == "front":
        k = fx[1]
        hx, hy = pts["head"]
        for i in range(3):
            a = math.radians(i * 120 + k * 40)
            x, y = hx + math.cos(a) * 10, hy - 12 + math.sin(a) * 3
            c.put(x, y, p["star"])
            for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.put(x + d[0], y + d[1], p["star"])
    elif kind == "scream" and layer == "front":
        k = fx[1]
        hx, hy = pts["head"]
        for i in range(3):
            c.arc(hx + 4, hy, 12 + i * 7 + k * 3, -40, 40, 1, p["slash"])
    elif kind == "shadow" and layer == "back":
        w = fx[1]
        for i in range(w):
            t = i / max(1, w - 1)
            h = int(3 * math.sin(math.pi * t)) + 1
            for y in range(h):
                c.put(FOOT_X - w // 2 + i, FOOT_Y + 1 - y, p["shadow"])


def draw_figure(sheet, ox, oy, pose, p):
    c = Canvas(sheet, ox, oy)
    pts = body_points(pose)
    for fx in pose.get("fx", []):
        draw_fx(c, p, fx, pts, "back")
    for g in (fx for fx in pose.get("fx", []) if fx[0] == "ghost"):
        draw_ghost(sheet, ox, oy, dict(pose, fx=[]), p, g[1])
    draw_cape(c, p, pts["shoulder"], pts["hip"], pose.get("cape", 1), pose.get("rise", 0))
    draw_arm(c, p, pts["shoulder"], pts["back_hand"], p["armour_dark"])
    draw_leg(c, p, pts["hip"], pts["back_foot"], p["armour_dark"], p["boots"])
    draw_torso(c, p, pts["shoulder"], pts["hip"])
    draw_leg(c, p, pts["hip"], pts["front_foot"], p["legs"], p["boots"])
    draw_head(c, p, pts["head"], pose.get("hair", 1), pose.get("face_down", False))
    if pose.get("sword") is not None:
        draw_sword(c, p, pts["front_hand"], pose["sword"])
    draw_arm(c, p, pts["shoulder"], pts["front_hand"], p["armour"])
    c.outline(p["outline"])
    for fx in pose.get("fx", []):
        draw_fx(c, p, fx, pts, "front")
    reveal = [fx for fx in pose.get("fx", []) if fx[0] == "reveal"]
    if reveal:  # rising out of the shadow: everything above `rows` px is not there yet
        rows = reveal[0][1]
        for y in range(CELL_H):
            if y < FOOT_Y - rows:
                for x in range(CELL_W):
                    c.put(x, y, (0, 0, 0, 0))
        for i in range(40):
            t = i / 39
            for y in range(int(3 * math.sin(math.pi * t)) + 1):
                c.put(FOOT_X - 20 + i, FOOT_Y + 1 - y, p["shadow"])


def draw_ghost(sheet, ox, oy, pose, p, dx):
    """An afterimage left behind: the figure's silhouette in the fading slash colour, dx px away."""
    from pixelsheet import Sheet
    tmp = Sheet(CELL_W, CELL_H)
    draw_figure(tmp, 0, 0, pose, p)
    c = Canvas(sheet, ox, oy)
    for y in range(CELL_H):
        for x in range(CELL_W):
            if tmp.pixels[y * CELL_W + x][3] > 0 and 0 <= x + dx < CELL_W and c.get(x + dx, y)[3] == 0:
                c.put(x + dx, y, p["slash_fade"])


def draw_puff(sheet, ox, oy, size, frame, p):
    """The clone puff: a burst of violet shadow that swells, thins and is gone (32 x 32 cell)."""
    c = Canvas(sheet, ox, oy)
    cx, cy = 16, 18
    if frame >= 5:
        return
    r = 4 + frame * 3
    for i in range(9):
        a = math.radians(i * 40 + frame * 17)
        x, y = cx + math.cos(a) * r, cy + math.sin(a) * r * 0.8
        c.disc(x, y, max(1, 4 - frame * 0.7), p["aura"] if (i + frame) % 2 else p["slash_fade"])
    if frame < 3:
        c.disc(cx, cy, 5 - frame, p["aura_core"])

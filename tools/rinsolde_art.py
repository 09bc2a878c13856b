"""The drawing of the boss Rinsolde (used by make_rinsolde_content.py): a tall duellist in a long
plum coat with gold trim, a red scarf and a pale tied-back mane, fighting with a long silver rapier.
Every frame is a 184 x 112 cell with the feet at x 72, y 104; the figure stands about 82 px (5
units) tall and faces right. The clash spark (the boss's counters and send-backs) is drawn here too.

A pose is a dict of offsets from the standing figure:
  lean   torso x shift at the shoulders (+ forward)   crouch  the whole body lowered (px)
  ff/bf  front / back foot x from the hip               fl/bl   lift of the front / back foot
  arm    sword arm angle in degrees (0 = forward, 90 = up), from the front shoulder
  blade  blade angle in degrees; the blade leaves the hand along it
  back   back arm angle in degrees (180 = hanging behind, 90 = raised)
  hand   "open" for a beckoning free hand, "fist" otherwise
  tail   how far the ponytail and the scarf trail behind (px)
  flare  how far the coat tails swing out behind (px)
  fx     a list of effects drawn over the figure: ("arc", a0, a1, r), ("streak", length),
         ("spin", phase), ("charge", level), ("glint",), ("ghost", dx), ("hurt",), ("dust",)
"""
import math

from pixelsheet import rgba

CELL_W, CELL_H = 184, 112
FEET_X, FEET_Y = 72, 104
PIVOT = (FEET_X / CELL_W, (CELL_H - FEET_Y) / CELL_H)

P = {
    "coat": rgba("3d2350"), "coat_light": rgba("5d3a78"), "coat_dark": rgba("26143a"),
    "trim": rgba("e2b64c"), "trim_dark": rgba("a47c2a"),
    "skin": rgba("efc7a1"), "skin_dark": rgba("c99a76"),
    "hair": rgba("ece6d6"), "hair_dark": rgba("b8b0a0"),
    "boots": rgba("1d1420"), "trousers": rgba("2c2233"), "trousers_dark": rgba("1f1826"),
    "scarf": rgba("c8323c"), "scarf_dark": rgba("8e1f28"),
    "blade": rgba("d6ecff"), "blade_edge": rgba("8fb6e6"), "guard": rgba("e2b64c"),
    "eye": rgba("2a1a30"), "eye_glow": rgba("ff5a5a"),
    "outline": rgba("140c18"),
    "slash": rgba("f4f0ff", 230), "slash_soft": rgba("c9b8ff", 150), "slash_faint": rgba("9d86e8", 90),
    "spark": rgba("ffe9a6"), "spark_hot": rgba("ffffff"), "aura": rgba("ff6a4a", 220), "aura_soft": rgba("ffb36a", 150),
    "hurt": rgba("ffffff", 96), "dust": rgba("c9b89a", 170), "ghost": rgba("8a6fb8", 64),
}

HIP_H = 40       # hips above the feet
WAIST_H = 46
SHOULDER_H = 64
HEAD_H = 74      # centre of the head
ARM_LEN = 17
BLADE_LEN = 44


class Cell:
    """Draws one frame into a sheet at a cell offset; y grows upward from the feet."""

    def __init__(self, sheet, ox, oy):
        self.s, self.ox, self.oy = sheet, ox, oy

    def at(self, x, h):
        return FEET_X + x, FEET_Y - h

    def put_px(self, px, py, c):
        px, py = int(round(px)), int(round(py))
        if 0 <= px < CELL_W and 0 <= py < CELL_H:
            self.s.put(self.ox + px, self.oy + py, c)

    def put(self, x, h, c):
        px, py = self.at(x, h)
        self.put_px(px, py, c)

    def line(self, x0, h0, x1, h1, c, width=1):
        n = max(abs(x1 - x0), abs(h1 - h0), 1)
        steps = int(math.ceil(n)) * 2
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            h = h0 + (h1 - h0) * i / steps
            for w in range(width):
                for v in range(width):
                    self.put(x + w - width // 2, h + v - width // 2, c)

    def disc(self, cx, ch, r, c):
        for yy in range(int(ch - r - 1), int(ch + r + 2)):
            for xx in range(int(cx - r - 1), int(cx + r + 2)):
                if (xx - cx) ** 2 + (yy - ch) ** 2 <= r * r + 0.5:
                    self.put(xx, yy, c)

    def poly(self, pts, c):
        """A filled polygon (scanline, even-odd), points in (x, h)."""
        hs = [p[1] for p in pts]
        for h in range(int(math.floor(min(hs))), int(math.ceil(max(hs))) + 1):
            xs = []
            for i in range(len(pts)):
                (x0, h0), (x1, h1) = pts[i], pts[(i + 1) % len(pts)]
                if (h0 <= h < h1) or (h1 <= h < h0):
                    xs.append(x0 + (h - h0) * (x1 - x0) / (h1 - h0))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[i])), int(round(xs[i + 1])) + 1):
                    self.put(x, h, c)

    def arc(self, cx, ch, r, a0, a1, c, width=2):
        a, step = a0, (1.5 if a1 >= a0 else -1.5)
        while (a <= a1) if step > 0 else (a >= a1):
            for w in range(width):
                rr = r - w
                self.put(cx + rr * math.cos(math.radians(a)), ch + rr * math.sin(math.radians(a)), c)
            a += step

    def outline(self, colour):
        """A dark one-pixel rim around everything drawn in this cell so far."""
        s = self.s
        filled = set()
        for y in range(CELL_H):
            row = (self.oy + y) * s.width + self.ox
            for x in range(CELL_W):
                if s.pixels[row + x][3] > 0:
                    filled.add((x, y))
        for (x, y) in sorted(filled):
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if (nx, ny) not in filled and 0 <= nx < CELL_W and 0 <= ny < CELL_H:
                    s.pixels[(self.oy + ny) * s.width + self.ox + nx] = colour

    def tint(self, colour):
        """Blends every opaque pixel of the cell toward `colour` (its alpha is the strength)."""
        s, t = self.s, colour[3] / 255.0
        for y in range(CELL_H):
            row = (self.oy + y) * s.width + self.ox
            for x in range(CELL_W):
                p = s.pixels[row + x]
                if p[3] > 0:
                    s.pixels[row + x] = tuple(int(round(p[i] + (colour[i] - p[i]) * t)) for i in range(3)) + (p[3],)


def polar(x, h, angle, length):
    return x + length * math.cos(math.radians(angle)), h + length * math.sin(math.radians(angle))


# ------------------------------------------------------------------ the figure


def body_points(pose):
    crouch, lean = pose.get("crouch", 0), pose.get("lean", 0)
    hip = (lean * 0.35, HIP_H - crouch)
    shoulder = (lean, SHOULDER_H - crouch)
    return hip, shoulder


def draw_leg(c, hip, foot_x, lift, colour, dark):
    fx, fh = foot_x, lift
    hx, hh = hip
    mid_x, mid_h = (hx + fx) / 2, (hh + fh) / 2
    bend = max(0.0, 18 - math.hypot(fx - hx, hh - fh) / 2.4)
    knee = (mid_x + bend * 0.6 + 2, mid_h + 2)
    c.line(hx, hh, knee[0], knee[1], colour, 6)
    c.line(knee[0], knee[1], fx, fh + 5, dark, 5)
    c.poly([(fx - 3, fh + 9), (fx + 3, fh + 9), (fx + 7, fh + 1), (fx + 7, fh), (fx - 4, fh)], P["boots"])


def draw_tails(c, pose, hip, shoulder):
    flare = pose.get("flare", 0)
    hx, hh = hip
    hem = max(12, hh - 24)
    c.poly([(shoulder[0] - 8, WAIST_H - pose.get("crouch", 0)), (hx + 8, hh + 2), (hx + 10, hem + 3),
            (hx - 4, hem - 1), (hx - 14 - flare, hem + 2 + flare * 0.4), (hx - 11 - flare * 0.5, hh + 4)], P["coat_dark"])
    c.line(hx - 14 - flare, hem + 2 + flare * 0.4, hx + 10, hem + 3, P["trim_dark"], 1)


def draw_torso(c, pose, hip, shoulder):
    sx, sh = shoulder
    hx, hh = hip
    wh = WAIST_H - pose.get("crouch", 0)
    c.poly([(sx - 9, sh + 1), (sx + 8, sh + 1), (hx + 8, wh - 2), (hx + 9, hh - 2), (hx - 9, hh - 2), (hx - 9, wh - 2)], P["coat"])
    c.poly([(sx + 2, sh), (sx + 8, sh + 1), (hx + 8, wh - 2), (hx + 4, wh - 2)], P["coat_light"])
    c.line(sx + 3, sh - 1, hx + 3, hh, P["trim"], 1)          # the coat's front edge
    c.line(hx - 9, wh - 1, hx + 9, wh - 1, P["trim"], 2)       # the belt
    c.put(hx + 1, wh - 1, P["trim_dark"])
    c.line(sx - 9, sh + 1, sx + 8, sh + 1, P["coat_light"], 2)  # the shoulders


def draw_head(c, pose, shoulder):
    sx, sh = shoulder
    tilt = pose.get("tilt", 0)
    hx, hh = sx + 1 + tilt, sh + (HEAD_H - SHOULDER_H)
    tail = pose.get("tail", 4)
    # the mane tied at the back, trailing
    c.line(hx - 5, hh + 2, hx - 9 - tail, hh - 6 - tail * 0.3, P["hair_dark"], 3)
    c.line(hx - 9 - tail, hh - 6 - tail * 0.3, hx - 11 - tail * 1.4, hh - 13, P["hair"], 2)
    c.line(sx - 1, sh + 2, sx + 1, sh + 5, P["skin_dark"], 3)   # the neck
    c.disc(hx, hh, 7, P["skin"])
    c.poly([(hx - 8, hh + 1), (hx - 7, hh + 7), (hx + 1, hh + 9), (hx + 7, hh + 6), (hx + 8, hh + 3),
            (hx + 2, hh + 4), (hx - 2, hh + 1), (hx - 4, hh - 5), (hx - 7, hh - 5)], P["hair"])
    c.line(hx - 6, hh + 7, hx + 4, hh + 8, P["hair_dark"], 1)
    eye = P["eye_glow"] if pose.get("glare") else P["eye"]
    c.put(hx + 4, hh + 1, eye)
    c.put(hx + 5, hh + 1, eye)
    c.put(hx + 6, hh - 3, P["skin_dark"])                      # the mouth
    # the scarf at the neck, its ends trailing
    c.line(sx - 5, sh + 3, sx + 5, sh + 3, P["scarf"], 3)
    c.line(sx - 5, sh + 3, sx - 9 - tail, sh - 2 - tail * 0.2, P["scarf"], 3)
    c.line(sx - 9 - tail, sh - 2 - tail * 0.2, sx - 13 - tail * 1.3, sh - 5, P["scarf_dark"], 2)


def draw_back_arm(c, pose, shoulder, sleeve=None):
    sx, sh = shoulder
    sleeve = sleeve or P["coat_dark"]
    a = pose.get("back", 250)
    elbow = polar(sx - 6, sh - 1, a, 9)
    hand = polar(elbow[0], elbow[1], a + pose.get("back_bend", 20), 9)
    c.line(sx - 6, sh - 1, elbow[0], elbow[1], sleeve, 5)
    c.line(elbow[0], elbow[1], hand[0], hand[1], sleeve, 4)
    if pose.get("hand") == "open":
        c.line(hand[0], hand[1], hand[0] + 2, hand[1] + 5, P["skin"], 2)   # fingers up, beckoning
        c.put(hand[0] + 3, hand[1] + 6 + pose.get("curl", 0), P["skin_dark"])
    c.disc(hand[0], hand[1], 2, P["skin"])


def draw_sword_arm(c, pose, shoulder):
    sx, sh = shoulder
    a = pose.get("arm", -20)
    elbow = polar(sx + 5, sh - 1, a - 15, 9)
    hand = polar(elbow[0], elbow[1], a, ARM_LEN - 8)
    c.line(sx + 5, sh - 1, elbow[0], elbow[1], P["coat"], 5)
    c.line(elbow[0], elbow[1], hand[0], hand[1], P["coat_light"], 4)
    c.disc(hand[0], hand[1], 2, P["skin"])
    return hand


def draw_blade(c, pose, hand):
    b = pose.get("blade", pose.get("arm", -20))
    hx, hh = hand
    tip = polar(hx, hh, b, BLADE_LEN)
    guard_a, guard_b = polar(hx, hh, b + 90, 4), polar(hx, hh, b - 90, 4)
    pommel = polar(hx, hh, b + 180, 4)
    c.line(hx, hh, pommel[0], pommel[1], P["trim_dark"], 2)
    c.line(hx, hh, tip[0], tip[1], P["blade_edge"], 2)
    c.line(*polar(hx, hh, b, 3), tip[0], tip[1], P["blade"], 1)
    c.line(guard_a[0], guard_a[1], guard_b[0], guard_b[1], P["guard"], 2)
    c.put(tip[0], tip[1], P["spark_hot"])
    return tip


def draw_effects(c, pose, hand, tip, shoulder):
    for fx in pose.get("fx", ()):
        kind = fx[0]
        if kind == "arc":
            _, a0, a1, r = fx
            cx, ch = shoulder[0] + 4, shoulder[1] - 2
            c.arc(cx, ch, r + 2, a0, a1, P["slash_faint"], 3)
            c.arc(cx, ch, r, a0, a1, P["slash_soft"], 3)
            c.arc(cx, ch, r - 1, a0 + (a1 - a0) * 0.25, a1, P["slash"], 2)
        elif kind == "streak":
            length = fx[1]
            b = pose.get("blade", 0)
            for k, col in ((0, P["slash"]), (3, P["slash_soft"]), (-3, P["slash_soft"]), (6, P["slash_faint"])):
                x0, h0 = polar(tip[0], tip[1] + k * 0.3, b + 180, 6 + abs(k))
                x1, h1 = polar(tip[0], tip[1] + k * 0.3, b + 180, length - abs(k) * 3)
                c.line(x0, h0 + k, x1, h1 + k, col, 1)
            c.disc(tip[0] + 2, tip[1], 3, P["slash"])
        elif kind == "spin":
            phase = fx[1]
            cx, ch = shoulder[0], shoulder[1] - 8
            for i in range(3):
                a0 = phase + i * 120
                c.arc(cx, ch, 44 - i * 2, a0, a0 + 80, P["slash_soft"] if i else P["slash"], 3)
            c.arc(cx, ch, 30, phase + 60, phase + 200, P["slash_faint"], 2)
        elif kind == "charge":
            level = fx[1]
            cx, ch = shoulder[0] - 2, 40 - pose.get("crouch", 0)
            for i in range(8 + level * 6):
                ang = (i * 67 + level * 29) % 360
                r = 20 + (i * 13) % 16
                x, h = polar(cx, ch, ang, r)
                c.line(x, h, x, h + 4 + level * 2, P["aura"] if i % 2 else P["aura_soft"], 2)
            for k in range(1 + level // 2):
                c.arc(cx, ch, 28 + level * 3 - k * 5, 0, 360, P["aura"] if k else P["aura_soft"], 1)
            if level >= 1:
                c.disc(hand[0], hand[1], 2 + level, P["aura_soft"])
                c.line(*hand, *tip, P["aura_soft"], 1)
        elif kind == "glint":
            x, h = tip
            for d in range(1, 7):
                c.put(x + d, h, P["spark_hot"])
                c.put(x - d, h, P["spark_hot"])
                c.put(x, h + d, P["spark_hot"])
                c.put(x, h - d, P["spark_hot"])
            c.disc(x, h, 2, P["spark"])
        elif kind == "dust":
            for i in range(14):
                c.put(-14 - i * 2, 1 + (i * 7) % 5, P["dust"])
                c.put(-10 - i * 3, 3 + (i * 5) % 7, P["dust"])
        elif kind == "lines":
            for i, h in enumerate((20, 34, 48, 60)):
                c.line(-22 - i * 3, h, -46 - i * 5, h, P["slash_faint"], 1)


def draw_figure(sheet, ox, oy, pose):
    c = Cell(sheet, ox, oy)
    hand, tip, shoulder = _draw_body(c, pose)
    c.outline(P["outline"])
    if "hurt" in [f[0] for f in pose.get("fx", ())]:
        c.tint(P["hurt"])
    for fx in pose.get("fx", ()):
        if fx[0] == "ghost":  # an afterimage left behind: only where the figure is not
            _draw_body(Cell(_Behind(sheet, fx[1]), ox, oy), dict(pose, fx=()), colours_only=P["ghost"])
    draw_effects(c, pose, hand, tip, shoulder)


class _Behind:
    """A sheet seen shifted left by dx pixels that only paints where nothing is yet: the afterimage
    trailing behind a figure already drawn."""

    def __init__(self, sheet, dx):
        self.sheet, self.dx = sheet, dx
        self.width = sheet.width
        self.pixels = sheet.pixels

    def put(self, x, y, c):
        x -= self.dx
        if 0 <= x < self.sheet.width and 0 <= y < self.sheet.height and self.pixels[y * self.width + x][3] == 0:
            self.sheet.put(x, y, c)


def _draw_body(c, pose, colours_only=None):
    if colours_only is not None:
        saved = dict(P)
        for k in P:
            P[k] = colours_only
    try:
        hip, shoulder = body_points(pose)
        beckons = pose.get("hand") == "open"
        if not beckons:
            draw_back_arm(c, pose, shoulder)
        draw_leg(c, hip, pose.get("bf", -8), pose.get("bl", 0), P["trousers_dark"], P["trousers_dark"])
        draw_tails(c, pose, hip, shoulder)
        draw_leg(c, hip, pose.get("ff", 8), pose.get("fl", 0), P["trousers"], P["trousers_dark"])
        draw_torso(c, pose, hip, shoulder)
        draw_head(c, pose, shoulder)
        if beckons:  # held out in front, toward the hero
            draw_back_arm(c, pose, shoulder, P["coat_light"])
        hand = draw_sword_arm(c, pose, shoulder)
        tip = draw_blade(c, pose, hand)
    finally:
        if colours_only is not None:
            P.update(saved)
    return hand, tip, shoulder


# ------------------------------------------------------------------ the clash spark

SPARK_CELL = 48


def draw_clash(sheet, ox, oy, frame):
    """A star of light where blade meets blade: it flashes, widens and frays in four frames."""
    cx, cy = ox + SPARK_CELL // 2, oy + SPARK_CELL // 2
    r = [6, 12, 17, 20][frame]
    core = [P["spark_hot"], P["spark_hot"], P["spark"], P["slash_soft"]][frame]
    for ang in range(0, 360, 45):
        length = r if ang % 90 == 0 else r * 0.6
        for d in range(int(length)):
            if frame == 3 and d % 3 == 0:
                continue
            x = cx + int(round(d * math.cos(math.radians(ang + frame * 8))))
            y = cy - int(round(d * math.sin(math.radians(ang + frame * 8))))
            sheet.put(x, y, core if d < length * 0.6 else P["slash_soft"])
    for yy in range(-3, 4):
        for xx in range(-3, 4):
            if xx * xx + yy * yy <= 9 - frame * 3:
                sheet.put(cx + xx, cy + yy, P["spark_hot"])
    for i in range(frame * 4):
        ang = i * 97 % 360
        d = r + 2 + i % 4
        sheet.put(cx + int(d * math.cos(math.radians(ang))), cy - int(d * math.sin(math.radians(ang))), P["spark"])

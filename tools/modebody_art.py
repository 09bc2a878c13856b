"""The drawing of the heroes on the mode-driven body (used by make_modebody_content.py): a posed
figure drawn from a few body points, dressed by each hero's style (palette, head, clothes, cape,
weapon), and the effects of its moves. Every frame is a 64 x 64 cell with the feet at x 32, y 56;
the figure stands about 40 px (2.5 units) tall and faces right.

A pose is a dict of offsets from the standing figure:
  lean  torso x shift at the shoulders     bob   vertical shift of the whole upper body (+ down)
  fx/bx front / back foot x from the hip   fl/bl lift of the front / back foot
  hand  front hand (x, y) in the cell      back  back hand (x, y) in the cell
  aim   weapon angle in degrees (0 = right, 90 = up), for weapons held in the front hand
  fx_*  effect flags: "arc" (a0, a1, r), "streak", "spark", "glow", "charge", "hurt", "bolt", ...
"""
import math

from pixelsheet import rgba

CELL = 64
FOOT_X, FOOT_Y = 32, 56
PIVOT = (FOOT_X / CELL, (CELL - FOOT_Y) / CELL)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (a[3],)


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


class Canvas:
    """Draws into a sheet at a cell offset."""

    def __init__(self, sheet, ox, oy):
        self.s, self.ox, self.oy = sheet, ox, oy

    def put(self, x, y, c):
        if 0 <= x < CELL and 0 <= y < CELL:
            self.s.put(self.ox + int(x), self.oy + int(y), c)

    def rect(self, x, y, w, h, c):
        for yy in range(int(y), int(y + h)):
            for xx in range(int(x), int(x + w)):
                self.put(xx, yy, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        x0, y0, x1, y1 = int(round(x0)), int(round(y0)), int(round(x1)), int(round(y1))
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            y = y0 + (y1 - y0) * i / n
            for w in range(width):
                for v in range(width):
                    self.put(int(round(x)) + w - width // 2, int(round(y)) + v - width // 2, c)

    def disc(self, cx, cy, r, c):
        for yy in range(int(cy - r - 1), int(cy + r + 2)):
            for xx in range(int(cx - r - 1), int(cx + r + 2)):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r:
                    self.put(xx, yy, c)

    def ring(self, cx, cy, r, width, c):
        for yy in range(int(cy - r - 1), int(cy + r + 2)):
            for xx in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
                if r - width <= d <= r:
                    self.put(xx, yy, c)

    def arc(self, cx, cy, r, a0, a1, c, width=2):
        step = 2 if r > 8 else 4
        a = a0
        while (a <= a1) if a0 <= a1 else (a >= a1):
            x = cx + r * math.cos(math.radians(a))
            y = cy - r * math.sin(math.radians(a))
            for w in range(width):
                self.put(int(round(x)), int(round(y)) + w, c)
            a += step if a0 <= a1 else -step

    def outline_pass(self, colour):
        """A dark one-pixel rim around everything drawn in this cell, so the figure reads on any
        background."""
        s = self.s
        filled = set()
        for y in range(CELL):
            for x in range(CELL):
                if s.pixels[(self.oy + y) * s.width + self.ox + x][3] > 0:
                    filled.add((x, y))
        for (x, y) in sorted(filled):
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (x + dx, y + dy)
                if n not in filled and 0 <= n[0] < CELL and 0 <= n[1] < CELL:
                    s.pixels[(self.oy + n[1]) * s.width + self.ox + n[0]] = colour


# ------------------------------------------------------------------ the figure

HIP_Y = FOOT_Y - 17       # hips 17 px above the feet
SHOULDER_Y = FOOT_Y - 29  # shoulders
HEAD_Y = FOOT_Y - 38      # top of the face


def draw_legs(c, st, pose):
    p = st["palette"]
    width = 3 if st.get("bulk", 0) < 1 else 4
    for side, dx, lift in (("b", pose.get("bx", -2), pose.get("bl", 0)), ("f", pose.get("fx", 2), pose.get("fl", 0))):
        hip = FOOT_X - 2 + (0 if side == "b" else 3) + pose.get("lean", 0) // 2
        fx, fy = FOOT_X + dx + (0 if side == "f" else -1), FOOT_Y - lift
        knee_x = (hip + fx) / 2 + (1 if lift else 0)
        knee_y = (HIP_Y + pose.get("bob", 0) + fy) / 2 - (2 if lift > 3 else 0)
        leg = p["legs"] if side == "f" else p["legs_dark"]
        c.line(hip, HIP_Y + pose.get("bob", 0), knee_x, knee_y, leg, width)
        c.line(knee_x, knee_y, fx, fy - 1, leg, width)
        c.rect(fx - 2, fy - 2, 5, 2, p["boots"])


def torso_box(st, pose):
    lean, bob = pose.get("lean", 0), pose.get("bob", 0)
    half = 4 + st.get("bulk", 0)
    return FOOT_X + lean - half, SHOULDER_Y + bob, half * 2 + 1, HIP_Y - SHOULDER_Y + 2


def draw_cape(c, st, pose, frame):
    p = st["palette"]
    kind = st.get("cape")
    if not kind:
        return
    x, y, w, h = torso_box(st, pose)
    flutter = [0, 1, 2, 1][frame % 4] + abs(pose.get("lean", 0)) // 2
    back = x - 1
    if kind == "cloak":
        for i in range(h + 6):
            c.rect(back - (i * (2 + flutter)) // 10 - 1, y + i, 4, 1, p["cape"])
        c.rect(back - 2 - flutter, y + h + 5, 5, 1, p["cape_dark"])
    elif kind == "scarf":
        sy = y + 1
        for i in range(10 + flutter * 2):
            wave = int(round(math.sin((i + frame) * 0.8)))
            c.rect(back - i, sy + i // 3 + wave, 2, 2, p["cape"] if i % 4 else p["cape_dark"])
    elif kind == "cape":
        for i in range(h + 3):
            c.rect(back - 2 - (i * flutter) // 8, y + i, 4, 1, p["cape"] if i % 5 else p["cape_dark"])
    elif kind == "tails":
        for t in (0, 3):
            c.line(back + 1, y + h - 4 + t, back - 5 - flutter, y + h + 3 + t, p["cape"], 2)


def draw_torso(c, st, pose):
    p = st["palette"]
    x, y, w, h = torso_box(st, pose)
    coat = st.get("coat", "tunic")
    c.rect(x, y, w, h, p["coat"])
    c.rect(x, y, w, 2, p["coat_light"])
    c.rect(x + w - 3, y + 2, 2, h - 4, p["coat_light"])
    c.rect(x, y + h - 7, w, 2, p["accent"])  # belt or sash
    if coat == "long":
        for i in range(6):
            c.rect(x - i // 3, y + h + i, w + (i // 2), 1, p["coat_dark"] if i % 3 else p["coat"])
    elif coat == "armor":
        c.rect(x - 1, y, w + 2, 4, p["armor"])
        c.rect(x - 2, y + 1, 3, 3, p["armor_light"])
        c.rect(x + w - 1, y + 1, 3, 3, p["armor_light"])
        c.rect(x + 2, y + 6, w - 4, 4, p["armor"])
    elif coat == "robe":
        for i in range(5):
            c.rect(x - 1, y + h + i, w + 2, 1, p["coat_dark"])
    elif coat == "vest":
        c.rect(x + w // 2 - 1, y + 2, 2, h - 8, p["coat_dark"])


def head_origin(st, pose):
    return FOOT_X + pose.get("lean", 0) + 1 + pose.get("head_dx", 0), HEAD_Y + pose.get("bob", 0)


def draw_head(c, st, pose):
    p = st["palette"]
    hx, hy = head_origin(st, pose)
    skin = p["hurt"] if pose.get("fx_hurt") else p["skin"]
    c.rect(hx - 3, hy, 7, 7, skin)
    c.put(hx + 2, hy + 3, p["eye"])
    c.put(hx + 2, hy + 2, p["eye"])
    hair = st.get("hair")
    H, D = p["hair"], p["hair_dark"]
    if hair == "hood":
        c.rect(hx - 5, hy - 2, 9, 3, H)
        c.rect(hx - 5, hy, 3, 8, H)
        c.rect(hx + 3, hy - 1, 2, 3, H)
        c.rect(hx - 6, hy + 4, 2, 5, D)
    elif hair == "spiky":
        c.rect(hx - 4, hy - 1, 9, 2, H)
        for i, (sx, sy) in enumerate(((-5, -4), (-2, -5), (1, -4), (4, -3), (-6, -1))):
            c.line(hx + sx + 1, hy, hx + sx, hy + sy, H if i % 2 else D, 2)
        c.rect(hx - 5, hy, 3, 5, H)
    elif hair == "ponytail":
        c.rect(hx - 4, hy - 2, 9, 3, H)
        c.rect(hx - 5, hy, 3, 5, H)
        c.line(hx - 5, hy + 1, hx - 9, hy + 7 + pose.get("bob", 0) // 2, D, 2)
        c.put(hx + 3, hy - 2, p["accent"])
    elif hair == "helm":
        c.rect(hx - 4, hy - 2, 9, 4, p["armor"])
        c.rect(hx - 4, hy + 2, 2, 4, p["armor"])
        c.line(hx - 3, hy - 2, hx - 7, hy - 7, p["armor_light"], 2)  # horn
        c.line(hx + 3, hy - 2, hx + 5, hy - 7, p["armor_light"], 2)
        c.rect(hx - 1, hy + 1, 5, 1, D)  # visor slit
    elif hair == "topknot":
        c.rect(hx - 4, hy - 1, 9, 2, H)
        c.rect(hx - 4, hy, 2, 4, H)
        c.disc(hx - 1, hy - 4, 2, D)
        c.rect(hx - 3, hy + 7, 8, 2, H)  # beard
    elif hair == "strawhat":
        c.rect(hx - 4, hy - 1, 8, 2, H)
        c.rect(hx - 8, hy - 2, 16, 2, p["hat"])
        c.rect(hx - 4, hy - 5, 8, 3, p["hat"])
        c.rect(hx - 4, hy - 3, 8, 1, p["accent"])
    elif hair == "feathercap":
        c.rect(hx - 4, hy - 1, 9, 2, H)
        c.rect(hx - 5, hy, 3, 6, H)
        c.rect(hx - 4, hy - 4, 9, 3, p["hat"])
        c.line(hx - 3, hy - 4, hx - 9, hy - 9, p["accent"], 2)  # feather
        c.put(hx - 9, hy - 10, p["accent"])


def draw_arm(c, st, pose, which):
    p = st["palette"]
    x, y, w, h = torso_box(st, pose)
    shoulder = (x + w - 2, y + 2) if which == "front" else (x + 1, y + 2)
    hand = pose["hand"] if which == "front" else pose.get("back", (shoulder[0] - 2, shoulder[1] + 9))
    colour = p["sleeve"] if which == "front" else p["sleeve_dark"]
    width = 2 + (1 if st.get("bulk", 0) >= 2 else 0)
    c.line(shoulder[0], shoulder[1], hand[0], hand[1], colour, width)
    c.rect(hand[0] - 1, hand[1] - 1, 2 + (1 if st.get("gauntlets") else 0), 2 + (1 if st.get("gauntlets") else 0),
           p["gauntlet"] if st.get("gauntlets") else p["skin"])


# ------------------------------------------------------------------ weapons

def point(origin, angle, length):
    return (origin[0] + length * math.cos(math.radians(angle)), origin[1] - length * math.sin(math.radians(angle)))


def draw_weapon(c, st, pose):
    p = st["palette"]
    kind = st["weapon"]
    hand = pose["hand"]
    aim = pose.get("aim", 60)
    if kind in ("sword", "katana", "stiletto", "claymore", "greatsword"):
        length = {"sword": 15, "katana": 17, "stiletto": 11, "claymore": 21, "greatsword": 25}[kind]
        width = {"sword": 2, "katana": 1, "stiletto": 1, "claymore": 4, "greatsword": 5}[kind]
        tip = point(hand, aim, length)
        pommel = point(hand, aim + 180, 5 if kind in ("claymore", "greatsword") else 3)
        c.line(pommel[0], pommel[1], hand[0], hand[1], p["grip"], 2)
        c.line(hand[0], hand[1], tip[0], tip[1], p["blade"], width)
        c.line(hand[0], hand[1], tip[0], tip[1], p["blade_edge"], 1)
        guard_a = point(hand, aim + 90, 2 + width // 2)
        guard_b = point(hand, aim - 90, 2 + width // 2)
        c.line(guard_a[0], guard_a[1], guard_b[0], guard_b[1], p["accent"], 1)
        if kind == "stiletto" and pose.get("offhand_blade", True):
            back = pose.get("back")
            if back:
                t2 = point(back, aim - 20, 8)
                c.line(back[0], back[1], t2[0], t2[1], p["blade"], 1)
    elif kind == "bow":
        draw_bow(c, p, hand, aim, pose.get("draw", 0), pose.get("back"), 10)
    elif kind == "longbow":
        draw_bow(c, p, hand, aim, pose.get("draw", 0), pose.get("back"), 13)
    elif kind == "gauntlets":
        for h in (hand, pose.get("back")):
            if h:
                c.rect(h[0] - 2, h[1] - 2, 5, 5, p["gauntlet"])
                c.rect(h[0] - 1, h[1] - 2, 3, 1, p["blade"])


def draw_bow(c, p, hand, aim, drawn, back, half):
    """A bow held up in the front hand; `drawn` (0..1) pulls the string back toward the back hand."""
    up = point(hand, aim + 90, half)
    down = point(hand, aim - 90, half)
    bend = point(hand, aim, 4)
    c.line(up[0], up[1], bend[0], bend[1], p["bow"], 2)
    c.line(bend[0], bend[1], down[0], down[1], p["bow"], 2)
    nock = point(hand, aim + 180, 2 + 6 * drawn)
    c.line(up[0], up[1], nock[0], nock[1], p["string"], 1)
    c.line(nock[0], nock[1], down[0], down[1], p["string"], 1)
    if drawn > 0.2:
        tip = point(hand, aim, 6)
        c.line(nock[0], nock[1], tip[0], tip[1], p["arrow"], 1)
        c.put(int(tip[0]), int(tip[1]), p["accent"])


# ------------------------------------------------------------------ effects

def draw_effects(c, st, pose, frame):
    p = st["palette"]
    fxc, fxs = p["effect"], p["effect_soft"]
    if "fx_arc" in pose:
        a0, a1, r = pose["fx_arc"]
        cx, cy = FOOT_X + 2, SHOULDER_Y + 6
        c.arc(cx, cy, r, a0, a1, fxs, 3)
        c.arc(cx, cy, r, a0, a1, fxc, 1)
    if pose.get("fx_streak"):
        for i, y in enumerate((SHOULDER_Y + 2, SHOULDER_Y + 8, HIP_Y, HIP_Y + 7)):
            c.rect(FOOT_X - 22 + 3 * frame, y + i % 2, 12 - 2 * i, 1, fxs)
    if pose.get("fx_spark"):
        sx, sy = pose["fx_spark"]
        for dx, dy in ((0, 0), (1, 1), (-1, 1), (1, -1), (-1, -1), (2, 0), (-2, 0), (0, 2), (0, -2), (3, 0), (-3, 0)):
            c.put(sx + dx, sy + dy, fxc if abs(dx) + abs(dy) <= 2 else fxs)
    if pose.get("fx_glow"):
        r = pose["fx_glow"]
        c.ring(FOOT_X, (SHOULDER_Y + HIP_Y) // 2, r, 1, fxs)
        c.ring(FOOT_X, (SHOULDER_Y + HIP_Y) // 2, r - 3, 1, with_alpha(fxc, 120))
    if pose.get("fx_charge"):
        hx, hy = pose["hand"]
        n = pose["fx_charge"]
        for i in range(n):
            a = frame * 40 + i * (360 // max(n, 1))
            q = point((hx, hy), a, 5 + (i % 2) * 2)
            c.put(int(q[0]), int(q[1]), fxc)
        c.disc(hx, hy, 1 + n // 3, fxs)
    if pose.get("fx_bolt"):
        bx = FOOT_X + pose["fx_bolt"]
        y = 4
        x = bx
        while y < FOOT_Y:
            nx = x + ((y // 4) % 3 - 1) * 2
            c.line(x, y, nx, y + 4, fxc, 1)
            x, y = nx, y + 4
    if pose.get("fx_flame"):
        hx, hy = pose["hand"]
        tip = point(pose["hand"], pose.get("aim", 60), 18)
        for i in range(7):
            q = (hx + (tip[0] - hx) * i / 6, hy + (tip[1] - hy) * i / 6)
            r = 2 if i % 2 else 1
            c.disc(q[0], q[1] - (frame + i) % 3, r, fxc if i % 2 else fxs)
    if pose.get("fx_swirl"):
        cx, cy = FOOT_X + pose["fx_swirl"], HIP_Y
        for k in range(3):
            c.arc(cx, cy - k * 5, 8 - k * 2, frame * 50 + k * 60, frame * 50 + k * 60 + 200, fxs if k % 2 else fxc, 1)
    if pose.get("fx_rain"):
        for i in range(5):
            x = 8 + i * 11 + (frame * 3) % 7
            c.line(x, 2 + (i * 5 + frame * 6) % 12, x + 2, 10 + (i * 5 + frame * 6) % 12, fxc, 1)
    if pose.get("fx_ground"):
        w = pose["fx_ground"]
        c.rect(FOOT_X - w, FOOT_Y, 2 * w, 2, fxs)
        for i in range(0, 2 * w, 4):
            c.put(FOOT_X - w + i, FOOT_Y - 1 - (i + frame) % 3, fxc)
    if pose.get("fx_hurt"):
        hx, hy = head_origin(st, pose)
        c.line(hx - 9, hy - 2, hx - 6, hy + 2, p["hurt"], 1)
        c.line(hx + 7, hy - 3, hx + 5, hy + 1, p["hurt"], 1)


def resolve(pose):
    """Hands given relative to the shoulders ("h", "b") become cell points ("hand", "back")."""
    pose = dict(pose)
    lean, bob = pose.get("lean", 0), pose.get("bob", 0)
    if "h" in pose:
        pose["hand"] = (FOOT_X + lean + 4 + pose["h"][0], SHOULDER_Y + bob + 2 + pose["h"][1])
    if "b" in pose:
        pose["back"] = (FOOT_X + lean - 3 + pose["b"][0], SHOULDER_Y + bob + 2 + pose["b"][1])
    return pose


def draw_figure(sheet, ox, oy, st, pose, frame):
    c = Canvas(sheet, ox, oy)
    pose = resolve(pose)
    draw_cape(c, st, pose, frame)
    draw_arm(c, st, pose, "back")
    if st["weapon"] in ("bow", "longbow"):
        draw_legs(c, st, pose)
        draw_torso(c, st, pose)
        draw_head(c, st, pose)
        draw_weapon(c, st, pose)
        draw_arm(c, st, pose, "front")
    else:
        draw_legs(c, st, pose)
        draw_torso(c, st, pose)
        draw_head(c, st, pose)
        draw_arm(c, st, pose, "front")
        draw_weapon(c, st, pose)
    c.outline_pass(st["palette"]["outline"])
    draw_effects(c, st, pose, frame)

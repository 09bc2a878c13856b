"""The wind dragon Vyrmoth drawn in pixels: its body seen from the front (wings spread, the head a
separate sprite) and from the side (the profile it fights in during its side stance), its two heads,
its hiding storm cloud, its fall, its wind drops and bullets, its beam and its sparks. Used by
make_vyrmoth_content.py; standard library only, byte-identical on every run.

Shapes are drawn in world units around each cell's origin (the dragon object's position), 16 pixels
to the unit, with y up; each shape is filled in three tones by height and outlined on its own edge,
so the parts read apart as in hand-made pixel art.
"""
import math

from pixelsheet import PIXELS_PER_UNIT as PPU, Sheet, rgba

# Jade and teal scales over a pale sea-foam belly, mint wings and wind (the wind element's colour),
# ivory horns and claws, an indigo outline: apart from the frost warden's ice blue and the heroes.
P = {
    "edge": rgba("1b2238"), "dark": rgba("2c5a60"), "mid": rgba("3f8a80"), "light": rgba("6cc2a6"),
    "belly": rgba("dbe9c9"), "belly_dark": rgba("a6c59f"), "belly_line": rgba("8cae8a"),
    "wing": rgba("7ff0c8", 190), "wing_dark": rgba("48b896", 200), "wing_light": rgba("c2ffe6", 200),
    "bone": rgba("23464d"), "horn": rgba("efe6cf"), "horn_dark": rgba("b5a98d"),
    "eye": rgba("f4ff8c"), "pupil": rgba("141a2c"), "mouth": rgba("10192b"),
    "wind": rgba("78ffc1", 210), "wind_pale": rgba("d2fff0", 190), "glow": rgba("f2fff8"),
    "cloud": rgba("56657a", 235), "cloud_dark": rgba("3a4558", 240), "cloud_light": rgba("8797aa", 230),
    "dust": rgba("c9b89a", 200), "dust_light": rgba("e8dcc4", 160),
}
HURT = {"dark": rgba("6f9a9a"), "mid": rgba("9cd0c4"), "light": rgba("d8f6ea"), "belly": rgba("ffffff")}
WEAK = {"dark": rgba("2a4a50"), "mid": rgba("36706a"), "light": rgba("4f9a86"), "wing": rgba("5fc0a0", 170)}


class Frame:
    """One cell: pixels with the origin at (ox, oy), y up in units."""

    def __init__(self, w, h, ox, oy, palette=None):
        self.w, self.h, self.ox, self.oy = w, h, ox, oy
        self.px = [None] * (w * h)
        self.p = dict(P)
        if palette:
            self.p.update(palette)

    def at(self, u, v):
        return self.ox + u * PPU, self.oy - v * PPU

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h and c is not None:
            if len(c) == 4 and c[3] < 255 and self.px[y * self.w + x] is not None:
                under = self.px[y * self.w + x]
                a = c[3] / 255.0
                c = tuple(int(round(c[i] * a + under[i] * (1 - a))) for i in range(3)) + (max(c[3], under[3]),)
            self.px[y * self.w + x] = c

    # ---------------------------------------------------------------- masks
    def poly_mask(self, pts):
        """Pixels whose centres lie inside the polygon (units), even-odd."""
        ps = [self.at(u, v) for u, v in pts]
        ys = [p[1] for p in ps]
        mask = set()
        for y in range(max(0, int(math.floor(min(ys)))), min(self.h, int(math.ceil(max(ys))) + 1)):
            cy = y + 0.5
            xs = []
            for i in range(len(ps)):
                (x0, y0), (x1, y1) = ps[i], ps[(i + 1) % len(ps)]
                if (y0 <= cy < y1) or (y1 <= cy < y0):
                    xs.append(x0 + (cy - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(max(0, int(math.ceil(a - 0.5))), min(self.w, int(math.floor(b - 0.5)) + 1)):
                    mask.add((x, y))
        return mask

    def ellipse_mask(self, cu, cv, ru, rv, turn=0.0):
        n = 28
        c, s = math.cos(turn), math.sin(turn)
        pts = []
        for i in range(n):
            a = 2 * math.pi * i / n
            x, y = ru * math.cos(a), rv * math.sin(a)
            pts.append((cu + x * c - y * s, cv + x * s + y * c))
        return self.poly_mask(pts)

    def limb_mask(self, chain, widths):
        """A tapering limb through the points of `chain` (units), `widths` per point."""
        mask = set()
        for i in range(len(chain) - 1):
            (u0, v0), (u1, v1) = chain[i], chain[i + 1]
            w0, w1 = widths[i] / 2, widths[i + 1] / 2
            d = math.hypot(u1 - u0, v1 - v0) or 1e-6
            nu, nv = -(v1 - v0) / d, (u1 - u0) / d
            mask |= self.poly_mask([(u0 + nu * w0, v0 + nv * w0), (u1 + nu * w1, v1 + nv * w1),
                                    (u1 - nu * w1, v1 - nv * w1), (u0 - nu * w0, v0 - nv * w0)])
            mask |= self.ellipse_mask(u1, v1, w1, w1)
        mask |= self.ellipse_mask(chain[0][0], chain[0][1], widths[0] / 2, widths[0] / 2)
        return mask

    # ---------------------------------------------------------------- painting
    def paint(self, mask, tones, edge="edge"):
        """Lit from the upper left: a light rim along the top and left, a dark rim (and, on big
        shapes, the lower fifth) toward the lower right, the mid tone between; the shape's own edge
        outlined."""
        if not mask:
            return
        ys = [y for _, y in mask]
        top, bottom = min(ys), max(ys)
        span = max(1, bottom - top)
        light, mid, dark = (self.p[t] if isinstance(t, str) else t for t in tones)
        lit = 1 + span // 18
        shade = 1 + span // 10
        for (x, y) in mask:
            if any((x - d, y) not in mask or (x, y - d) not in mask for d in range(1, lit + 1)):
                c = light
            elif any((x + d, y) not in mask or (x, y + d) not in mask for d in range(1, shade + 1)):
                c = dark
            elif span > 24 and (y - top) / span > 0.8:
                c = dark
            else:
                c = mid
            self.put(x, y, c)
        e = self.p[edge] if isinstance(edge, str) else edge
        if e is None:
            return
        for (x, y) in mask:
            if any((x + dx, y + dy) not in mask for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                self.put(x, y, e)

    def flat(self, mask, colour, edge=None):
        c = self.p[colour] if isinstance(colour, str) else colour
        self.paint(mask, (c, c, c), edge)

    def dot(self, u, v, colour, size=1):
        x, y = self.at(u, v)
        c = self.p[colour] if isinstance(colour, str) else colour
        for dx in range(size):
            for dy in range(size):
                self.put(int(x) + dx, int(y) + dy, c)

    def stroke(self, pts, colour, width=1):
        c = self.p[colour] if isinstance(colour, str) else colour
        for i in range(len(pts) - 1):
            x0, y0 = self.at(*pts[i])
            x1, y1 = self.at(*pts[i + 1])
            steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
            for s in range(steps + 1):
                t = s / steps
                x, y = int(x0 + (x1 - x0) * t), int(y0 + (y1 - y0) * t)
                for w in range(width):
                    self.put(x, y + w, c)

    def blit(self, sheet, sx, sy):
        for y in range(self.h):
            for x in range(self.w):
                c = self.px[y * self.w + x]
                if c is not None:
                    sheet.put(sx + x, sy + y, c)


def mirror(pts):
    return [(-u, v) for u, v in pts]


# ==================================================================== shared parts

def claws(f, u, v, facing, colour="horn"):
    for i in range(3):
        f.flat(f.limb_mask([(u + (i - 1) * 0.22, v), (u + (i - 1) * 0.3 + 0.08 * facing, v - 0.42)], [0.2, 0.06]),
               colour, "horn_dark")


def wind_swirl(f, cu, cv, r, turn, colour="wind"):
    """A hooked wind stroke, a third of a circle tightening inward."""
    pts = []
    for i in range(9):
        a = turn + i * 0.28
        rr = r * (1 - i * 0.06)
        pts.append((cu + math.cos(a) * rr, cv + math.sin(a) * rr))
    f.stroke(pts, colour, 1)


def wing(f, side, shoulder, wrist, tips, body_end, dark=False):
    """A membrane wing: bones from the shoulder to the wrist and out to each tip, scalloped between."""
    s = 1 if side > 0 else -1
    sh = (shoulder[0] * s, shoulder[1])
    wr = (wrist[0] * s, wrist[1])
    ts = [(u * s, v) for u, v in tips]
    be = (body_end[0] * s, body_end[1])
    outline = [sh, wr, ts[0]]
    for a, b in zip(ts, ts[1:] + [be]):
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        outline.append((mid[0] + (wr[0] - mid[0]) * 0.3, mid[1] + (wr[1] - mid[1]) * 0.3))
        outline.append(b)
    tones = ("wing_dark", "wing_dark", "wing_dark") if dark else ("wing_light", "wing", "wing_dark")
    f.paint(f.poly_mask(outline), tones, "wing_dark" if not dark else "bone")
    bone = "bone"
    f.paint(f.limb_mask([sh, wr], [0.42, 0.3]), ("mid", "dark", "dark") if not dark else ("dark", "dark", "dark"), bone)
    for t in ts:
        f.flat(f.limb_mask([wr, t], [0.2, 0.08]), "bone")
    f.flat(f.limb_mask([wr, (wr[0] + 0.35 * s, wr[1] + 0.45)], [0.22, 0.06]), "horn", "horn_dark")


# ==================================================================== the front view

FRONT_W, FRONT_H = 192, 168
FRONT_O = (96, 88)  # the object's origin in the cell


def front_body(f, pose):
    dy = pose.get("dy", 0)
    up = pose.get("up", 0)          # wing beat: -1 down .. 1 up
    spread = pose.get("spread", 0)  # wings wider
    reach = pose.get("reach", 0)    # legs driven down
    arms = pose.get("arms", "rest")
    fold = pose.get("fold", 0)      # wings folded in (0 open .. 1 folded)
    # wings, both behind the body
    for side in (1, -1):
        wr = (2.3 + 0.35 * spread - 1.0 * fold, 2.5 + 1.1 * up + dy - 0.6 * fold + 1.2 * fold * max(0, up))
        tips = [(wr[0] + 2.1 - 1.3 * fold + 0.3 * spread, wr[1] - 0.4 + 0.6 * up + 0.8 * fold),
                (wr[0] + 1.9 - 1.2 * fold + 0.3 * spread, wr[1] - 1.9 + 0.35 * up),
                (wr[0] + 1.1 - 0.8 * fold, wr[1] - 3.2 + 0.2 * up)]
        wing(f, side, (0.9, 1.2 + dy), wr, tips, (1.3, -0.7 + dy))
    # tail curling below, then the hind legs
    sw = pose.get("tail", 0)
    tail = [(0.2, -1.2 + dy), (0.9 + sw * 0.3, -2.4 + dy), (0.5 + sw * 0.6, -3.4 + dy), (-0.5 + sw * 0.4, -3.7 + dy),
            (-1.2 + sw * 0.2, -3.3 + dy)]
    f.paint(f.limb_mask(tail, [1.0, 0.8, 0.6, 0.4, 0.15]), ("light", "mid", "dark"))
    fin = tail[-1]
    f.flat(f.poly_mask([fin, (fin[0] - 0.5, fin[1] + 0.55), (fin[0] - 0.2, fin[1] - 0.3)]), "wind", "wing_dark")
    for side in (1, -1):
        hip = (0.95 * side, -1.1 + dy)
        foot = (1.2 * side, -2.35 + dy - reach)
        f.paint(f.ellipse_mask(hip[0], hip[1], 0.62, 0.72), ("light", "mid", "dark"))
        f.paint(f.limb_mask([hip, ((hip[0] + foot[0]) / 2 + 0.15 * side, (hip[1] + foot[1]) / 2), foot], [0.7, 0.5, 0.45]),
                ("mid", "mid", "dark"))
        claws(f, foot[0], foot[1] - 0.1, side)
    # torso and belly plates
    f.paint(f.ellipse_mask(0, 0.1 + dy, 1.45, 1.8), ("light", "mid", "dark"))
    belly = f.ellipse_mask(0, -0.1 + dy, 0.85, 1.4)
    f.paint(belly, ("belly", "belly", "belly_dark"), "belly_line")
    for k in range(-3, 4):
        v = -0.1 + dy + k * 0.36
        half = 0.85 * math.sqrt(max(0.0, 1 - (k * 0.36 / 1.4) ** 2)) - 0.1
        if half > 0.1:
            f.stroke([(-half, v), (half, v)], "belly_line")
    if pose.get("glow"):
        g = pose["glow"]
        f.flat(f.ellipse_mask(0, 0.2 + dy, 0.3 + 0.2 * g, 0.35 + 0.2 * g), "wind_pale")
        f.flat(f.ellipse_mask(0, 0.2 + dy, 0.15 + 0.1 * g, 0.18 + 0.1 * g), "glow")
    # forelegs
    for side in (1, -1):
        sh = (1.1 * side, 0.75 + dy)
        if arms == "up":
            el, hand = (1.9 * side, 1.5 + dy), (1.7 * side, 2.5 + dy)
        elif arms == "down":
            el, hand = (1.5 * side, -0.6 + dy), (1.3 * side, -2.0 + dy - reach)
        elif arms == "forward":
            el, hand = (1.4 * side, 0.1 + dy), (0.7 * side, -0.5 + dy)
        else:
            el, hand = (1.65 * side, 0.0 + dy), (1.35 * side, -0.85 + dy)
        f.paint(f.limb_mask([sh, el, hand], [0.55, 0.45, 0.4]), ("light", "mid", "dark"))
        claws(f, hand[0], hand[1] - 0.05, side)
    # shoulder spines and the neck up to the head's joint
    for side in (1, -1):
        for i, (u, v) in enumerate([(0.7, 1.5), (1.05, 1.2), (1.3, 0.85)]):
            base = (u * side, v + dy)
            f.flat(f.poly_mask([(base[0] - 0.12, base[1]), (base[0] + 0.12, base[1]),
                                (base[0] + 0.25 * side, base[1] + 0.45 - i * 0.05)]), "horn", "horn_dark")
    f.paint(f.limb_mask([(0, 0.9 + dy), (0, 1.6 + dy)], [1.0, 0.8]), ("light", "mid", "mid"))
    f.paint(f.limb_mask([(0, 1.0 + dy), (0, 1.5 + dy)], [0.45, 0.4]), ("belly", "belly", "belly_dark"), "belly_line")


def front_effects(f, pose):
    for (cu, cv, r, turn) in pose.get("swirls", []):
        wind_swirl(f, cu, cv, r, turn)
    for (cu, cv, r) in pose.get("orbs", []):
        f.flat(f.ellipse_mask(cu, cv, r, r), "wind", "wing_dark")
        f.flat(f.ellipse_mask(cu - r * 0.2, cv + r * 0.2, r * 0.45, r * 0.45), "wind_pale")
    if pose.get("dust"):
        d = pose["dust"]
        ground = pose.get("ground", -4.0)
        for i in range(16):
            u = (i - 7.5) * (0.35 + 0.15 * d)
            h = 0.25 + 0.3 * math.sin(i * 1.7) ** 2 + 0.2 * d
            f.flat(f.ellipse_mask(u, ground + h * 0.5, 0.35 + 0.1 * d, h), "dust" if i % 2 else "dust_light")
    for (u0, v0, u1, v1) in pose.get("streaks", []):
        f.stroke([(u0, v0), (u1, v1)], "wind_pale")


def draw_front(pose, palette=None):
    f = Frame(FRONT_W, FRONT_H, *FRONT_O, palette=palette)
    front_body(f, pose)
    front_effects(f, pose)
    if pose.get("with_head"):
        front_head_into(f, pose["with_head"], (0, 1.6 + pose.get("dy", 0)))
    return f


# ==================================================================== the heads

HEAD_W, HEAD_H = 56, 64
HEAD_O = (28, 16)  # the neck joint


def front_head_into(f, look, at=(0, 0)):
    """The front face hanging from the neck joint at `at`, looking down, turned a little to its right
    (so a mirrored head reads as looking the other way). look: open, blink, tilt."""
    ju, jv = at
    tilt = look.get("tilt", 0.0)
    c, s = math.cos(tilt), math.sin(tilt)

    def r(u, v):
        return (ju + u * c - v * s, jv + u * s + v * c)

    opened = look.get("open", False)
    # horns sweeping up and out behind the skull
    f.flat(f.limb_mask([r(0.55, -0.3), r(1.15, 0.3), r(1.35, 0.8)], [0.4, 0.25, 0.06]), "horn", "horn_dark")
    f.flat(f.limb_mask([r(-0.45, -0.3), r(-0.95, 0.25), r(-1.05, 0.65)], [0.34, 0.2, 0.06]), "horn", "horn_dark")
    # frills
    for side, size in ((1, 1.0), (-1, 0.8)):
        f.flat(f.poly_mask([r(0.7 * side, -0.5), r(1.25 * side * size, -0.65), r(0.75 * side, -0.95)]), "wind",
               "wing_dark")
    f.paint(f.ellipse_mask(*r(0.08, -0.55), 0.85, 0.72, tilt), ("light", "mid", "dark"))
    if opened:
        # the jaws apart, the throat lit for the beam
        f.paint(f.poly_mask([r(-0.5, -0.8), r(0.75, -0.8), r(0.55, -1.65), r(-0.3, -1.65)]), ("light", "mid", "dark"))
        f.flat(f.poly_mask([r(-0.3, -1.6), r(0.55, -1.6), r(0.45, -2.05), r(-0.2, -2.05)]), "mouth")
        f.flat(f.ellipse_mask(*r(0.12, -1.85), 0.25, 0.18, tilt), "wind")
        f.flat(f.ellipse_mask(*r(0.12, -1.85), 0.12, 0.09, tilt), "glow")
        f.paint(f.poly_mask([r(-0.25, -2.0), r(0.5, -2.0), r(0.35, -2.45), r(-0.12, -2.45)]), ("mid", "mid", "dark"))
        for k in range(3):
            f.dot(*r(-0.12 + k * 0.22, -1.62), "horn")
    else:
        f.paint(f.poly_mask([r(-0.5, -0.8), r(0.75, -0.8), r(0.64, -1.45), r(0.44, -1.92), r(0.14, -2.05),
                             r(-0.16, -1.92), r(-0.34, -1.45)]), ("light", "mid", "dark"))
        f.stroke([r(-0.22, -1.62), r(0.5, -1.62)], "edge")
        f.dot(*r(0.0, -1.85), "edge")
        f.dot(*r(0.28, -1.85), "edge")
        for k in range(3):
            f.dot(*r(-0.1 + k * 0.25, -1.7), "horn")
    # brow ridges, cheek spikes and a scatter of light scales on the crown
    f.stroke([r(0.3, -0.48), r(0.7, -0.52)], "edge")
    f.stroke([r(-0.4, -0.5), r(-0.12, -0.48)], "edge")
    for side in (1, -1):
        f.flat(f.poly_mask([r(0.62 * side, -1.0), r(0.98 * side, -1.18), r(0.6 * side, -1.3)]), "horn", "horn_dark")
    for u, v in ((0.05, -0.2), (0.35, -0.28), (-0.25, -0.3)):
        f.dot(*r(u, v), "light")
    # eyes, the far one smaller
    if look.get("blink"):
        f.stroke([r(0.32, -0.65), r(0.62, -0.65)], "edge")
        f.stroke([r(-0.35, -0.65), r(-0.15, -0.65)], "edge")
    else:
        f.flat(f.ellipse_mask(*r(0.47, -0.66), 0.16, 0.11, tilt), "eye")
        f.dot(*r(0.5, -0.66), "pupil")
        f.flat(f.ellipse_mask(*r(-0.25, -0.66), 0.12, 0.09, tilt), "eye")
        f.dot(*r(-0.24, -0.66), "pupil")


def draw_front_head(look):
    f = Frame(HEAD_W, HEAD_H, *HEAD_O)
    front_head_into(f, look)
    return f


PROFILE_W, PROFILE_H = 72, 56
PROFILE_O = (18, 30)


def profile_head_into(f, look, at=(0, 0)):
    """The profile facing right from the neck joint at `at`; the snout runs along +x."""
    ju, jv = at

    def r(u, v):
        return (ju + u, jv + v)

    opened = look.get("open", False)
    f.flat(f.limb_mask([r(0.3, 0.35), r(-0.45, 0.95), r(-0.95, 1.1)], [0.4, 0.22, 0.06]), "horn", "horn_dark")
    f.flat(f.limb_mask([r(0.7, 0.45), r(0.25, 1.15), r(0.05, 1.35)], [0.3, 0.16, 0.05]), "horn", "horn_dark")
    f.flat(f.poly_mask([r(0.1, -0.3), r(-0.55, -0.55), r(0.05, -0.7)]), "wind", "wing_dark")
    f.paint(f.ellipse_mask(*r(0.55, 0.05), 0.78, 0.6), ("light", "mid", "dark"))
    if opened:
        f.paint(f.poly_mask([r(0.85, 0.45), r(2.7, 0.2), r(2.75, -0.1), r(0.9, -0.2)]), ("light", "mid", "dark"))
        f.flat(f.poly_mask([r(0.95, -0.2), r(2.6, -0.12), r(2.45, -0.75), r(1.0, -0.45)]), "mouth")
        f.flat(f.ellipse_mask(*r(1.9, -0.35), 0.35, 0.2), "wind")
        f.flat(f.ellipse_mask(*r(1.9, -0.35), 0.18, 0.1), "glow")
        f.paint(f.poly_mask([r(1.0, -0.45), r(2.45, -0.8), r(2.4, -1.05), r(0.9, -0.7)]), ("mid", "mid", "dark"))
        for k in range(4):
            f.dot(*r(1.3 + k * 0.32, -0.16), "horn")
    else:
        f.paint(f.poly_mask([r(0.85, 0.45), r(1.7, 0.36), r(2.45, 0.14), r(2.8, -0.08), r(2.72, -0.34), r(0.9, -0.5)]),
                ("light", "mid", "dark"))
        f.stroke([r(1.2, -0.25), r(2.55, -0.22)], "edge")
        f.dot(*r(2.5, 0.0), "edge")
        for k in range(4):
            f.dot(*r(1.4 + k * 0.3, -0.3), "horn")
    f.stroke([r(0.8, 0.42), r(1.35, 0.36)], "edge")
    f.flat(f.poly_mask([r(0.55, -0.35), r(0.2, -0.85), r(0.85, -0.45)]), "horn", "horn_dark")
    if look.get("blink"):
        f.stroke([r(0.9, 0.2), r(1.25, 0.2)], "edge")
    else:
        f.flat(f.ellipse_mask(*r(1.08, 0.2), 0.17, 0.11), "eye")
        f.dot(*r(1.14, 0.2), "pupil")


def draw_profile_head(look):
    f = Frame(PROFILE_W, PROFILE_H, *PROFILE_O)
    profile_head_into(f, look)
    return f


# ==================================================================== the side view

SIDE_W, SIDE_H = 176, 144
SIDE_O = (148, 92)


def side_body(f, pose):
    dy = pose.get("dy", 0)
    up = pose.get("up", 0)
    swept = pose.get("swept", 0)   # wings swept back flat (the rush)
    rear = pose.get("rear", 0)     # reared back (the rush's wind-up)
    stretch = pose.get("stretch", 0)
    fold = pose.get("fold", 0)

    def wing_points(k):
        # raised and fanned back like a sail: the wrist above and behind the shoulder, the fingers
        # spreading backward from it
        wr = (-2.5 - 1.6 * swept - 0.6 * rear + 0.8 * fold + k,
              3.3 + 0.9 * up - 2.0 * swept + dy + 0.5 * rear - 1.2 * fold)
        tips = [(wr[0] - 2.0 - 1.6 * swept + 1.0 * fold, wr[1] + 1.1 + 0.4 * up - 0.2 * swept - 0.9 * fold),
                (wr[0] - 3.7 - 0.8 * swept + 1.8 * fold, wr[1] - 0.5 + 0.2 * up + 0.6 * swept),
                (wr[0] - 3.3 - 0.3 * swept + 1.4 * fold, wr[1] - 2.4 + 1.4 * swept)]
        return (-1.9 + k, 0.8 + dy), wr, tips, (-4.8 - 0.6 * swept + k, 0.3 + dy)

    # the far wing, darker, behind everything
    sh, wr, tips, be = wing_points(0.5)
    wing(f, 1, sh, (wr[0] + 0.9, wr[1] + 0.4), [(u + 1.2, v + 0.5) for u, v in tips], be, dark=True)
    # tail
    tl = [(-4.3 - stretch, -0.1 + dy), (-5.8 - stretch * 1.5, -0.5 + dy + 0.3 * rear), (-7.2 - stretch * 2, -0.35 + dy),
          (-8.1 - stretch * 2.2, 0.15 + dy - 0.3 * up)]
    f.paint(f.limb_mask(tl, [1.4, 0.9, 0.5, 0.15]), ("light", "mid", "dark"))
    end = tl[-1]
    f.flat(f.poly_mask([end, (end[0] + 0.2, end[1] + 0.7), (end[0] + 0.5, end[1] - 0.2)]), "wind", "wing_dark")
    # far legs
    legs = pose.get("legs", "tucked")
    for hx, far in ((-1.5, True), (-3.7, True)):
        knee = (hx - 0.1, -1.3 + dy) if legs == "tucked" else (hx - 0.3, -1.7 + dy)
        foot = (hx - 0.8, -1.55 + dy) if legs == "tucked" else (hx - 0.9, -2.1 + dy)
        f.paint(f.limb_mask([(hx + 0.2, -0.8 + dy), knee, foot], [0.55, 0.4, 0.35]), ("dark", "dark", "dark"))
    # body and belly band
    body_c = (-2.5 - 0.3 * stretch, -0.2 + dy + 0.3 * rear)
    f.paint(f.ellipse_mask(body_c[0], body_c[1], 2.5 + 0.4 * stretch, 1.25 - 0.1 * stretch, 0.18 * rear),
            ("light", "mid", "dark"))
    band = f.ellipse_mask(body_c[0] + 0.1, body_c[1] - 0.55, 2.2 + 0.3 * stretch, 0.6, 0.18 * rear)
    band = {p for p in band if p in f.ellipse_mask(body_c[0], body_c[1], 2.45 + 0.4 * stretch, 1.2, 0.18 * rear)}
    f.paint(band, ("belly", "belly", "belly_dark"), "belly_line")
    for k in range(-4, 5):
        u = body_c[0] + k * 0.45
        f.stroke([(u, body_c[1] - 0.15), (u - 0.1, body_c[1] - 1.0)], "belly_line")
    if pose.get("glow"):
        g = pose["glow"]
        f.flat(f.ellipse_mask(-0.9, 0.1 + dy, 0.35 + 0.2 * g, 0.3 + 0.15 * g), "wind_pale")
        f.flat(f.ellipse_mask(-0.9, 0.1 + dy, 0.16 + 0.1 * g, 0.14 + 0.08 * g), "glow")
    # neck up to the head's joint
    neck = [(-0.9 - 0.5 * rear, 0.1 + dy), (-0.45 - 0.6 * rear, 0.85 + dy + 0.2 * rear), (0, 1.6)]
    f.paint(f.limb_mask(neck, [1.3, 1.05, 0.85]), ("light", "mid", "dark"))
    f.paint(f.limb_mask([(p[0] + 0.25, p[1] - 0.15) for p in neck[:2]] + [(0.25, 1.35)], [0.45, 0.4, 0.3]),
            ("belly", "belly", "belly_dark"), "belly_line")
    # spines along the back
    for k in range(7):
        u = body_c[0] - 1.8 + k * 0.6
        v = body_c[1] + 1.05 * math.sqrt(max(0.0, 1 - ((u - body_c[0]) / 2.6) ** 2)) + 0.05
        f.flat(f.poly_mask([(u - 0.14, v), (u + 0.14, v), (u - 0.2, v + 0.42)]), "horn", "horn_dark")
    # near legs
    for hx in (-1.2, -3.4):
        knee = (hx + 0.1, -1.25 + dy) if legs == "tucked" else (hx - 0.25, -1.6 + dy)
        foot = (hx - 0.6, -1.55 + dy) if legs == "tucked" else (hx - 0.8, -2.05 + dy)
        f.paint(f.limb_mask([(hx, -0.6 + dy), knee, foot], [0.7, 0.5, 0.42]), ("light", "mid", "dark"))
        claws(f, foot[0] - 0.1, foot[1] - 0.05, -1)
    # the near wing
    sh, wr, tips, be = wing_points(0.0)
    wing(f, 1, sh, wr, tips, be)


def draw_side(pose, palette=None):
    f = Frame(SIDE_W, SIDE_H, *SIDE_O, palette=palette)
    side_body(f, pose)
    for (u0, v0, u1, v1) in pose.get("streaks", []):
        f.stroke([(u0, v0), (u1, v1)], "wind_pale")
    for (cu, cv, r, turn) in pose.get("swirls", []):
        wind_swirl(f, cu, cv, r, turn)
    return f


# ==================================================================== hiding, falling

def draw_hide(frame):
    """The dragon asleep inside a storm cloud on the ground: only its eyes glint through."""
    f = Frame(FRONT_W, FRONT_H, *FRONT_O)
    ground = 0.0
    puffs = [(-3.2, 2.9, 1.3), (-1.8, 3.8, 1.5), (0, 4.2, 1.7), (1.9, 3.7, 1.5), (3.3, 2.8, 1.2),
             (-2.4, 1.5, 1.4), (0, 1.8, 1.8), (2.5, 1.5, 1.4), (-4.0, 1.0, 0.9), (4.1, 0.9, 0.9)]
    for i, (u, v, r) in enumerate(puffs):
        wob = 0.12 * math.sin(frame * 2.1 + i * 1.3)
        f.paint(f.ellipse_mask(u + wob, v + wob * 0.5, r + wob * 0.4, r * 0.8), ("cloud_light", "cloud", "cloud_dark"),
                "cloud_dark")
    f.flat(f.poly_mask([(-4.8, ground), (4.8, ground), (4.2, ground + 0.6), (-4.2, ground + 0.6)]), "cloud_dark")
    for i in range(3):
        wind_swirl(f, -2.5 + i * 2.5, 3.0 + 0.2 * i, 0.9, frame * 1.1 + i * 2.0, "wind_pale")
    glint = [0, 1, 2, 1][frame % 4]
    if glint:
        f.flat(f.ellipse_mask(-0.45, 2.6, 0.14 + 0.04 * glint, 0.08), "eye")
        f.flat(f.ellipse_mask(0.5, 2.6, 0.14 + 0.04 * glint, 0.08), "eye")
    return f


def draw_death(frame):
    """The fall, front view: thrown back, wings crumpling, down on the ground, fading to mist."""
    # It falls onto the ground under its origin: the last frames lie there, on their keel.
    poses = [
        {"dy": 0.4, "up": 0.9, "spread": 0.5, "arms": "up", "tail": 1, "with_head": {"open": True, "tilt": 0.5}},
        {"dy": 0.6, "up": -0.2, "fold": 0.4, "arms": "rest", "tail": -1, "with_head": {"open": True, "tilt": -0.6}},
        {"dy": 1.2, "up": -0.8, "fold": 0.7, "arms": "down", "tail": 1, "with_head": {"blink": True, "tilt": 1.0}},
        {"dy": 1.6, "up": -1.0, "fold": 0.9, "arms": "down", "tail": 0, "with_head": {"blink": True, "tilt": 1.4},
         "dust": 0.6, "ground": 0.0},
        {"dy": 1.5, "up": -1.0, "fold": 1.0, "arms": "down", "tail": 0, "with_head": {"blink": True, "tilt": 1.5}},
    ]
    pose = poses[frame]
    f = draw_front(pose, WEAK if frame >= 2 else None)
    if frame == 4:
        for i in range(7):
            wind_swirl(f, -3 + i, 2.5 + 0.4 * math.sin(i), 0.7, i * 0.9, "wind_pale")
    return f


# ==================================================================== projectiles, beam, sparks

def draw_small(sheet, x, y, kind, frame=0):
    f = Frame(32, 32, 16, 16)
    if kind == "drop":
        # a wind shard: a mint crescent with a pale core
        f.flat(f.poly_mask([(0.0, 0.75), (0.28, 0.1), (0.15, -0.7), (-0.05, -0.15), (-0.25, 0.35)]), "wind", "wing_dark")
        f.flat(f.poly_mask([(0.02, 0.5), (0.15, 0.05), (0.06, -0.4), (-0.06, 0.1)]), "wind_pale")
    elif kind == "orb":
        f.flat(f.ellipse_mask(0, 0, 0.62, 0.62), "wind", "wing_dark")
        wind_swirl(f, 0, 0, 0.5, frame * 1.3, "wind_pale")
        f.flat(f.ellipse_mask(-0.1, 0.12, 0.22, 0.22), "glow")
    elif kind == "splash":
        r = 0.3 + 0.25 * frame
        for i in range(6):
            a = i * math.pi / 3 + frame * 0.3
            f.flat(f.ellipse_mask(math.cos(a) * r, math.sin(a) * r * 0.6, 0.16 - 0.04 * frame, 0.12), "wind_pale")
        if frame < 2:
            f.flat(f.ellipse_mask(0, 0, 0.3 - 0.1 * frame, 0.2), "wind")
    elif kind == "spark":
        f.flat(f.poly_mask([(0, 0.3), (0.12, 0), (0, -0.3), (-0.12, 0)]), "glow")
    elif kind == "mist":
        f.flat(f.ellipse_mask(0, 0, 0.4, 0.4), "wind_pale")
    f.blit(sheet, x, y)


def draw_beam(sheet, x, y, frame):
    """A 16 x 16 tile of the beam: along x it repeats, across y it runs edge, mint, pale, white core."""
    for yy in range(16):
        k = abs(yy - 7.5) / 8.0
        for xx in range(16):
            ripple = 0.08 * math.sin((xx + frame * 4) * math.pi / 8 + yy * 0.4)
            d = k + ripple
            if d > 0.95:
                continue
            c = P["glow"] if d < 0.25 else P["wind_pale"] if d < 0.5 else P["wind"] if d < 0.78 else rgba("48b896", 150)
            sheet.put(x + xx, y + yy, c)


# ==================================================================== the arena

def draw_ground(sheet, x, y, moss=True):
    """64 x 24: the top of the storm-swept cliff (dark slate with moss and wind-combed grass), or,
    without moss, the rock under it."""
    slate, dark, light = rgba("3b4656"), rgba("262d3a"), rgba("5a6678")
    green = rgba("3f7a62")
    if not moss:
        slate, dark, light = rgba("2c3441"), rgba("1e232d"), rgba("3d4656")
    for yy in range(24):
        for xx in range(64):
            c = slate if yy > 3 or not moss else green
            if yy > 3 and (xx * 7 + yy * 13) % 29 == 0:
                c = light
            if yy > 3 and ((xx + (yy // 6) * 11) % 16 == 0 or yy % 8 == 0):
                c = dark
            sheet.put(x + xx, y + yy, c)
    if not moss:
        return
    for xx in range(0, 64, 3):
        h = 2 + (xx * 5) % 4
        for k in range(h):
            sheet.put(x + xx + k // 2, y + 3 - k, rgba("6cc2a6") if k == h - 1 else green)


def draw_pillar(sheet, x, y):
    """32 x 96: a broken column of the old eyrie, wind-worn, with a jade band."""
    stone, dark, light, band = rgba("4b5566"), rgba("2f3644"), rgba("6b7688"), rgba("3f8a80")
    for yy in range(12, 96):
        for xx in range(4, 28):
            c = stone
            if xx in (4, 27) or yy == 95:
                c = dark
            elif xx < 8:
                c = light
            elif xx > 23:
                c = dark
            if yy in (40, 41, 42) and 4 < xx < 27:
                c = band
            sheet.put(x + xx, y + yy, c)
    for xx in range(4, 28):  # the broken top
        top = 12 - int(6 * abs(math.sin(xx * 0.7))) - (4 if 12 < xx < 18 else 0)
        for yy in range(top, 12):
            sheet.put(x + xx, y + yy, light if yy == top else stone)


def draw_sky(sheet, x, y):
    """8 x 64: the storm sky from its bright lower band up to the dark."""
    top, low = (19, 28, 39), (84, 124, 124)
    for yy in range(64):
        k = yy / 63.0
        c = tuple(int(top[i] + (low[i] - top[i]) * k ** 2.2) for i in range(3)) + (255,)
        for xx in range(8):
            sheet.put(x + xx, y + yy, c)


def draw_cloud_bank(sheet, x, y, frame=0):
    """128 x 40: a dark storm cloud with a lit rim."""
    f = Frame(128, 40, 64, 28)
    for i, (u, v, r) in enumerate([(-2.8, 0.1, 1.0), (-1.4, 0.5, 1.3), (0.2, 0.7, 1.5), (1.8, 0.4, 1.2),
                                   (3.0, 0.0, 0.9), (-0.6, -0.2, 1.2), (1.0, -0.3, 1.1)]):
        f.paint(f.ellipse_mask(u + 0.1 * frame, v, r * 1.3, r * 0.7), (rgba("4a5d6e"), rgba("33414f"), rgba("27323e")),
                rgba("1f2833"))
    f.blit(sheet, x, y)


def draw_mountains(sheet, x, y):
    """256 x 64: far ridges in two layers of blue-grey."""
    far, near = rgba("2a3a4a"), rgba("1f2b38")
    for xx in range(256):
        h1 = 30 + int(14 * math.sin(xx * 0.031) + 9 * math.sin(xx * 0.077 + 1.2))
        h2 = 16 + int(10 * math.sin(xx * 0.05 + 2.0) + 6 * math.sin(xx * 0.13))
        for yy in range(64):
            if yy > 64 - h2:
                sheet.put(x + xx, y + yy, near)
            elif yy > 64 - h1:
                sheet.put(x + xx, y + yy, far)

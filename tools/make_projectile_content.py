#!/usr/bin/env python3
"""Draws the projectile sheet and writes it with its slice table, the clips that animate it and
the animator controllers of the projectile and effect templates.

    python3 tools/make_projectile_content.py
    # writes content/sprites/projectiles.png/.json, content/clips/Proj*.json and Fx*.json,
    # and content/animators/Proj*.json and Fx*.json

Every projectile kind has its own silhouette: arrows, orbs, a spinning blade ring, wind crescents,
a charging wind ball, meteors, wind drops, energy balls, the vortex with its shards, the flying
sword, the gunners' bullets, the tornado funnel and the firebird, plus the small effects they play
(launch sparks, dust, the warm-up swirl, impact bursts) and the range's launcher. Projectiles that
the game tints with their element colour are drawn in light tones so the tint reads; the sword,
the bullets and the firebird keep their own colours. 16 pixels per unit, standard library only;
running it again gives byte-identical files.

Projectiles that end by animation have two states, "Fly" and "End"; the trigger "Destroy" (set by
the projectile when its flight ends) leads to "End", whose clip calls `Destroy` on its last frame.
Effects and the electro link end the same way through `destroy`. The vortex opens on the trigger
"active".
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pixelsheet import Sheet, rgba, write_json, write_sheet  # noqa: E402

WHITE = rgba("ffffff")
PALE = rgba("e8eef4")
LIGHT = rgba("c9d3dd")
MID = rgba("8e9aa8")
DARK = rgba("4a5260")
CLEAR = (0, 0, 0, 0)


class Packer:
    """Places cells left to right in rows of a fixed height."""

    def __init__(self, sheet, row_height):
        self.s = sheet
        self.x = 0
        self.y = 0
        self.row = row_height

    def next_row(self, height):
        self.y += self.row
        self.x = 0
        self.row = height

    def cell(self, name, w, h, pivot, draw):
        if self.x + w > self.s.width:
            self.next_row(self.row)
        draw(self.s, self.x, self.y)
        self.s.slice(name, self.x, self.y, w, h, pivot)
        self.x += w


def ring(s, cx, cy, r, col, start=0.0, sweep=2 * math.pi, steps=64, width=1):
    for i in range(steps + 1):
        a = start + sweep * i / steps
        for w in range(width):
            s.put(int(round(cx + (r - w) * math.cos(a))), int(round(cy + (r - w) * math.sin(a))), col)


def blend(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


# ---------------------------------------------------------------- arrows


def arrow(s, ox, oy):
    s.rect(ox + 3, oy + 2, 9, 1, LIGHT)          # shaft
    s.rect(ox + 0, oy + 1, 3, 1, MID)            # fletching
    s.rect(ox + 0, oy + 3, 3, 1, MID)
    s.put(ox + 1, oy + 2, PALE)
    for i in range(4):                            # head
        s.rect(ox + 12 + i, oy + 2 - (3 - i) // 2, 1, 1 + 2 * ((3 - i) // 2), WHITE)
    s.put(ox + 12, oy + 2, DARK)


def rain_arrow(s, ox, oy):
    s.rect(ox + 2, oy + 0, 1, 10, LIGHT)
    s.rect(ox + 1, oy + 0, 1, 3, MID)
    s.rect(ox + 3, oy + 0, 1, 3, MID)
    for i in range(4):
        half = (3 - i) // 2
        s.rect(ox + 2 - half, oy + 10 + i, 1 + 2 * half, 1, WHITE)


def magic_orb(f):
    def draw(s, ox, oy):
        s.disc(ox + 5, oy + 5, 4, LIGHT)
        s.disc(ox + 5, oy + 5, 2, PALE)
        s.put(ox + 4, oy + 3, WHITE)
        spark = [(1, 1), (8, 2), (2, 8), (8, 8)][f * 2 % 4]
        s.put(ox + spark[0], oy + spark[1], WHITE)
        s.put(ox + 9 - spark[0], oy + 9 - spark[1], WHITE)
    return draw


def blade_ring(f):
    def draw(s, ox, oy):
        cx, cy = ox + 20, oy + 20
        ring(s, cx, cy, 17, MID, steps=96)
        for k in range(4):
            a = k * math.pi / 2 + f * math.pi / 6
            ring(s, cx, cy, 16, WHITE, start=a, sweep=1.0, steps=24, width=3)
            tip = (cx + int(round(19 * math.cos(a + 1.0))), cy + int(round(19 * math.sin(a + 1.0))))
            s.put(tip[0], tip[1], PALE)
        s.disc(cx, cy, 2, LIGHT)
    return draw


def wind_blade(f):
    def draw(s, ox, oy):
        cx, cy = ox + 6, oy + 12
        for w in range(4 - f):
            ring(s, cx, cy, 11 - w, blend(WHITE, LIGHT, w / 3.0), start=-1.2, sweep=2.4, steps=40)
        ring(s, cx + 2, cy, 7, (255, 255, 255, 120), start=-0.9, sweep=1.8, steps=30)
    return draw


def charge_wind(f):
    def draw(s, ox, oy):
        cx, cy = ox + 12, oy + 12
        s.disc(cx, cy, 5, PALE)
        for k in range(3):
            a = k * 2 * math.pi / 3 + f * 0.7
            ring(s, cx, cy, 10, WHITE, start=a, sweep=1.6, steps=24, width=2)
            ring(s, cx, cy, 7, LIGHT, start=a + 1.0, sweep=1.2, steps=16)
        s.disc(cx, cy, 2, WHITE)
    return draw


# ---------------------------------------------------------------- meteors and drops


def meteor(f):
    def draw(s, ox, oy):
        for t in range(10):                        # the flame tail, up and back
            s.disc(ox + 17 + t // 2, oy + 6 - t // 3 + (f if t % 3 == 0 else 0), max(1, 6 - t // 2),
                   blend(WHITE, PALE, t / 10.0))
        s.disc(ox + 10, oy + 14, 8, MID)
        s.disc(ox + 10, oy + 14, 6, LIGHT)
        for (x, y) in [(6, 12), (7, 13), (8, 14), (12, 10), (13, 11), (11, 17), (12, 18)]:
            s.put(ox + x, oy + y, WHITE)           # glowing cracks
        s.put(ox + 5, oy + 9, PALE)
    return draw


def impact(f):
    def draw(s, ox, oy):
        cx, cy = ox + 24, oy + 30
        r = 8 + f * 6
        ring(s, cx, cy, r, blend(WHITE, MID, f / 3.0), start=math.pi, sweep=math.pi, steps=60, width=2)
        for k in range(7):
            a = math.pi + (k + 0.5) * math.pi / 7
            d = r - 3 - (k % 2) * 3
            s.disc(cx + int(d * math.cos(a)), cy + int(d * math.sin(a)) + 2, 2 if f < 2 else 1, LIGHT)
        s.rect(cx - r, cy, 2 * r, 1, MID)
    return draw


def quake_rock(f):
    def draw(s, ox, oy):
        s.disc(ox + 8, oy + 9, 6, MID)
        s.disc(ox + 8, oy + 9, 4, LIGHT)
        s.rect(ox + 6 + f, oy + 1, 4, 2, PALE)     # sparks above
        s.put(ox + 5, oy + 8, WHITE)
        s.put(ox + 10, oy + 11, WHITE)
    return draw


def quake_burst(f):
    def draw(s, ox, oy):
        for k in range(5):
            x = 2 + k * 3
            h = (3 + (k * 7 + f * 3) % 5) - f
            if h > 0:
                s.rect(ox + x, oy + 16 - h, 2, h, LIGHT if k % 2 else PALE)
        s.rect(ox, oy + 15, 16, 1, MID)
    return draw


def windrain(f):
    def draw(s, ox, oy):
        for y in range(20):
            a = 255 if y > 12 else int(80 + 12 * y)
            s.put(ox + 2 + (y + f) % 2, oy + y, (255, 255, 255, a))
            if y > 10:
                s.put(ox + 3, oy + y, (232, 238, 244, a))
        s.disc(ox + 3, oy + 18, 2, WHITE)
    return draw


def splash(f):
    def draw(s, ox, oy):
        for k in range(6):
            x = 12 + (k - 2.5) * (3 + f * 2)
            y = 7 - (3 - abs(k - 2.5)) * (2 - f) // 1
            s.rect(ox + int(x), oy + max(0, int(y)), 2, 1, WHITE if f < 2 else LIGHT)
        s.rect(ox + 8 - f * 2, oy + 7, 8 + f * 4, 1, PALE)
    return draw


def energy_ball(f):
    def draw(s, ox, oy):
        s.disc(ox + 7, oy + 7, 6, LIGHT)
        s.disc(ox + 7, oy + 7, 4, PALE)
        s.disc(ox + 7, oy + 7, 2, WHITE)
        for k in range(4):
            a = k * math.pi / 2 + f * math.pi / 4
            s.put(ox + 7 + int(round(6 * math.cos(a))), oy + 7 + int(round(6 * math.sin(a))), WHITE)
    return draw


def energy_pop(f):
    def draw(s, ox, oy):
        ring(s, ox + 8, oy + 8, 3 + f * 2, blend(WHITE, LIGHT, f / 2.0), steps=40)
        for k in range(6):
            a = k * math.pi / 3
            d = 4 + f * 3
            s.put(ox + 8 + int(d * math.cos(a)), oy + 8 + int(d * math.sin(a)), PALE)
    return draw


def rain_sigil(s, ox, oy):
    ring(s, ox + 16, oy + 4, 3, WHITE, steps=24)
    s.rect(ox + 2, oy + 4, 28, 1, LIGHT)
    for x in range(4, 30, 5):
        s.rect(ox + x, oy + 5, 1, 3, PALE)


# ---------------------------------------------------------------- the wind vortex


def vortex(f):
    def draw(s, ox, oy):
        cx, cy = ox + 24, oy + 24
        for k in range(4):
            a = k * math.pi / 2 + f * math.pi / 8
            for r in range(4, 22):
                ang = a + r * 0.22
                col = blend(WHITE, LIGHT, r / 22.0)
                s.put(cx + int(round(r * math.cos(ang))), cy + int(round(r * math.sin(ang) * 0.7)), col)
                s.put(cx + int(round(r * math.cos(ang))), cy + int(round(r * math.sin(ang) * 0.7)) + 1, col)
        s.disc(cx, cy, 3, PALE)
    return draw


def hole(s, ox, oy):
    s.disc(ox + 8, oy + 8, 6, LIGHT)
    s.disc(ox + 8, oy + 8, 4, MID)
    s.disc(ox + 8, oy + 8, 2, DARK)


def shard(s, ox, oy):
    for x in range(16):
        a = int(255 * (1 - abs(x - 10) / 10.0))
        s.put(ox + x, oy + 1, (255, 255, 255, max(a, 60)))
    s.rect(ox + 8, oy + 0, 4, 1, (232, 238, 244, 180))
    s.rect(ox + 9, oy + 2, 3, 1, (201, 211, 221, 160))


# ---------------------------------------------------------------- the flying sword and bullets

STEEL = rgba("b8d4ff")
STEEL_DARK = rgba("5f7aa8")
EDGE = rgba("f4fbff")
GOLD = rgba("e8b84a")
GRIP = rgba("6b3a2a")


def sword(s, ox, oy):
    s.rect(ox + 0, oy + 2, 5, 2, GRIP)               # grip
    s.put(ox + 0, oy + 2, GOLD)                      # pommel
    s.put(ox + 0, oy + 3, GOLD)
    s.rect(ox + 5, oy + 0, 2, 6, GOLD)               # guard
    s.rect(ox + 7, oy + 2, 18, 2, STEEL)             # blade
    s.rect(ox + 7, oy + 2, 18, 1, EDGE)
    s.rect(ox + 7, oy + 3, 18, 1, STEEL_DARK)
    s.put(ox + 25, oy + 2, EDGE)                     # point
    s.put(ox + 26, oy + 2, EDGE)
    s.put(ox + 25, oy + 3, STEEL)


def normal_bullet(s, ox, oy):
    s.disc(ox + 3, oy + 3, 2, rgba("ffd84a"))
    s.put(ox + 3, oy + 2, rgba("fff6c8"))
    s.rect(ox + 0, oy + 3, 1, 1, rgba("c88a1a"))


def homing_bullet(f):
    def draw(s, ox, oy):
        for t in range(6):
            s.put(ox + t, oy + 4 + (1 if (t + f) % 3 == 0 else 0), rgba("ff6ad5", 90 + t * 25))
        s.disc(ox + 8, oy + 4, 3, rgba("ff3fbf"))
        s.disc(ox + 8, oy + 4, 1, rgba("ffd0f0"))
    return draw


def muzzle(f):
    def draw(s, ox, oy):
        s.disc(ox + 6, oy + 6, 5 - f, rgba("9ff0ff", 160))
        s.disc(ox + 6, oy + 6, 3 - f, rgba("f0ffff"))
    return draw


# ---------------------------------------------------------------- tornado and firebird


def tornado(f):
    def draw(s, ox, oy):
        for y in range(40):
            half = 2 + int((39 - y) * 10 / 39)
            phase = (y * 0.5 + f * 1.6)
            cx = ox + 12 + int(round(1.5 * math.sin(y * 0.25 + f)))
            for x in range(-half, half + 1):
                band = math.sin(x * 0.9 + phase)
                if band > 0.2:
                    s.put(cx + x, oy + y, WHITE if band > 0.7 else PALE)
                elif abs(x) == half:
                    s.put(cx + x, oy + y, LIGHT)
    return draw


FIRE = [rgba("fff2a0"), rgba("ffc23a"), rgba("ff7a1a"), rgba("d63a12")]


def firebird(f):
    def draw(s, ox, oy):
        # body and head facing right
        s.disc(ox + 14, oy + 8, 3, FIRE[1])
        s.disc(ox + 19, oy + 6, 2, FIRE[0])
        s.put(ox + 21, oy + 6, rgba("3a1a0a"))
        s.put(ox + 22, oy + 7, FIRE[2])
        # wings up or down by frame
        lift = [-5, -2, 2, -2][f]
        for i in range(8):
            y = 8 + int(lift * i / 8)
            s.rect(ox + 13 - i, oy + y - 1, 1, 2, FIRE[1 + (i > 4)])
            s.put(ox + 13 - i, oy + y - 2, FIRE[0])
        # the tail of flames
        for i in range(8):
            s.put(ox + 10 - i, oy + 9 + (i + f) % 3 - 1, FIRE[min(3, i // 2)])
            s.put(ox + 10 - i, oy + 10 + (i + f) % 2, FIRE[min(3, 1 + i // 2)])
    return draw


def firebird_fade(f):
    def draw(s, ox, oy):
        for k in range(10 - f * 3):
            x = 4 + (k * 7) % 17
            y = 3 + (k * 5) % 10 - f
            s.put(ox + x, oy + y, FIRE[min(3, f + k % 2)])
    return draw


# ---------------------------------------------------------------- effects and the launcher


def launch_spark(f):
    def draw(s, ox, oy):
        for k in range(8):
            a = k * math.pi / 4
            for r in range(1 + f * 2, 4 + f * 2):
                s.put(ox + 8 + int(round(r * math.cos(a))), oy + 8 + int(round(r * math.sin(a))),
                      rgba("f4fbff") if f < 2 else rgba("b8d4ff"))
        if f == 0:
            s.disc(ox + 8, oy + 8, 2, WHITE)
    return draw


def dust(f):
    def draw(s, ox, oy):
        for k in range(5):
            x = 3 + k * 3 + (f if k % 2 else -f)
            y = 6 - f - (k % 2)
            s.disc(ox + x, oy + max(1, y), 2 - (f > 1), rgba("c8b89a", 220 - f * 60))
    return draw


def warmup(f):
    def draw(s, ox, oy):
        for k in range(3):
            a = k * 2 * math.pi / 3 - f * 0.9
            ring(s, ox + 12, oy + 12, 10 - f * 3, rgba("c8ffe4", 200), start=a, sweep=1.4, steps=20, width=2)
    return draw


def launcher(s, ox, oy):
    wood, wood_dark, metal = rgba("8a5a30"), rgba("5a3a1e"), rgba("9aa4b0")
    s.rect(ox + 4, oy + 10, 14, 6, wood)            # base
    s.outline(ox + 4, oy + 10, 14, 6, wood_dark)
    s.rect(ox + 2, oy + 5, 20, 3, wood)              # stock
    s.rect(ox + 18, oy + 2, 2, 9, metal)             # bow
    s.line(ox + 19, oy + 2, ox + 10, oy + 6, rgba("e8e0c8"))
    s.line(ox + 19, oy + 10, ox + 10, oy + 6, rgba("e8e0c8"))
    s.rect(ox + 20, oy + 6, 4, 1, metal)             # bolt tip
    s.put(ox + 6, oy + 12, rgba("d23a2c"))


def build():
    s = Sheet(256, 224)
    p = Packer(s, 16)
    p.cell("arrow", 16, 5, (0.75, 0.5), arrow)
    p.cell("rain_arrow", 5, 16, (0.5, 0.25), rain_arrow)
    for f in range(2):
        p.cell("magic_orb_%d" % f, 10, 10, (0.5, 0.5), magic_orb(f))
    for f in range(2):
        p.cell("energy_ball_%d" % f, 14, 14, (0.5, 0.5), energy_ball(f))
    for f in range(3):
        p.cell("energy_pop_%d" % f, 16, 16, (0.5, 0.5), energy_pop(f))
    p.cell("normal_bullet", 6, 6, (0.5, 0.5), normal_bullet)
    for f in range(2):
        p.cell("homing_bullet_%d" % f, 12, 8, (0.66, 0.5), homing_bullet(f))
    for f in range(3):
        p.cell("muzzle_%d" % f, 12, 12, (0.5, 0.5), muzzle(f))
    p.next_row(16)
    p.cell("sword", 28, 6, (0.5, 0.5), sword)
    for f in range(2):
        p.cell("quake_rock_%d" % f, 16, 16, (0.5, 0.5), quake_rock(f))
    for f in range(3):
        p.cell("quake_burst_%d" % f, 16, 16, (0.5, 0.0), quake_burst(f))
    for f in range(3):
        p.cell("launch_spark_%d" % f, 16, 16, (0.5, 0.5), launch_spark(f))
    p.cell("hole", 16, 16, (0.5, 0.5), hole)
    p.cell("shard", 16, 3, (0.35, 0.5), shard)
    p.next_row(24)
    for f in range(2):
        p.cell("wind_blade_%d" % f, 20, 24, (0.5, 0.5), wind_blade(f))
    for f in range(3):
        p.cell("charge_wind_%d" % f, 24, 24, (0.5, 0.5), charge_wind(f))
    for f in range(2):
        p.cell("meteor_%d" % f, 24, 24, (0.42, 0.58), meteor(f))
    for f in range(3):
        p.cell("warmup_%d" % f, 24, 24, (0.5, 0.5), warmup(f))
    p.next_row(20)
    for f in range(2):
        p.cell("windrain_%d" % f, 6, 20, (0.5, 0.2), windrain(f))
    for f in range(3):
        p.cell("windrain_splash_%d" % f, 24, 8, (0.5, 0.0), splash(f))
    for f in range(4):
        p.cell("firebird_%d" % f, 24, 16, (0.55, 0.5), firebird(f))
    for f in range(3):
        p.cell("firebird_fade_%d" % f, 24, 16, (0.55, 0.5), firebird_fade(f))
    p.next_row(16)
    for f in range(3):
        p.cell("dust_%d" % f, 20, 10, (0.5, 0.0), dust(f))
    p.cell("rain_sigil", 32, 9, (0.5, 0.5), rain_sigil)
    p.cell("launcher", 24, 16, (0.5, 0.0), launcher)
    p.next_row(40)
    for f in range(3):
        p.cell("blade_ring_%d" % f, 40, 40, (0.5, 0.5), blade_ring(f))
    for f in range(4):
        p.cell("tornado_%d" % f, 24, 40, (0.5, 0.0), tornado(f))
    p.next_row(48)
    # The vortex stands low over the floor: its pivot sits 6 pixels below the middle so the rings
    # end above the ground line (the hole child is raised by the same 6 pixels in its templates).
    for f in range(4):
        p.cell("vortex_%d" % f, 48, 48, (0.5, 18 / 48), vortex(f))
    p.next_row(32)
    for f in range(4):
        p.cell("impact_%d" % f, 48, 32, (0.5, 0.1), impact(f))
    return s


# ---------------------------------------------------------------- clips and controllers


def frames(prefix, n, repeat=1):
    return ["projectiles/%s_%d" % (prefix, i) for _ in range(repeat) for i in range(n)]


def clip(frame_list, rate, loop, end_event=None, length=None):
    c = {"frames": frame_list, "frameRate": rate, "loop": loop}
    if length is not None:
        c = {"length": length, "loop": loop}
    if end_event:
        last = length if length is not None else (len(frame_list) - 1) / float(rate)
        c["events"] = [{"time": round(last, 4), "function": end_event}]
    return c


# name -> clip. "End" clips repeat their last frame so it shows before the event ends the object.
CLIPS = {
    "ProjOrbFly": clip(frames("magic_orb", 2), 8, True),
    "ProjPopEnd": clip(frames("energy_pop", 3) + ["projectiles/energy_pop_2"], 16, False, "Destroy"),
    "ProjEnergyFly": clip(frames("energy_ball", 2), 10, True),
    "ProjQuakeFly": clip(frames("quake_rock", 2), 10, True),
    "ProjQuakeEnd": clip(frames("quake_burst", 3) + ["projectiles/quake_burst_2"], 12, False, "Destroy"),
    "ProjWindRainFly": clip(frames("windrain", 2), 10, True),
    "ProjWindRainEnd": clip(frames("windrain_splash", 3) + ["projectiles/windrain_splash_2"], 12, False, "Destroy"),
    "ProjWindBladeFly": clip(frames("wind_blade", 2), 10, True),
    "ProjChargeWindFly": clip(frames("charge_wind", 3), 12, True),
    "ProjMeteorFly": clip(frames("meteor", 2), 8, True),
    "ProjBladeRing": clip(frames("blade_ring", 3), 12, True),
    "ProjVortexIdle": clip(frames("vortex", 4), 8, True),
    "ProjVortexActive": clip(frames("vortex", 4), 16, True),
    "ProjTornado": clip(frames("tornado", 4), 12, True),
    "ProjFirebirdFly": clip(frames("firebird", 4, repeat=5) + frames("firebird_fade", 3) +
                            ["projectiles/firebird_fade_2"], 10, False, "Destroy"),
    "ProjElectroLink": clip(None, None, False, "destroy", length=0.4),
    "FxLaunchSpark": clip(frames("launch_spark", 3) + ["projectiles/launch_spark_2"], 16, False, "destroy"),
    "FxDust": clip(frames("dust", 3) + ["projectiles/dust_2"], 12, False, "destroy"),
    "FxWarmUp": clip(frames("warmup", 3, repeat=2) + ["projectiles/warmup_2"], 14, False, "destroy"),
    "FxImpact": clip(frames("impact", 4), 10, True),
    "FxWindShard": clip(["projectiles/shard"], 12, False, "destroy", length=0.25),
    "FxMuzzle": clip(frames("muzzle", 3), 16, True),
}


def controller(states, default, parameters=(), any_state=(), transitions=()):
    layer = {"name": "Base Layer", "defaultState": default,
             "states": [{"name": n, "clip": c} for n, c in states]}
    if any_state:
        layer["anyStateTransitions"] = list(any_state)
    if transitions:
        layer["transitions"] = list(transitions)
    return {"parameters": [{"name": p, "type": "trigger"} for p in parameters], "layers": [layer]}


def on_trigger(name, to, source=None):
    t = {"to": to, "conditions": [{"parameter": name, "mode": "if"}], "duration": 0}
    if source:
        t["from"] = source
    return t


def fly_and_end(fly, end):
    return controller([("Fly", fly), ("End", end)], "Fly", ["Destroy"], [on_trigger("Destroy", "End")])


def single(clip_name):
    return controller([("Play", clip_name)], "Play")


CONTROLLERS = {
    "ProjOrb": fly_and_end("ProjOrbFly", "ProjPopEnd"),
    "ProjEnergy": fly_and_end("ProjEnergyFly", "ProjPopEnd"),
    "ProjQuake": fly_and_end("ProjQuakeFly", "ProjQuakeEnd"),
    "ProjWindRain": fly_and_end("ProjWindRainFly", "ProjWindRainEnd"),
    "ProjWindBlade": fly_and_end("ProjWindBladeFly", "ProjPopEnd"),
    "ProjChargeWind": fly_and_end("ProjChargeWindFly", "ProjPopEnd"),
    "ProjMeteor": single("ProjMeteorFly"),
    "ProjBladeRing": single("ProjBladeRing"),
    "ProjVortex": controller([("Idle", "ProjVortexIdle"), ("Active", "ProjVortexActive")], "Idle", ["active"],
                             transitions=[on_trigger("active", "Active", "Idle")]),
    "ProjTornado": single("ProjTornado"),
    "ProjFirebird": single("ProjFirebirdFly"),
    "ProjElectroLink": single("ProjElectroLink"),
    "FxLaunchSpark": single("FxLaunchSpark"),
    "FxDust": single("FxDust"),
    "FxWarmUp": single("FxWarmUp"),
    "FxImpact": single("FxImpact"),
    "FxWindShard": single("FxWindShard"),
    "FxMuzzle": single("FxMuzzle"),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    write_sheet(os.path.join(content, "sprites"), "projectiles", build())
    for folder, table in (("clips", CLIPS), ("animators", CONTROLLERS)):
        os.makedirs(os.path.join(content, folder), exist_ok=True)
        for name in sorted(table):
            write_json(os.path.join(content, folder, name + ".json"), table[name])


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the flying-sword hero Selvaran: both costume sheets, clips, the animator, templates, the
HUD widget, effects, sounds, its shop definition and its HUD portrait.

    python3 tools/make_selvaran_content.py
    # writes content/sprites/selvaran.png/.json (the normal costume and everything else the hero
    # shows: swords, blades, areas, sword qi, effects, portrait, icons, pips), selvaran_t.png/.json
    # (the transformed costume, the same slice names), content/costumes/SelvaranNormal.json and
    # SelvaranTransformation.json, content/clips/Selvaran*.json, content/animators/Selvaran*.json,
    # content/templates/Selvaran*.json and Resource3.json, content/sounds/selvaran_*.wav,
    # content/data/Selvaran.json, and the portrait Portrait12 in content/templates/HUD.json

Selvaran is a swordsman who rides and throws flying swords: silver hair in a topknot with a long
jade ribbon, a midnight-blue long coat with split tails and silver trim, a straight jian that glows
cyan. Transformed, the coat turns white and gold, the hair loose and glowing, a ring of light hangs
behind the head and the sword burns gold. The hero stands 2.5 units tall (40 px in a 48 x 48 cell,
feet at the cell's pivot) and has its own frames for every animator state its kit plays, in both
costumes.

The clips carry the events the kit and the body need: the body's "StartAttacking" where a blow
lands, the kit's sword operations (volleys, rains, rings, the stream, the finisher), its effect and
sound operations and the transformation end's show.

16 pixels per unit; standard library only; running it again gives byte-identical files.
"""
import math
import os
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hud_template  # noqa: E402
from make_sounds import write_voice  # noqa: E402
from pixelsheet import Sheet, arc, clip, frames, rgba, ring, write_json, write_sheet  # noqa: E402

CELL = 48
PIVOT = (20.0 / CELL, 8.0 / CELL)  # feet at x 20, y 40 of the cell
COLUMNS = 12
SHEET, SHEET_T = "selvaran", "selvaran_t"

NORMAL = {"skin": rgba("f0d0b4"), "skin_dark": rgba("c99c80"), "hair": rgba("b8c2dc"), "hair_dark": rgba("6e7898"),
          "outline": rgba("0c1024"),
          "coat": rgba("243a6e"), "coat_dark": rgba("16244a"), "trim": rgba("c8d0e0"), "sash": rgba("2fb58a"),
          "sash_dark": rgba("1d7a5c"), "legs": rgba("1a1f33"), "shoe": rgba("5a6078"), "eye": rgba("1a6a8a"),
          "blade": rgba("e8f6ff"), "glow": rgba("6fe0ff", 190), "guard": rgba("c8d0e0"), "qi": rgba("8ff0ff", 170),
          "qi_fade": rgba("8ff0ff", 90), "spark": rgba("ffffff"), "halo": None}
TRANSFORMED = dict(NORMAL, coat=rgba("eef0f8"), coat_dark=rgba("b8bfd6"), trim=rgba("f0c040"), sash=rgba("f0c040"),
                   sash_dark=rgba("b08820"), hair=rgba("c8fcff"), hair_dark=rgba("7ee8f0"), legs=rgba("3a3f5a"),
                   blade=rgba("fff6d0"), glow=rgba("ffd060", 200), guard=rgba("f0c040"), qi=rgba("ffe8a0", 180),
                   qi_fade=rgba("ffe8a0", 100), halo=rgba("ffe8a0", 150), outline=rgba("3a2a10"))

REST = ((28, 25), (40, 18))   # sword hand and tip, held forward and up
LOW = ((28, 27), (38, 34))    # held low


def seq(*rows):
    """Frames from rows of (lean, stride, lift, hand, tip, fx)."""
    return [dict(lean=l, stride=s, lift=h, sword=(hand, tip), fx=fx, f=i)
            for i, (l, s, h, hand, tip, fx) in enumerate(rows)]


POSES = {
    "idle": [dict(bob=b, sway=s, sword=REST) for b, s in ((0, 0), (1, 1), (1, 2), (0, 1))],
    "walk": [dict(stride=st, bob=b, sway=1 + i % 3, sword=LOW) for i, (st, b) in
             enumerate(((5, 0), (3, 1), (0, 0), (-4, 0), (-2, 1), (2, 0)))],
    "ride": [dict(lift=3 + (i % 2), bob=0, sway=3 + i, stride=1, sword=None, onsword=True, fx="ride") for i in range(4)],
    "hover": [dict(lift=4 + (1 if i in (1, 2) else 0), sway=2 + i % 2, stride=1, sword=None, onsword=True)
              for i in range(4)],
    "parry": seq((-1, 3, 0, (28, 22), (34, 9), "guard"), (-1, 3, 0, (28, 22), (34, 9), "guard_flash"),
                 (-1, 3, 0, (28, 22), (34, 9), "guard")),
    "jump": [dict(stride=3, lift=5 + i, bob=-1, sway=3 + i, sword=((27, 18), (33, 8))) for i in range(2)],
    "dash": [dict(lean=4, stride=6, lift=2, sway=5, sword=((30, 26), (44, 27)), fx="streak", f=i) for i in range(3)],
    "a1": seq((-1, 2, 0, (25, 17), (24, 6), None), (1, 3, 0, (31, 19), (43, 13), "arc_hi"),
              (2, 3, 0, (33, 25), (45, 27), "arc"), (0, 2, 0, (29, 26), (39, 30), None)),
    "a2": seq((-2, 2, 0, (22, 22), (12, 20), None), (2, 4, 0, (32, 22), (44, 22), "thrust"),
              (3, 5, 0, (34, 23), (46, 23), "thrust"), (0, 2, 0, REST[0], REST[1], None)),
    "a3": seq((-1, 2, 0, (26, 28), (34, 36), None), (1, 3, 0, (30, 20), (40, 8), "arc_up"),
              (2, 3, 1, (30, 16), (38, 4), "arc_up"), (1, 2, 0, (30, 22), (42, 18), "qi"), (0, 2, 0, REST[0], REST[1], None)),
    "liftup": seq((-1, 3, 0, (26, 30), (36, 36), None), (0, 2, 3, (27, 14), (30, 2), "rise"),
                  (0, 1, 7, (27, 12), (29, 0), "rise"), (0, 1, 7, (28, 14), (34, 4), None)),
    "drop": seq((0, 1, 7, (27, 10), (26, 1), None), (2, 2, 6, (30, 22), (34, 34), "dive"),
                (2, 3, 2, (30, 26), (33, 39), "dive"), (1, 4, 0, (30, 28), (34, 40), "slam"),
                (0, 2, 0, LOW[0], LOW[1], None)),
    "fs4": seq((-2, 2, 0, (22, 16), (14, 6), None), (2, 4, 0, (32, 20), (44, 15), "big_arc"),
               (3, 5, 0, (34, 25), (46, 27), "big_arc"), (0, 2, 0, REST[0], REST[1], None)),
    "special": seq((-2, 3, 0, (22, 24), (10, 26), "charge"), (3, 6, 0, (34, 22), (47, 22), "cross"),
                   (4, 7, 0, (35, 24), (47, 26), "cross"), (2, 4, 0, (32, 26), (42, 31), "arc_lo"),
                   (0, 2, 0, REST[0], REST[1], None)),
    "air1": seq((-1, 3, 5, (26, 16), (28, 6), None), (2, 3, 5, (31, 20), (43, 17), "arc"),
                (2, 3, 5, (32, 26), (42, 32), "arc_lo"), (0, 3, 5, REST[0], REST[1], None)),
    "air2": seq((-1, 3, 6, (20, 22), (10, 24), None), (3, 4, 6, (33, 22), (46, 20), "thrust"),
                (3, 4, 6, (34, 22), (47, 21), "cross"), (0, 3, 6, REST[0], REST[1], None)),
    "fs5": seq((0, 2, 0, (27, 14), (27, 2), "charge"), (0, 2, 1, (27, 12), (27, 0), "storm"),
               (2, 4, 1, (32, 20), (45, 14), "storm"), (3, 5, 0, (34, 25), (46, 28), "big_arc"),
               (3, 5, 0, (34, 27), (45, 32), "big_arc"), (0, 2, 0, REST[0], REST[1], None)),
    "badao": seq((-2, 4, 0, (18, 28), (8, 30), "charge"), (-2, 4, 0, (18, 28), (8, 30), "charge"),
                 (5, 8, 0, (36, 24), (48, 24), "draw_cut"), (5, 8, 0, (36, 25), (48, 26), "draw_cut"),
                 (1, 3, 0, LOW[0], LOW[1], None)),
    "transform": seq((0, 1, 0, (27, 16), (27, 4), "charge"), (0, 1, 2, (27, 12), (27, 0), "burst"),
                     (0, 1, 4, (27, 12), (27, 0), "burst"), (0, 1, 5, (27, 14), (30, 2), "halo_in"),
                     (0, 1, 5, REST[0], REST[1], "halo_in")),
    "ulttransform": seq((0, 1, 0, (27, 16), (27, 4), "charge"), (0, 1, 1, (27, 12), (27, 0), "ring"),
                        (0, 1, 2, (27, 12), (27, 0), "ring"), (0, 1, 3, (27, 12), (27, 0), "ring"),
                        (0, 1, 3, (28, 14), (34, 4), "burst"), (0, 1, 2, REST[0], REST[1], "halo_in")),
    "transformend": seq((2, 6, 0, (30, 26), (44, 27), "streak"), (5, 8, 0, (36, 24), (48, 24), "draw_cut"),
                        (3, 5, 0, (33, 24), (46, 24), "swords"), (0, 2, 0, (28, 22), (34, 10), "swords"),
                        (0, 2, 0, (28, 22), (34, 10), "burst"), (0, 2, 0, REST[0], REST[1], None)),
    "ult1": seq((0, 1, 0, (27, 16), (27, 4), "charge"), (1, 2, 0, (30, 18), (40, 8), "volley"),
                (1, 2, 0, (30, 18), (40, 8), "volley"), (2, 3, 0, (33, 22), (46, 20), "thrust")),
    "ult2": seq((0, 1, 2, (27, 12), (27, 0), "storm"), (0, 1, 4, (27, 12), (27, 0), "storm"),
                (1, 2, 4, (30, 18), (42, 14), "rain"), (1, 2, 4, (30, 18), (42, 14), "rain"),
                (0, 1, 2, REST[0], REST[1], None)),
    "ult3": seq((0, 1, 0, (27, 16), (27, 4), "charge"), (2, 3, 0, (32, 22), (45, 18), "big_arc"),
                (3, 5, 0, (34, 25), (46, 28), "burst"), (3, 5, 0, (34, 25), (46, 28), "burst"),
                (0, 2, 0, REST[0], REST[1], None)),
    "d1": [dict(lean=5, stride=7, lift=1, sway=5, sword=((33, 24), (46, 24)), fx="streak", f=i) for i in range(5)],
    "d2": [dict(lean=4, stride=6, lift=3, sway=5, sword=((32, 20), (44, 14)), fx="streak", f=i) for i in range(5)],
    "s": seq((0, 2, 0, (27, 14), (27, 2), "charge"), (2, 3, 0, (31, 18), (42, 10), "throw"),
             (2, 3, 0, (32, 22), (45, 22), "throw"), (0, 2, 0, REST[0], REST[1], None)),
    "parry2": seq((-1, 3, 0, (28, 22), (30, 8), "guard"), (-1, 3, 0, (28, 22), (30, 8), "stance"),
                  (-1, 3, 0, (28, 22), (30, 8), "stance"), (-1, 3, 0, (28, 22), (30, 8), "guard")),
    "feiguang": seq((-2, 3, 0, (22, 22), (10, 18), "charge"), (5, 8, 1, (36, 22), (48, 22), "flight"),
                    (5, 8, 1, (36, 23), (48, 24), "flight"), (1, 3, 0, LOW[0], LOW[1], None)),
}

# animator state: (pose, frame rate, loop, events as (frame, event))
HIT = {"function": "StartAttacking"}


def ev(name, arg=None):
    e = {"function": name}
    if isinstance(arg, int):
        e["int"] = arg
    return e


STATES = {
    "idle": ("idle", 6, True, []),
    "w": ("walk", 10, True, []),
    "Selvaranonswordcase": ("ride", 10, True, []),
    "Selvaranonsword": ("hover", 6, True, []),
    "p": ("parry", 6, False, []),
    "j": ("jump", 8, True, []),
    "Dash": ("dash", 14, False, []),
    "a 1": ("a1", 14, False, [(0, ev("PlaySound2", 0)), (2, HIT)]),
    "a 2": ("a2", 14, False, [(0, ev("PlaySound2", 0)), (2, HIT)]),
    "a 3": ("a3", 14, False, [(0, ev("PlaySound2", 0)), (2, HIT), (3, ev("SummonSwordFlow", 7))]),
    "LiftUp": ("liftup", 12, False, [(1, HIT)]),
    "drop": ("drop", 12, False, [(1, ev("Skill2")), (2, ev("BeginDropLanding")), (3, HIT), (3, ev("PlaySound2", 4))]),
    "Selvarana4": ("fs4", 14, False, [(0, ev("PlaySound2", 0)), (2, HIT)]),
    "Selvaranspecialattack1": ("special", 14, False, [(1, ev("PlaySound2", 0)), (2, HIT), (3, HIT)]),
    "air 1": ("air1", 14, False, [(2, HIT)]),
    "air 2": ("air2", 14, False, [(2, HIT), (2, ev("SummonSwordFlow", 7))]),
    "Selvarana5": ("fs5", 12, False, [(0, ev("PlayFx", 3)), (1, ev("StartTransformBladeRain")), (3, HIT), (4, HIT),
                                      (5, ev("DestroyFenShui3Effect"))]),
    "badao": ("badao", 12, False, [(1, ev("SpawnSwordAboveTarget")), (2, HIT), (2, ev("PlaySound2", 0))]),
    # The stream rises from where the launched hero is a frame in, above the floor.
    "transform": ("transform", 10, False, [(0, ev("PlaySound2", 2)), (1, ev("PlayFx", 1)),
                                           (1, ev("StartSpawningUpSwords")), (4, ev("StopSpawningUpSwords"))]),
    "Selvaranulttransform": ("ulttransform", 8, False, [(0, ev("PlaySound2", 2)), (1, ev("SpawnUltTransformSwordRing")),
                                                        (2, ev("SpawnUltTransformSwordRing")),
                                                        (3, ev("SpawnUltTransformSwordRing")),
                                                        (4, ev("ReleaseUltTransformSwords")), (4, ev("PlayFx", 1))]),
    "Selvarantransformend": ("transformend", 10, False, [(0, ev("StartTransformEndAfterimages")),
                                                         (0, ev("SpreadTransformEndSwords")),
                                                         (1, ev("MoveToTransformEndTarget")), (1, HIT),
                                                         (3, ev("FollowTransformEndSwordsToUpperBody")),
                                                         (4, ev("SpawnTransformEndBladeAtTarget")),
                                                         (4, ev("PlaySound2", 3))]),
    "Selvaranult": ("ult1", 8, False, [(0, ev("PlaySound2", 3)), (1, ev("Skill1")), (3, HIT)]),
    "Selvaranult2": ("ult2", 8, False, [(1, ev("SpawnSwordAboveTarget")), (2, ev("SpawnSwordAboveTarget")),
                                        (3, ev("SpawnSwordAboveTarget")), (3, HIT)]),
    "Selvaranult3": ("ult3", 8, False, [(1, ev("StartTransformBladeRain")), (2, ev("PlayFx", 2)), (2, HIT), (3, HIT)]),
    # The skill's dashes end at a fifth of their clip (sped up half again).
    "d 1": ("d1", 10, False, [(0, HIT)]),
    "d 2": ("d2", 10, False, [(0, HIT)]),
    "s": ("s", 12, False, [(2, HIT), (2, ev("PlaySound2", 1))]),
    "parry2": ("parry2", 6, False, []),
    "Selvaran变身斩击": ("feiguang", 12, False, [(1, ev("SummonSwordFlow", 7)), (2, HIT), (1, ev("PlaySound2", 0))]),
}


# ------------------------------------------------------------------ drawing the figure

def draw_sword(s, P, x0, y0, x1, y1, glow=True):
    if glow:
        s.line(x0, y0 + 1, x1, y1 + 1, P["glow"])
    s.line(x0, y0, x1, y1, P["blade"])
    s.rect(x0 - 1, y0 - 1, 3, 3, P["guard"])


def draw_sword_under(s, P, ox, oy, f):
    # the ridden sword under the feet, pointing ahead, with a short glowing wake
    y = oy + 40
    s.line(ox + 8, y, ox + 36, y, P["blade"])
    s.line(ox + 8, y + 1, ox + 34, y + 1, P["glow"])
    s.rect(ox + 6, y - 1, 3, 3, P["guard"])
    for i in range(3):
        s.put(ox + 4 - i * 2 - f % 2, y + (i % 2), P["qi_fade"])


def draw_legs(s, P, ox, oy, stride, tuck):
    for hip, dx, up in ((18, -stride, 0), (21, stride, tuck)):
        fx, fy = ox + hip + dx, oy + 38 - up
        s.line(ox + hip, oy + 28, fx, fy, P["legs"])
        s.line(ox + hip + 1, oy + 28, fx + 1, fy, P["legs"])
        s.rect(fx - 1, fy, 4, 2, P["shoe"])


def draw_ribbon(s, P, cx, top, sway):
    # the jade ribbon streams behind the topknot, lifting with the sway
    for i in range(12):
        s.put(cx - 3 - i, top - 3 + i // 2 - (sway * i) // 8, P["sash"] if i % 3 else P["sash_dark"])


def draw_body(s, P, ox, oy, lean, bob, sway):
    top = oy + 8 + bob
    cx = ox + 20 + lean
    if P["halo"]:
        ring(s, 0, 0, cx, top + 2, 7, P["halo"], 12)
    draw_ribbon(s, P, cx, top, sway)
    # the long coat: shoulders to the calves, split tails swinging back
    for i in range(16):
        half = 3 + i // 4
        tail = (sway // 2) if i > 9 else 0
        s.rect(cx - half - tail, top + 8 + i, half * 2 + 1, 1, P["coat"] if i < 13 else P["coat_dark"])
        if i > 9:
            s.put(cx - tail, top + 8 + i, P["coat_dark"])  # the split
    s.rect(cx - 3, top + 8, 1, 16, P["trim"])
    s.rect(cx - 4, top + 14, 9, 2, P["sash"])
    s.put(cx - 5, top + 15, P["sash_dark"])
    # head, hair and topknot
    s.rect(cx - 2, top, 6, 7, P["skin"])
    s.rect(cx - 3, top - 1, 8, 2, P["hair"])
    s.rect(cx - 3, top, 2, 6, P["hair_dark"])
    s.put(cx + 3, top + 1, P["hair"])
    s.rect(cx - 1, top - 4, 3, 3, P["hair"])
    s.put(cx - 1, top - 4, P["hair_dark"])
    s.rect(cx - 2, top - 2, 5, 1, P["sash"])  # the ribbon's knot
    s.put(cx + 2, top + 3, P["eye"])
    s.put(cx + 3, top + 5, P["skin_dark"])
    if P["halo"]:
        for i in range(5):
            s.put(cx - 4 - i, top + 2 + i, P["hair_dark"])  # loose glowing hair
    return cx, top


def draw_effect(s, P, ox, oy, fx, f):
    if fx == "streak":
        for i, y in enumerate((14, 19, 24, 29, 34)):
            s.rect(ox + 1 + 2 * f, oy + y + i % 2, 12 - 2 * i + f, 1, P["qi"])
    elif fx in ("arc", "arc_hi", "arc_lo", "arc_up"):
        a0 = {"arc": -40, "arc_hi": 10, "arc_lo": -70, "arc_up": 40}[fx]
        arc(s, ox, oy, 24, 22, 19, a0, a0 + 60, P["qi"])
        arc(s, ox, oy, 24, 22, 16, a0 + 10, a0 + 50, P["qi_fade"], 1)
    elif fx == "big_arc":
        arc(s, ox, oy, 22, 22, 22, -60, 60, P["qi"], 3)
        arc(s, ox, oy, 22, 22, 17, -40, 40, P["glow"], 1)
    elif fx == "thrust":
        for y in (20, 22, 24):
            s.rect(ox + 30, oy + y, 17, 1, P["qi"])
        s.put(ox + 47, oy + 22, P["spark"])
    elif fx == "cross":
        s.line(ox + 32, oy + 10, ox + 46, oy + 32, P["qi"])
        s.line(ox + 32, oy + 32, ox + 46, oy + 10, P["qi"])
    elif fx == "qi":
        for i in range(4):
            s.line(ox + 30 + 4 * i, oy + 16 + 2 * i, ox + 33 + 4 * i, oy + 14 + 2 * i, P["qi"])
    elif fx == "rise":
        for x in range(12, 40, 6):
            s.line(ox + x, oy + 40, ox + x, oy + 30 - (x % 5), P["qi_fade"])
    elif fx == "dive":
        for i in range(4):
            s.line(ox + 14 + 4 * i, oy + 4 + 2 * i, ox + 18 + 4 * i, oy + 14 + 2 * i, P["qi_fade"])
    elif fx == "slam":
        s.rect(ox + 10, oy + 39, 34, 1, P["qi"])
        for x in range(12, 44, 5):
            s.put(ox + x, oy + 36 - (x % 3), P["spark"])
    elif fx == "charge":
        ring(s, ox, oy, 20, 24, 12 + 2 * (f % 2), P["glow"], 7)
        for a in range(20 + 30 * f, 380 + 30 * f, 90):
            s.put(ox + 20 + int(round(15 * math.cos(math.radians(a)))),
                  oy + 24 - int(round(15 * math.sin(math.radians(a)))), P["spark"])
    elif fx == "storm":
        for i in range(3):
            ring(s, ox, oy, 21, 22, 10 + 5 * i, P["qi"] if i != 1 else P["glow"], 6)
    elif fx == "burst":
        for a in range(0, 360, 30):
            r0, r1 = 8, 22
            s.line(ox + 21 + int(r0 * math.cos(math.radians(a + 15 * f))), oy + 20 - int(r0 * math.sin(math.radians(a + 15 * f))),
                   ox + 21 + int(r1 * math.cos(math.radians(a + 15 * f))), oy + 20 - int(r1 * math.sin(math.radians(a + 15 * f))),
                   P["qi"])
    elif fx == "halo_in":
        ring(s, ox, oy, 21, 20, 20 - 3 * f, P["glow"], 5)
    elif fx == "ring":
        for k in range(f + 1):
            for x in range(4, 44, 8):
                s.line(ox + x, oy + 6 + 4 * k, ox + x, oy + 11 + 4 * k, P["blade"])
    elif fx == "draw_cut":
        s.rect(ox + 2, oy + 23, 46, 2, P["qi"])
        s.rect(ox + 8, oy + 22, 36, 1, P["spark"])
    elif fx == "swords":
        for i, x in enumerate(range(4, 46, 7)):
            y = 8 + (i % 3) * 4
            s.line(ox + x, oy + y, ox + x, oy + y + 7, P["blade"])
            s.put(ox + x, oy + y - 1, P["guard"])
    elif fx == "volley":
        for i in range(4):
            s.line(ox + 2, oy + 8 + 6 * i, ox + 12, oy + 8 + 6 * i, P["blade"])
            s.put(ox + 1, oy + 8 + 6 * i, P["guard"])
    elif fx == "rain":
        for x in range(4, 46, 6):
            s.line(ox + x, oy + 2 + (x % 4), ox + x - 1, oy + 9 + (x % 4), P["blade"])
    elif fx == "throw":
        s.line(ox + 36, oy + 12, ox + 46, oy + 9, P["blade"])
        s.line(ox + 36, oy + 13, ox + 46, oy + 10, P["glow"])
    elif fx in ("guard", "guard_flash"):
        arc(s, ox, oy, 30, 16, 10, -60, 120, P["glow"] if fx == "guard" else P["spark"], 2)
    elif fx == "stance":
        ring(s, ox, oy, 22, 20, 15, P["glow"], 5)
        ring(s, ox, oy, 22, 20, 12, P["qi_fade"], 9)
    elif fx == "flight":
        for y in (18, 22, 26):
            s.rect(ox + 2, oy + y, 44, 1, P["qi"])
        s.rect(ox + 38, oy + 21, 10, 2, P["spark"])
    elif fx == "ride":
        for i in range(3):
            s.put(ox + 2 + 2 * i + f % 2, oy + 36 + i, P["qi_fade"])


BEHIND = ("charge", "storm", "burst", "halo_in", "stance", "rise", "ring")


def outline_onto(s, figure, ox, oy, colour):
    """Copies `figure` (one cell) onto `s` at (ox, oy) with a one-pixel dark rim round its shape."""
    w = figure.width
    solid = [p[3] > 0 for p in figure.pixels]
    for y in range(figure.height):
        for x in range(w):
            if solid[y * w + x]:
                s.put(ox + x, oy + y, figure.pixels[y * w + x])
            elif any(0 <= x + dx < w and 0 <= y + dy < figure.height and solid[(y + dy) * w + x + dx]
                     for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                s.put(ox + x, oy + y, colour)


def draw_frame(s, P, ox, oy, pose):
    fx, f = pose.get("fx"), pose.get("f", 0)
    if fx in BEHIND:
        draw_effect(s, P, ox, oy, fx, f)
    figure = Sheet(CELL, CELL)
    draw_figure(figure, P, pose)
    outline_onto(s, figure, ox, oy, P["outline"])
    if fx and fx not in BEHIND:
        draw_effect(s, P, ox, oy - pose.get("lift", 0), fx, f)


def draw_figure(s, P, pose):
    ox, oy = 0, 0
    lean, bob, sway = pose.get("lean", 0), pose.get("bob", 0), pose.get("sway", 1)
    stride, lift = pose.get("stride", 1), pose.get("lift", 0)
    f = pose.get("f", 0)
    oy_body = oy - lift
    if pose.get("onsword"):
        draw_sword_under(s, P, ox, oy_body, f)
    draw_legs(s, P, ox, oy_body, stride, 2 if lift else 0)
    cx, top = draw_body(s, P, ox, oy_body, lean, bob, sway)
    sword = pose.get("sword")
    if sword:
        (hx, hy), (tx, ty) = sword
        s.line(cx + 2, top + 9, ox + hx, oy_body + hy, P["skin"])  # the arm
        draw_sword(s, P, ox + hx, oy_body + hy, ox + tx, oy_body + ty)
    else:
        s.line(cx + 2, top + 9, cx + 5, top + 13, P["skin"])  # arms folded on the sword ride


# ------------------------------------------------------------------ extras

def draw_flying_sword(s, P, ox, oy):
    # 32 x 8, pointing right: hilt, guard, a long straight blade with a glowing edge
    s.rect(ox, oy + 3, 5, 2, P["sash_dark"])
    s.rect(ox + 5, oy + 1, 2, 6, P["guard"])
    s.rect(ox + 7, oy + 3, 22, 2, P["blade"])
    s.rect(ox + 7, oy + 5, 21, 1, P["glow"])
    s.put(ox + 29, oy + 3, P["blade"])
    s.put(ox + 30, oy + 4, P["spark"])


def draw_blade_projectile(s, P, ox, oy):
    # a crescent of sword qi, 24 x 12, pointing right
    for x in range(24):
        t = x / 23.0
        h = int(round(5 * math.sin(math.pi * t)))
        for y in range(6 - h, 6 + h // 2 + 1):
            s.put(ox + x, oy + y, P["glow"])
        s.put(ox + x, oy + 6 - h, P["blade"])
    s.rect(ox + 20, oy + 5, 4, 2, P["spark"])


def draw_area(s, P, ox, oy, f):
    # 48 x 48: crossing sword cuts that open and fade
    r = 10 + 5 * f
    alpha = [230, 200, 150, 90][f]
    c = (P["qi"][0], P["qi"][1], P["qi"][2], alpha)
    for a in (20, 80, 140):
        dx, dy = int(r * math.cos(math.radians(a))), int(r * math.sin(math.radians(a)))
        s.line(ox + 24 - dx, oy + 24 - dy, ox + 24 + dx, oy + 24 + dy, c)
    ring(s, ox, oy, 24, 24, r + 2, (P["spark"][0], P["spark"][1], P["spark"][2], alpha), 10)


def draw_qi_sword(s, P, ox, oy):
    # 5 x 12, tip down: the sword-qi particle (turned along its flight by the effect)
    s.rect(ox + 1, oy, 3, 1, P["guard"])
    s.rect(ox + 2, oy + 1, 1, 10, P["blade"])
    s.put(ox + 1, oy + 4, P["glow"])
    s.put(ox + 3, oy + 6, P["glow"])
    s.put(ox + 2, oy + 11, P["spark"])


def draw_spark(s, P, ox, oy):
    for dx, dy in ((2, 0), (2, 1), (0, 2), (1, 2), (2, 2), (3, 2), (4, 2), (2, 3), (2, 4)):
        s.put(ox + dx, oy + dy, P["spark"] if (dx, dy) == (2, 2) else P["qi"])


def draw_aura(s, P, ox, oy, f):
    # 32 x 32: the FenShui3 aura, a turning ring of cuts
    for a in range(0, 360, 45):
        a2 = a + 20 * f
        x = ox + 16 + int(round(12 * math.cos(math.radians(a2))))
        y = oy + 16 - int(round(12 * math.sin(math.radians(a2))))
        s.line(x, y, ox + 16 + int(round(8 * math.cos(math.radians(a2 + 30)))),
               oy + 16 - int(round(8 * math.sin(math.radians(a2 + 30)))), P["qi"])


def draw_portrait(s, P, ox, oy):
    for y in range(40, 64):
        half = 10 + (y - 40) // 2
        s.rect(ox + 32 - half, oy + y, 2 * half, 1, P["coat"] if y < 58 else P["coat_dark"])
    s.rect(ox + 31, oy + 40, 2, 24, P["trim"])
    s.rect(ox + 22, oy + 54, 20, 3, P["sash"])
    s.rect(ox + 22, oy + 16, 20, 24, P["skin"])
    s.rect(ox + 18, oy + 10, 28, 8, P["hair"])
    s.rect(ox + 18, oy + 10, 6, 22, P["hair"])
    s.rect(ox + 26, oy + 2, 10, 9, P["hair"])
    s.rect(ox + 29, oy + 0, 4, 3, P["hair_dark"])
    s.rect(ox + 24, oy + 9, 14, 2, P["sash"])
    for i in range(12):
        s.rect(ox + 24 - i, oy + 10 + i, 2, 2, P["sash"] if i % 3 else P["sash_dark"])
    s.rect(ox + 40, oy + 16, 4, 16, P["hair_dark"])
    s.rect(ox + 22, oy + 16, 20, 3, P["hair"])
    s.rect(ox + 34, oy + 24, 4, 3, P["eye"])
    s.rect(ox + 26, oy + 24, 3, 3, P["eye"])
    s.rect(ox + 30, oy + 33, 5, 1, P["skin_dark"])
    s.line(ox + 46, oy + 60, ox + 60, oy + 8, P["blade"])
    s.line(ox + 47, oy + 60, ox + 61, oy + 8, P["glow"])


def draw_icon_skill(s, P, ox, oy):
    # three swords fanning out from one hilt
    for tx, ty in ((26, 4), (29, 12), (28, 21)):
        s.line(ox + 5, oy + 26, ox + tx, oy + ty, P["blade"])
        s.line(ox + 6, oy + 26, ox + tx + 1, oy + ty, P["glow"])
    s.rect(ox + 3, oy + 24, 5, 4, P["guard"])


def draw_icon_ult(s, P, ox, oy):
    # a ring of swords pointing in, a bright heart
    for a in range(0, 360, 45):
        x0 = ox + 16 + int(round(14 * math.cos(math.radians(a))))
        y0 = oy + 16 - int(round(14 * math.sin(math.radians(a))))
        x1 = ox + 16 + int(round(6 * math.cos(math.radians(a))))
        y1 = oy + 16 - int(round(6 * math.sin(math.radians(a))))
        s.line(x0, y0, x1, y1, P["blade"])
    s.disc(ox + 16, oy + 16, 3, TRANSFORMED["trim"])


def draw_pip(s, P, ox, oy, full):
    # a small sword standing up, lit when the pip is filled
    if full:
        s.rect(ox + 5, oy, 2, 10, P["blade"])
        s.rect(ox + 4, oy + 1, 1, 8, P["glow"])
        s.rect(ox + 3, oy + 9, 6, 1, P["guard"])
        s.rect(ox + 5, oy + 10, 2, 2, P["sash"])
    else:
        s.rect(ox + 5, oy, 2, 10, rgba("5a6078", 200))
        s.rect(ox + 3, oy + 9, 6, 1, rgba("5a6078", 200))


def build_figure_sheet(P, with_extras):
    total = sum(len(POSES[p]) for p in POSES)
    rows = (total + COLUMNS - 1) // COLUMNS
    s = Sheet(CELL * COLUMNS, CELL * rows + (120 if with_extras else 0))
    i = 0
    for pose in POSES:
        for f, frame in enumerate(POSES[pose]):
            x, y = (i % COLUMNS) * CELL, (i // COLUMNS) * CELL
            draw_frame(s, P, x, y, dict(frame, f=f))
            s.slice("%s_%d" % (pose, f), x, y, CELL, CELL, PIVOT)
            i += 1
    if with_extras:
        y0 = rows * CELL
        draw_flying_sword(s, P, 0, y0)
        s.slice("sword", 0, y0, 32, 8, (0.5, 0.5))
        draw_flying_sword(s, TRANSFORMED, 0, y0 + 10)
        s.slice("sword_gold", 0, y0 + 10, 32, 8, (0.5, 0.5))
        draw_blade_projectile(s, P, 36, y0)
        s.slice("blade", 36, y0, 24, 12, (0.5, 0.5))
        for f in range(4):
            draw_area(s, P, 64 + 48 * f, y0, f)
            s.slice("area_%d" % f, 64 + 48 * f, y0, 48, 48, (0.5, 0.5))
        draw_qi_sword(s, P, 256, y0)
        s.slice("qi_sword", 256, y0, 5, 12, (0.5, 0.5))
        draw_spark(s, P, 264, y0)
        s.slice("spark", 264, y0, 5, 5, (0.5, 0.5))
        for f in range(3):
            draw_aura(s, P, 272 + 34 * f, y0, f)
            s.slice("aura_%d" % f, 272 + 34 * f, y0, 32, 32, (0.5, 0.5))
        draw_portrait(s, P, 380, y0)
        s.slice("portrait", 380, y0, 64, 64, (0.5, 0.5))
        draw_icon_skill(s, P, 448, y0)
        s.slice("icon_skill", 448, y0, 32, 32, (0.5, 0.5))
        draw_icon_ult(s, P, 484, y0)
        s.slice("icon_ult", 484, y0, 32, 32, (0.5, 0.5))
        draw_pip(s, P, 520, y0, True)
        s.slice("pip_full", 520, y0, 12, 12, (0.5, 0.5))
        draw_pip(s, P, 536, y0, False)
        s.slice("pip_empty", 536, y0, 12, 12, (0.5, 0.5))
        s.rect(0, y0 + 60, 64, 8, rgba("16244a", 220))
        s.slice("gauge_back", 0, y0 + 60, 64, 8, (0.5, 0.5))
        s.rect(0, y0 + 70, 64, 8, rgba("6fe0ff"))
        s.rect(0, y0 + 70, 64, 2, rgba("e8f6ff"))
        s.slice("gauge_fill", 0, y0 + 70, 64, 8, (0.5, 0.5))
    return s


# ------------------------------------------------------------------ clips and the animator

def clip_file(state):
    return "Selvaran_" + STATES[state][0]


def clip_for(state):
    pose, rate, loop, events = STATES[state]
    return clip(["%s/%s_%d" % (SHEET, pose, i) for i in range(len(POSES[pose]))], rate, loop, events)


def controller():
    return {"parameters": [{"name": "gethit", "type": "trigger"}],
            "layers": [{"name": "Base Layer", "defaultState": "idle",
                        "states": [{"name": name, "clip": clip_file(name)} for name in STATES]}]}


FX_CLIPS = {
    "SelvaranArea": (["area_0", "area_1", "area_2", "area_3"], 8, False, [(3, {"function": "destroy"})]),
    "SelvaranAura": (["aura_0", "aura_1", "aura_2"], 12, True, []),
}


def fx_clip(name):
    sprites, rate, loop, events = FX_CLIPS[name]
    return clip(["%s/%s" % (SHEET, f) for f in sprites], rate, loop, events)


def fx_controller(name):
    return {"parameters": [], "layers": [{"name": "Base Layer", "defaultState": "Play",
                                          "states": [{"name": "Play", "clip": name}]}]}


# ------------------------------------------------------------------ templates

SOUNDS = ["selvaran_swing", "selvaran_launch", "selvaran_transform", "selvaran_ult", "selvaran_plunge"]
EFFECTS = ["SelvaranSlashFx", "SelvaranTransformFx", "SelvaranUltFx", "SelvaranFenShuiFx", None, None, None,
           "SelvaranFlowRight", "SelvaranFlowLeft"]


def kit_fields(is_clone):
    return {"type": "Selvaran", "isClone": is_clone,
            "Normal": "SelvaranNormal", "Transformation": "SelvaranTransformation",
            "SoundEffects": SOUNDS, "Effects": EFFECTS,
            "Clonetemplate": "SelvaranClone", "bladeScript": ["SelvaranArea", "SelvaranSword"],
            "blade": "SelvaranBlade", "bladesprite": SHEET + "/blade", "Eposition": "Eposition",
            "ResourceTemplate": "Resource3", "Resource1": SHEET + "/pip_full", "Resource2": SHEET + "/pip_empty",
            "portraitIndex": 12, "skillIcon": SHEET + "/icon_skill", "ultIcon": SHEET + "/icon_ult",
            "ult1FinalCameraMultiplier": 0.8}


def figure_components(controller_name):
    return [
        {"type": "SpriteRenderer", "sprite": SHEET + "/idle_0", "sortingLayerName": "Entity", "sortingOrder": 3},
        {"type": "SpriteLibrary", "spriteLibraryAsset": "SelvaranNormal"},
        {"type": "Animator", "controller": controller_name},
    ]


def hero_template():
    components = figure_components("Selvaran")
    components[1:1] = [{"type": "Rigidbody2D", "freezeRotation": True},
                       {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2]}]
    components += [
        {"type": "Controlable", "team": "Player", "speed": 8, "height": 2.9, "baseATK": 20, "cameraeffect": 1,
         "hb1": "TrainingHealthBar", "gethiteffect": ["HitSpark", None], "attackarea": ["SwordArea"],
         "SelfElement": "风", "Info": "Selvaran", "building": ["OneWayPlatform"]},  # ledges are ground too
        kit_fields(False),
        {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        {"type": "AudioSource"},
    ]
    return {"name": "Selvaran", "tag": "Player", "layer": "Player", "components": components,
            "children": [
                {"name": "CMP", "position": [0, 1.5]},
                {"name": "上半身", "position": [0, 1.7]},
                {"name": "Eposition", "position": [1.1, 1.4]},
                {"name": "SwordArea", "position": [1.5, 1.2], "components": [
                    {"type": "CircleCollider2D", "radius": 1.6, "isTrigger": True},
                    {"type": "CircleCollider2D", "radius": 2.8, "isTrigger": True},
                    {"type": "attackarea"}]},
            ]}


def clone_template():
    # The hero's copy for the skill clones and the transformation end's afterimages: the figure, a
    # body without a health bar that hovers, and a kit that only throws its sword.
    components = figure_components("Selvaran")
    components[1:1] = [{"type": "Rigidbody2D", "freezeRotation": True, "gravityScale": 0},
                       {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2], "isTrigger": True}]
    kit = kit_fields(True)
    for key in ("ResourceTemplate", "portraitIndex", "skillIcon", "ultIcon", "SoundEffects", "Effects", "Eposition"):
        kit.pop(key)
    components += [{"type": "Controlable", "team": "Player", "speed": 0, "height": 2.9, "baseATK": 12}, kit]
    return {"name": "SelvaranClone", "tag": "Player", "layer": "Player", "components": components}


def sword_template():
    return {"name": "SelvaranSword", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": SHEET + "/sword", "sortingLayerName": "Effect", "sortingOrder": 6},
        {"type": "BoxCollider2D", "size": [1.8, 0.35], "isTrigger": True},
        {"type": "TrailRenderer", "time": 0.14, "minVertexDistance": 0.05, "startWidth": 0.35, "endWidth": 0,
         "startColor": [0.55, 0.9, 1, 0.85], "endColor": [0.55, 0.9, 1, 0], "sortingLayerName": "Effect",
         "sortingOrder": 5},
        {"type": "飞剑射弹", "bulletGround": ["Ground"], "groundImpactFxName": "发射", "strength": 4}]}


def blade_template():
    return {"name": "SelvaranBlade", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": SHEET + "/blade", "sortingLayerName": "Effect", "sortingOrder": 5},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True, "collisionDetection": "Continuous"},
        {"type": "CircleCollider2D", "radius": 0.4, "isTrigger": True},
        {"type": "TrailRenderer", "time": 0.14, "minVertexDistance": 0.05, "startWidth": 0.3, "endWidth": 0,
         "startColor": [0.55, 0.9, 1, 0.8], "endColor": [0.55, 0.9, 1, 0], "sortingLayerName": "Effect",
         "sortingOrder": 4},
        {"type": "射弹移动轨迹"}]}


def area_template():
    return {"name": "SelvaranArea", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": SHEET + "/area_0", "sortingLayerName": "Effect", "sortingOrder": 5},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": 2, "isTrigger": True},
        {"type": "Animator", "controller": "SelvaranArea"},
        {"type": "删除"},
        {"type": "射弹移动轨迹", "Attackcd": 0.2}]}


def particle_fx(name, sprite, **kw):
    ps = {"type": "ParticleSystem", "sortingLayerName": "Effect", "sortingOrder": 7, "sprite": SHEET + "/" + sprite}
    ps.update(kw)
    return {"name": name, "components": [ps]}


def flow_template(name, angle):
    # A sword-qi stream; the kit fades its swords out after half a second, then removes it.
    return {"name": name, "components": [
        {"type": "ParticleSystem", "sortingLayerName": "Effect", "sortingOrder": 7, "sprite": SHEET + "/qi_sword",
         "trailSprite": SHEET + "/spark"},
        {"type": "Selvaran剑气特效", "travelAngle": angle, "swordsPerSecond": 30, "spawnLineLength": 2.4,
         "travelDistance": 9, "speed": 22, "sizeRange": [0.55, 0.8], "trailWidth": 0.18}]}


def effect_templates():
    return {
        "SelvaranSlashFx": particle_fx("SelvaranSlashFx", "spark", looping=False, duration=0.2, rateOverTime=0,
                                       bursts=[{"time": 0, "count": 14}], shapeType="Circle", radius=0.8,
                                       startSpeed=[4, 9], startLifetime=0.3, startSize=[0.2, 0.35],
                                       startColor="#8ff0ff", stopAction="Destroy"),
        "SelvaranTransformFx": particle_fx("SelvaranTransformFx", "qi_sword", looping=False, duration=0.4,
                                           rateOverTime=0, bursts=[{"time": 0, "count": 24}], shapeType="Circle",
                                           radius=0.5, startSpeed=[8, 14], startLifetime=0.5, startSize=[0.6, 0.9],
                                           startColor="#ffe8a0", stopAction="Destroy"),
        "SelvaranUltFx": particle_fx("SelvaranUltFx", "spark", looping=False, duration=0.5, rateOverTime=0,
                                     bursts=[{"time": 0, "count": 40}], shapeType="Circle", radius=2,
                                     startSpeed=[6, 16], startLifetime=0.6, startSize=[0.3, 0.5],
                                     startColor="#fff6d0", stopAction="Destroy"),
        "SelvaranFenShuiFx": {"name": "SelvaranFenShuiFx", "position": [0, 1.2], "components": [
            {"type": "SpriteRenderer", "sprite": SHEET + "/aura_0", "sortingLayerName": "Effect", "sortingOrder": 7,
             "color": [1, 1, 1, 0.9]},
            {"type": "Animator", "controller": "SelvaranAura"}]},
        "SelvaranFlowRight": flow_template("SelvaranFlowRight", 0),
        "SelvaranFlowLeft": flow_template("SelvaranFlowLeft", 180),
    }


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def resource_template():
    # Child 0 a backing, child 1 the six pips, child 2 the gauge slider (what the kit reads by index).
    pips = [{"name": "Pip%d" % i, "components": [
        rect((0, 0.5), (0, 0.5), (0.5, 0.5), (20 + 38 * i, 0), (34, 34)),
        {"type": "Image", "sprite": SHEET + "/pip_empty", "raycastTarget": False}]} for i in range(6)]
    return {"name": "Resource3", "components": [rect((0, 1), (0, 1), (0, 1), (220, -186), (240, 56))], "children": [
        {"name": "Backing", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                                           {"type": "Image", "color": "#0a0f2066", "raycastTarget": False}]},
        {"name": "Pips", "components": [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 40))], "children": pips},
        {"name": "Gauge", "components": [
            rect((0, 0), (1, 0), (0.5, 0), (0, 2), (-12, 10)),
            {"type": "Image", "sprite": SHEET + "/gauge_back", "raycastTarget": False},
            {"type": "Slider", "fillRect": "Gauge/Fill", "minValue": 0, "maxValue": 1, "value": 0,
             "interactable": False}],
         "children": [{"name": "Fill", "components": [
             rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
             {"type": "Image", "sprite": SHEET + "/gauge_fill", "raycastTarget": False}]}]},
    ]}


# The shop's definition of the hero: its portrait and the six levels it sells (what each level does
# is in roster/selvaran/).
def hero_definition():
    levels = [(60, "从后台登场时立刻获得满额剑势（6 点）。"),
              (100, "贯值上限提升至 6 层，每消耗 1 点剑势获得 1 层贯值；大招变身结束后保留的剑势上限提升至 6 点。"),
              (150, "每次变身结束时回复 20% 最大生命值。"),
              (220, "招架成功与技能闪避成功各获得 1 层贯值。"),
              (320, "每消耗 1 点剑势，射出 1 道追踪飞刃（30% 伤害）。"),
              (480, "明灯之愿：登场 +2、每次变身 +1（最多 4 层）；满 3 层时变身自然结束化为终结大招，收尾剑气追加一击。")]
    return {"Id": "Selvaran", "sprite": SHEET + "/portrait", "hero": "Selvaran", "energyBarSpriteIndex": 0,
            "levelEffects": [{"level": i + 1, "cost": c, "description": d} for i, (c, d) in enumerate(levels)]}


# ------------------------------------------------------------------ the HUD's portrait

PORTRAIT_SLOT = 12


def hud_portrait():
    return {"name": "Portrait%d" % PORTRAIT_SLOT, "active": False, "components": [
        rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
        {"type": "Image", "sprite": "hud/portrait_frame", "raycastTarget": False}],
        "children": [
            {"name": "Face", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-28, -28)),
                                            {"type": "Image", "sprite": SHEET + "/portrait", "preserveAspect": True,
                                             "raycastTarget": False, "color": "#ffffff"}]},
            {"name": "Name", "components": [rect((0, 0), (1, 0), (0.5, 1), (0, -8), (40, 40)),
                                            {"type": "Text", "text": "Selvaran", "fontSize": 26, "color": "#ffe08a",
                                             "alignment": "UpperCenter", "raycastTarget": False}]}]}



# ------------------------------------------------------------------ sounds

def write_wav(path, seconds, voice):
    write_voice(path, seconds, voice, 24680)


def swing(t, noise):  # a short whoosh with a thin ring
    return 0.45 * noise * math.sin(math.pi * min(1.0, t * 8)) + 0.12 * math.sin(2 * math.pi * 2200 * t)


def launch(t, noise):  # a sword leaving: a falling whistle
    return 0.35 * math.sin(2 * math.pi * (2600 - 3000 * t) * t) + 0.15 * noise


def transform_sound(t, noise):  # a rising chord of bells
    return sum(0.18 * math.sin(2 * math.pi * f * (1 + t) * t) for f in (440, 660, 880)) + 0.05 * noise


def ult_sound(t, noise):  # a deep swell and a shimmer
    return 0.4 * math.sin(2 * math.pi * 110 * t) * math.sin(math.pi * min(1.0, t * 2)) + 0.2 * math.sin(2 * math.pi * 1760 * t) * noise


def plunge(t, noise):  # a thud under a metallic crack
    return 0.6 * math.sin(2 * math.pi * (90 - 60 * t) * t) + 0.3 * noise * (1 - min(1.0, t * 6))


# ------------------------------------------------------------------ writing

def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    for sub in ("sprites", "clips", "animators", "templates", "sounds", "data", "costumes"):
        os.makedirs(os.path.join(content, sub), exist_ok=True)
    write_sheet(os.path.join(content, "sprites"), SHEET, build_figure_sheet(NORMAL, True))
    write_sheet(os.path.join(content, "sprites"), SHEET_T, build_figure_sheet(TRANSFORMED, False))
    write_json(os.path.join(content, "costumes", "SelvaranNormal.json"), {"sheets": {}})
    write_json(os.path.join(content, "costumes", "SelvaranTransformation.json"), {"sheets": {SHEET: SHEET_T}})
    for state in STATES:
        write_json(os.path.join(content, "clips", clip_file(state) + ".json"), clip_for(state))
    write_json(os.path.join(content, "animators", "Selvaran.json"), controller())
    for name in FX_CLIPS:
        write_json(os.path.join(content, "clips", name + ".json"), fx_clip(name))
        write_json(os.path.join(content, "animators", name + ".json"), fx_controller(name))
    templates = {"Selvaran": hero_template(), "SelvaranClone": clone_template(), "SelvaranSword": sword_template(),
                 "SelvaranBlade": blade_template(), "SelvaranArea": area_template(), "Resource3": resource_template()}
    templates.update(effect_templates())
    for name, data in templates.items():
        write_json(os.path.join(content, "templates", name + ".json"), data)
    write_json(os.path.join(content, "data", "Selvaran.json"), hero_definition())
    for name, seconds, voice in (("selvaran_swing", 0.18, swing), ("selvaran_launch", 0.3, launch),
                                 ("selvaran_transform", 0.9, transform_sound), ("selvaran_ult", 1.2, ult_sound),
                                 ("selvaran_plunge", 0.4, plunge)):
        write_wav(os.path.join(content, "sounds", name + ".wav"), seconds, voice)
    hud_template.put_portraits(hud_template.path_in(content), {PORTRAIT_SLOT: hud_portrait()})


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the hero Oriselle: her pixel-art sheet, clips, animator controllers, templates and sounds.

    python3 tools/make_oriselle_content.py
    # writes content/sprites/oriselle.png/.json, content/clips/Oriselle*.json,
    # content/animators/Oriselle.json and OriselleSkillIcon.json, content/templates/Oriselle.json,
    # OriselleAgent.json, OriselleBlade.json, OriselleResource.json and AgentSparrer.json, and
    # content/sounds/oriselle_volley.wav and oriselle_blade.wav

Oriselle is a wind blade dancer: plum-black hair in a long ponytail, a white robe with a flared
skirt and gold trim, a sky-blue sash, twin short blades that glow pale cyan. She stands 2.5 units
tall (40 px in a 48 x 48 cell, feet at the cell's pivot) and has her own frames for every animator
state her body plays: idle, walk, jump, dash, the five ground attacks, the four air attacks, the
ground and air charges, the charged slash, the skill and its follow-up, the ultimate, the entrance,
the parry stance, the ward-off counter and the hurt pose. The sheet also holds her thrown blade,
her HUD portrait, the skill and ultimate icons with their ready ring, and her resource pips.

The clips carry the events the body needs: "DoDamage" where a blow lands, "AnimationTriggerEvent"
with 2 (Combo) where a move opens its next step (the aimed blade of the third attack, the charge
stages, the skill's follow-up) and with 1 (StopAttacking) at the end of every move.

16 pixels per unit; standard library only; running it again gives byte-identical files.
"""
import math
import os
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sounds import write_voice  # noqa: E402
from pixelsheet import Sheet, arc, clip, frames, rgba, ring, write_json, write_sheet  # noqa: E402

CELL = 48
PIVOT = (20.0 / CELL, 8.0 / CELL)  # feet at x 20, y 40 of the cell
COLUMNS = 12

P = {"skin": rgba("f4d2b8"), "skin_dark": rgba("d8a88c"), "hair": rgba("8a2e7a"), "hair_light": rgba("c060b0"),
     "robe": rgba("f2eee6"), "robe_shade": rgba("c8c0d4"), "gold": rgba("e8b838"), "sash": rgba("58b8f0"),
     "sash_dark": rgba("2e78b8"), "legs": rgba("9a90c8"), "shoe": rgba("e8b838"), "eye": rgba("2060a0"),
     "blade": rgba("d8fcff"), "blade_glow": rgba("7ee8f0", 200), "guard": rgba("e8b838"),
     "wind": rgba("a8f0e0", 170), "wind_fade": rgba("a8f0e0", 90), "spark": rgba("ffffff"),
     "aura": rgba("7ee8f0", 120), "hurt": rgba("ffffff"), "ult": rgba("fff6a8", 210)}

# Every state's frames: (lean, bob, stride, lift, sway, front blade (hand, tip), back blade, effect).
# Coordinates are relative to the cell, the hero facing right; the hip is at y 29, the feet at 38.
REST_F = ((28, 24), (34, 30))
REST_B = ((13, 24), (9, 30))


POSES = {
    "idle": [dict(bob=b, sway=s, fb=REST_F, bb=REST_B) for b, s in ((0, 0), (1, 1), (1, 2), (0, 1))],
    "walk": [dict(stride=st, bob=b, sway=1 + i % 3, fb=((28, 25), (34, 31)), bb=((13, 24), (8, 29)))
             for i, (st, b) in enumerate(((5, 0), (3, 1), (0, 0), (-4, 0), (-2, 1), (2, 0)))],
    "jump": [dict(stride=3, lift=5 + i, bob=-1, sway=3 + i, fb=((30, 18), (37, 12)), bb=((12, 18), (6, 13)))
             for i in range(2)],
    "dash": [dict(lean=4, stride=6, lift=2, sway=5, fb=((33, 24), (44, 24)), bb=((12, 24), (4, 25)),
                  fx="streak") for _ in range(3)],
    "attack1": [dict(lean=l, stride=2, sway=2, fb=fb, bb=REST_B, fx=fx) for l, fb, fx in (
        (-1, ((24, 17), (22, 8)), None), (1, ((31, 18), (41, 12)), "arc_hi"), (2, ((33, 24), (44, 26)), "arc"),
        (0, ((29, 24), (35, 30)), None))],
    "attack2": [dict(lean=l, stride=2, sway=3, fb=REST_F, bb=bb, fx=fx) for l, bb, fx in (
        (-1, ((14, 16), (12, 7)), None), (2, ((30, 20), (41, 17)), "arc_hi"), (3, ((34, 26), (44, 31)), "arc"),
        (0, REST_B, None))],
    "attack3": [dict(lean=l, stride=3, sway=2, fb=fb, bb=REST_B, fx=fx) for l, fb, fx in (
        (-2, ((20, 14), (14, 6)), None), (0, ((24, 12), (24, 3)), "wind"), (3, ((34, 18), (45, 14)), "throw"),
        (2, ((32, 22), (42, 22)), "wind"), (0, REST_F, None))],
    "attack4": [dict(lean=l, stride=s, sway=4, fb=fb, bb=bb, fx=fx) for l, s, fb, bb, fx in (
        (-1, 2, ((26, 20), (30, 12)), ((14, 20), (10, 12)), None),
        (2, 4, ((32, 20), (42, 14)), ((30, 24), (40, 28)), "cross"),
        (4, 6, ((34, 22), (45, 20)), ((33, 26), (44, 28)), "arc"),
        (3, 5, ((33, 24), (44, 27)), ((24, 26), (30, 32)), "arc_lo"),
        (0, 2, REST_F, REST_B, None))],
    "attack5": [dict(lean=l, stride=s, lift=lift, sway=5, fb=fb, bb=bb, fx=fx) for l, s, lift, fb, bb, fx in (
        (-2, 1, 0, ((22, 14), (18, 4)), ((16, 14), (12, 4)), None),
        (0, 2, 2, ((26, 10), (30, 1)), ((18, 10), (16, 1)), "spin"),
        (2, 3, 3, ((33, 18), (44, 12)), ((12, 22), (3, 20)), "spin"),
        (3, 4, 1, ((34, 24), (46, 26)), ((30, 26), (42, 30)), "slam"),
        (2, 4, 0, ((33, 28), (42, 35)), ((27, 28), (34, 35)), "slam"),
        (0, 2, 0, REST_F, REST_B, None))],
    "ja1": [dict(lean=l, stride=3, lift=5, sway=5, fb=fb, bb=bb, fx=fx) for l, fb, bb, fx in (
        (-1, ((26, 14), (28, 5)), ((16, 14), (14, 5)), None), (3, ((33, 20), (44, 24)), ((28, 22), (38, 28)), "dive"),
        (4, ((34, 26), (42, 35)), ((30, 26), (36, 36)), "dive"), (1, REST_F, REST_B, None))],
    "ja2": [dict(lean=l, stride=3, lift=5, sway=4, fb=fb, bb=REST_B, fx=fx) for l, fb, fx in (
        (-1, ((24, 16), (22, 7)), None), (2, ((32, 18), (42, 13)), "arc_hi"), (2, ((33, 24), (44, 27)), "arc"),
        (0, REST_F, None))],
    "ja3": [dict(lean=l, stride=3, lift=6, sway=4, fb=REST_F, bb=bb, fx=fx) for l, bb, fx in (
        (-1, ((14, 16), (12, 7)), None), (2, ((30, 20), (41, 17)), "arc_hi"), (3, ((33, 26), (43, 30)), "arc"),
        (0, REST_B, None))],
    "ja4": [dict(lean=l, stride=3, lift=5, sway=5, fb=fb, bb=REST_B, fx=fx) for l, fb, fx in (
        (-2, ((20, 14), (14, 6)), None), (1, ((26, 12), (26, 3)), "wind"), (3, ((34, 18), (45, 14)), "throw"),
        (0, REST_F, None))],
    "stamina": [dict(lean=-1, stride=3, bob=i % 2, sway=2 + i % 2, fb=((26, 22), (20, 14)), bb=((16, 22), (22, 14)),
                     fx="charge") for i in range(4)],
    "jstamina": [dict(lean=-1, stride=2, lift=5, bob=i % 2, sway=3, fb=((26, 20), (20, 12)),
                      bb=((16, 20), (22, 12)), fx="charge") for i in range(4)],
    "sattack1": [dict(lean=l, stride=s, sway=5, fb=fb, bb=bb, fx=fx) for l, s, fb, bb, fx in (
        (-2, 2, ((22, 14), (16, 5)), ((16, 14), (12, 5)), "charge"),
        (3, 6, ((34, 18), (46, 12)), ((32, 20), (45, 17)), "big_arc"),
        (4, 7, ((35, 24), (47, 25)), ((34, 26), (46, 29)), "big_arc"),
        (3, 6, ((34, 28), (44, 35)), ((30, 28), (38, 36)), "arc_lo"),
        (0, 2, REST_F, REST_B, None))],
    "ability": [dict(lean=l, stride=s, lift=lift, sway=4, fb=fb, bb=bb, fx=fx) for l, s, lift, fb, bb, fx in (
        (-1, 2, 0, ((26, 18), (30, 10)), ((14, 18), (10, 10)), "wind"),
        (1, 3, 2, ((30, 14), (38, 6)), ((12, 16), (4, 10)), "cyclone"),
        (2, 4, 4, ((34, 20), (45, 18)), ((10, 22), (1, 22)), "cyclone"),
        (2, 4, 4, ((32, 26), (42, 31)), ((14, 26), (6, 31)), "cyclone"),
        (1, 3, 2, ((30, 22), (40, 20)), ((12, 22), (4, 20)), "wind"),
        (0, 2, 0, REST_F, REST_B, None))],
    "ability2": [dict(lean=l, stride=s, sway=5, fb=fb, bb=bb, fx=fx) for l, s, fb, bb, fx in (
        (-2, 2, ((20, 16), (14, 8)), ((14, 18), (8, 12)), None),
        (3, 6, ((34, 20), (46, 18)), ((32, 22), (45, 22)), "gale"),
        (4, 7, ((35, 22), (47, 22)), ((34, 24), (47, 26)), "gale"),
        (2, 4, ((32, 24), (42, 28)), ((28, 26), (36, 32)), "wind"),
        (0, 2, REST_F, REST_B, None))],
    "ult": [dict(lean=l, stride=s, lift=lift, bob=b, sway=6, fb=fb, bb=bb, fx=fx)
            for l, s, lift, b, fb, bb, fx in (
                (0, 2, 0, 1, ((26, 16), (24, 7)), ((16, 16), (18, 7)), "charge"),
                (0, 2, 2, 0, ((26, 10), (26, 1)), ((16, 10), (16, 1)), "ult_rise"),
                (1, 3, 4, -1, ((30, 12), (40, 4)), ((12, 12), (2, 4)), "ult_burst"),
                (2, 4, 4, -1, ((34, 18), (46, 14)), ((10, 18), (0, 14)), "ult_burst"),
                (2, 4, 4, -1, ((34, 24), (46, 28)), ((10, 24), (0, 28)), "ult_burst"),
                (1, 3, 3, 0, ((30, 28), (38, 36)), ((14, 28), (6, 36)), "ult_storm"),
                (0, 2, 1, 0, ((28, 24), (36, 28)), ((14, 24), (6, 28)), "ult_storm"),
                (0, 2, 0, 0, REST_F, REST_B, None))],
    "showup": [dict(lean=0, stride=1, lift=lift, bob=0, sway=s, fb=fb, bb=bb, fx=fx, fade=fade)
               for lift, s, fb, bb, fx, fade in (
                   (10, 6, ((24, 10), (24, 1)), ((16, 10), (16, 1)), "swirl", 3),
                   (7, 5, ((24, 10), (24, 1)), ((16, 10), (16, 1)), "swirl", 2),
                   (4, 4, ((26, 14), (30, 6)), ((14, 14), (10, 6)), "swirl", 1),
                   (1, 3, ((28, 20), (34, 14)), ((13, 20), (7, 14)), "wind", 0),
                   (0, 2, REST_F, REST_B, "land", 0),
                   (0, 1, REST_F, REST_B, None, 0))],
    "parry": [dict(lean=-1, stride=3, sway=2, fb=((28, 20), (36, 8)), bb=((26, 22), (18, 10)), fx=fx)
              for fx in ("guard", "guard_flash", "guard")],
    "wardoff": [dict(lean=l, stride=s, sway=4, fb=fb, bb=bb, fx=fx) for l, s, fb, bb, fx in (
        (-2, 2, ((28, 20), (36, 8)), ((26, 22), (18, 10)), "ward"),
        (2, 5, ((33, 18), (45, 14)), ((31, 22), (44, 24)), "ward_strike"),
        (3, 6, ((34, 24), (46, 26)), ((30, 26), (42, 31)), "arc"),
        (0, 2, REST_F, REST_B, None))],
    "hurt": [dict(lean=l, stride=-1, sway=s, fb=((26, 28), (32, 36)), bb=((14, 28), (9, 35)), hurt=True)
             for l, s in ((-2, 1), (-3, 0))],
}
ORDER = ["idle", "walk", "jump", "dash", "attack1", "attack2", "attack3", "attack4", "attack5", "ja1", "ja2",
         "ja3", "ja4", "stamina", "jstamina", "sattack1", "ability", "ability2", "ult", "showup", "parry", "wardoff",
         "hurt"]


# ------------------------------------------------------------------ drawing

def draw_legs(s, ox, oy, stride, lift):
    for hip, dx, up in ((18, -stride, 0), (21, stride, lift)):
        fx, fy = ox + hip + dx, oy + 38 - up
        s.line(ox + hip, oy + 29, fx, fy, P["legs"], 1)
        s.line(ox + hip + 1, oy + 29, fx + 1, fy, P["legs"], 1)
        s.rect(fx - 1, fy, 4, 2, P["shoe"])


def draw_ponytail(s, cx, top, sway):
    # Streams behind the head (to the left), lifting with the sway; thick at the tie, thin at the tip.
    x, y = cx - 4, top + 1
    for i in range(14):
        yy = y + i // 2 - (sway * i) // 9
        s.rect(x - i, yy, 2, 3 if i < 6 else (2 if i < 11 else 1), P["hair"] if i % 4 else P["hair_light"])


def draw_body(s, ox, oy, lean, bob, sway, hurt):
    top = oy + 8 + bob
    cx = ox + 20 + lean
    draw_ponytail(s, cx, top, sway)
    # flared skirt from the waist to the knees, its hem swaying
    for i in range(9):
        half = 3 + (i * 5) // 8
        s.rect(cx - half - (sway // 3 if i > 5 else 0), top + 14 + i, half * 2 + 1, 1,
               P["robe"] if i < 7 else P["robe_shade"])
    s.rect(cx - 6 - sway // 3, top + 22, 13, 1, P["gold"])
    # torso, gold trim, the sash and its streaming end
    s.rect(cx - 3, top + 7, 7, 8, P["robe"])
    s.rect(cx - 3, top + 7, 1, 8, P["robe_shade"])
    s.rect(cx, top + 7, 1, 7, P["gold"])
    s.rect(cx - 3, top + 13, 7, 2, P["sash"])
    for i in range(6):
        s.put(cx - 4 - i, top + 13 + i // 2 + (sway > 3), P["sash"] if i % 2 else P["sash_dark"])
    # head and hair
    skin = P["hurt"] if hurt else P["skin"]
    s.rect(cx - 2, top, 6, 7, skin)
    s.rect(cx - 3, top - 1, 8, 2, P["hair"])
    s.rect(cx - 3, top, 2, 5, P["hair"])
    s.put(cx + 4, top + 1, P["hair"])
    s.put(cx + 2, top + 3, P["eye"])
    s.put(cx + 3, top + 5, P["skin_dark"])
    s.put(cx, top - 2, P["gold"])  # a hairpin
    return cx, top


def draw_blade(s, ox, oy, hand, tip, glow=True):
    (hx, hy), (tx, ty) = hand, tip
    if glow:
        s.line(ox + hx, oy + hy + 1, ox + tx, oy + ty + 1, P["blade_glow"])
    s.line(ox + hx, oy + hy, ox + tx, oy + ty, P["blade"])
    s.rect(ox + hx - 1, oy + hy - 1, 3, 2, P["guard"])


def draw_arm(s, cx, top, hand, ox, oy, front):
    shoulder = (cx + 2, top + 8) if front else (cx - 2, top + 8)
    s.line(shoulder[0], shoulder[1], ox + hand[0], oy + hand[1], P["robe_shade"] if not front else P["skin"])


def draw_effect(s, ox, oy, fx, f):
    if fx == "streak":
        for i, y in enumerate((14, 19, 24, 29, 34)):
            s.rect(ox + 1 + 2 * f, oy + y + i % 2, 11 - 2 * i + f, 1, P["wind"])
    elif fx in ("arc", "arc_hi", "arc_lo"):
        a0 = {"arc": -40, "arc_hi": 10, "arc_lo": -70}[fx]
        arc(s, ox, oy, 24, 22, 19, a0, a0 + 60, P["wind"])
        arc(s, ox, oy, 24, 22, 16, a0 + 10, a0 + 50, P["wind_fade"], 1)
    elif fx == "big_arc":
        arc(s, ox, oy, 22, 22, 22, -60, 60, P["wind"], 3)
        arc(s, ox, oy, 22, 22, 17, -40, 40, P["blade_glow"], 1)
    elif fx == "wind":
        for i in range(3):
            arc(s, ox, oy, 20, 24, 8 + 4 * i, 90 + 40 * f + 30 * i, 150 + 40 * f + 30 * i, P["wind_fade"], 1)
    elif fx == "throw":
        s.line(ox + 36, oy + 14, ox + 46, oy + 11, P["blade"])
        s.line(ox + 36, oy + 15, ox + 46, oy + 12, P["blade_glow"])
    elif fx == "cross":
        s.line(ox + 34, oy + 10, ox + 44, oy + 30, P["wind"])
        s.line(ox + 34, oy + 30, ox + 44, oy + 10, P["wind"])
    elif fx == "spin":
        ring(s, ox, oy, 21, 20, 14, P["wind"], 6)
        ring(s, ox, oy, 21, 20, 10, P["wind_fade"], 10)
    elif fx == "slam":
        s.rect(ox + 26, oy + 38, 20, 1, P["wind"])
        for x in range(28, 46, 4):
            s.put(ox + x, oy + 36 - (x % 3), P["spark"])
    elif fx == "dive":
        for i in range(4):
            s.line(ox + 12 + 3 * i, oy + 6 + 2 * i, ox + 18 + 3 * i, oy + 14 + 2 * i, P["wind_fade"])
    elif fx == "charge":
        ring(s, ox, oy, 20, 24, 12 + 2 * (f % 2), P["aura"], 7)
        for a in range(20 + 30 * f, 380 + 30 * f, 90):
            x = ox + 20 + int(round(15 * math.cos(math.radians(a))))
            y = oy + 24 - int(round(15 * math.sin(math.radians(a))))
            s.put(x, y, P["spark"])
    elif fx == "cyclone":
        for i in range(4):
            ring(s, ox, oy, 21, 34 - 5 * i, 6 + 3 * i, P["wind"] if i % 2 == f % 2 else P["wind_fade"], 9)
    elif fx == "gale":
        for y in (16, 21, 26, 31):
            s.rect(ox + 30, oy + y, 17, 1, P["wind"])
            s.put(ox + 46, oy + y - 1, P["spark"])
    elif fx == "ult_rise":
        for x in range(6, 42, 5):
            s.line(ox + x, oy + 40, ox + x + 2, oy + 30 - (x % 7), P["ult"])
    elif fx == "ult_burst":
        for a in range(0, 360, 30):
            r0, r1 = 8, 22
            s.line(ox + 21 + int(r0 * math.cos(math.radians(a + 15 * f))), oy + 20 - int(r0 * math.sin(math.radians(a + 15 * f))),
                   ox + 21 + int(r1 * math.cos(math.radians(a + 15 * f))), oy + 20 - int(r1 * math.sin(math.radians(a + 15 * f))),
                   P["ult"])
    elif fx == "ult_storm":
        for i in range(3):
            ring(s, ox, oy, 21, 24, 12 + 5 * i, P["wind"] if i != 1 else P["ult"], 6)
    elif fx == "swirl":
        for i in range(3):
            arc(s, ox, oy, 20, 22, 6 + 6 * i, 60 * f + 100 * i, 60 * f + 100 * i + 160, P["wind"], 1)
    elif fx == "land":
        s.rect(ox + 8, oy + 39, 26, 1, P["wind_fade"])
    elif fx in ("guard", "guard_flash"):
        arc(s, ox, oy, 30, 16, 10, -60, 120, P["blade_glow"] if fx == "guard" else P["spark"], 2)
        if fx == "guard_flash":
            for dx, dy in ((0, 0), (1, 1), (-1, 1), (1, -1), (-1, -1), (2, 0), (-2, 0), (0, 2), (0, -2)):
                s.put(ox + 33 + dx, oy + 9 + dy, P["spark"])
    elif fx == "ward":
        ring(s, ox, oy, 24, 20, 15, P["spark"], 5)
        ring(s, ox, oy, 24, 20, 12, P["blade_glow"], 9)
    elif fx == "ward_strike":
        arc(s, ox, oy, 22, 20, 20, -50, 50, P["spark"], 3)


def draw_frame(s, ox, oy, pose):
    lean, bob, sway = pose.get("lean", 0), pose.get("bob", 0), pose.get("sway", 1)
    stride, lift = pose.get("stride", 1), pose.get("lift", 0)
    fade = pose.get("fade", 0)
    fx, f = pose.get("fx"), pose.get("f", 0)
    if fx in ("charge", "ult_rise", "ult_burst", "ult_storm", "swirl", "ward"):
        draw_effect(s, ox, oy, fx, f)  # behind her
    oy_body = oy - lift
    draw_arm(s, ox + 20 + lean, oy_body + 8 + bob, pose["bb"][0], ox, oy_body, False)
    draw_blade(s, ox, oy_body, *pose["bb"], glow=fade == 0)
    draw_legs(s, ox, oy_body, stride, 2 if lift else 0)  # airborne, the legs tuck
    cx, top = draw_body(s, ox, oy_body, lean, bob, sway, pose.get("hurt", False))
    draw_arm(s, cx, top, pose["fb"][0], ox, oy_body, True)
    draw_blade(s, ox, oy_body, *pose["fb"], glow=fade == 0)
    if fx and fx not in ("charge", "ult_rise", "ult_burst", "ult_storm", "swirl", "ward"):
        draw_effect(s, ox, oy_body, fx, f)
    if fade:
        # the entrance: she forms out of the wind, every other pixel thinned by the fade
        for y in range(oy, oy + CELL):
            for x in range(ox, ox + CELL):
                if (x + y) % (fade + 1):
                    r, g, b, a = s.pixels[y * s.width + x]
                    if a:
                        s.pixels[y * s.width + x] = (r, g, b, a // 3)
    if pose.get("hurt"):
        s.line(cx - 9, top - 2, cx - 6, top + 2, P["hurt"])


# ------------------------------------------------------------------ extras: blade, portrait, icons, pips

def draw_blade_projectile(s, ox, oy):
    # a crescent of wind with a bright edge, 24 x 12, pointing right
    for x in range(24):
        t = x / 23.0
        h = int(round(5 * math.sin(math.pi * t)))
        for y in range(6 - h, 6 + h // 2 + 1):
            s.put(ox + x, oy + y, P["blade_glow"])
        s.put(ox + x, oy + 6 - h, P["blade"])
    s.rect(ox + 20, oy + 5, 4, 2, P["spark"])


def draw_portrait(s, ox, oy):
    # 64 x 64: head and shoulders, three times the sprite's scale
    s.rect(ox, oy, 64, 64, rgba("232034", 0))
    for y in range(40, 64):
        half = 10 + (y - 40) // 2
        s.rect(ox + 32 - half, oy + y, 2 * half, 1, P["robe"] if y < 58 else P["robe_shade"])
    s.rect(ox + 22, oy + 50, 20, 3, P["sash"])
    s.rect(ox + 31, oy + 40, 2, 24, P["gold"])
    s.rect(ox + 22, oy + 16, 20, 24, P["skin"])
    s.rect(ox + 18, oy + 10, 28, 8, P["hair"])
    s.rect(ox + 18, oy + 10, 6, 28, P["hair"])
    s.rect(ox + 10, oy + 16, 8, 26, P["hair"])
    s.rect(ox + 6, oy + 26, 6, 20, P["hair_light"])
    s.rect(ox + 34, oy + 24, 4, 4, P["eye"])
    s.rect(ox + 26, oy + 24, 3, 4, P["eye"])
    s.rect(ox + 30, oy + 34, 5, 1, P["skin_dark"])
    s.rect(ox + 30, oy + 6, 4, 4, P["gold"])
    for y in range(20, 40, 3):
        s.put(ox + 48 + (y % 5), oy + y, P["wind"])


def draw_icon_skill(s, ox, oy):
    s.line(ox + 7, oy + 24, ox + 24, oy + 7, P["blade"])
    s.line(ox + 8, oy + 24, ox + 25, oy + 7, P["blade_glow"])
    s.line(ox + 7, oy + 7, ox + 24, oy + 24, P["blade"])
    s.line(ox + 8, oy + 7, ox + 25, oy + 24, P["blade_glow"])
    s.rect(ox + 6, oy + 23, 4, 3, P["guard"])
    s.rect(ox + 6, oy + 6, 4, 3, P["guard"])
    arc(s, ox, oy, 16, 16, 13, 200, 340, P["wind"], 1)


def draw_icon_ult(s, ox, oy):
    for a in range(0, 360, 45):
        x1 = ox + 16 + int(round(13 * math.cos(math.radians(a))))
        y1 = oy + 16 - int(round(13 * math.sin(math.radians(a))))
        s.line(ox + 16, oy + 16, x1, y1, P["ult"] if a % 90 == 0 else P["wind"])
    s.disc(ox + 16, oy + 16, 4, P["spark"])


def draw_icon_ring(s, ox, oy, lit, f):
    colour = P["spark"] if lit else rgba("8890a8", 160)
    r = 17
    for a in range(0, 360, 4):
        x = ox + 20 + int(round(r * math.cos(math.radians(a))))
        y = oy + 20 - int(round(r * math.sin(math.radians(a))))
        s.put(x, y, colour)
        if lit and (a // 4 + f * 3) % 12 < 3:
            s.put(x, y + 1, P["blade_glow"])
            s.put(x + 1, y, P["blade_glow"])


def draw_pip(s, ox, oy, full):
    for y in range(12):
        half = 6 - abs(6 - y) if y <= 6 else 6 - (y - 6)
        if full:
            s.rect(ox + 6 - half, oy + y, 2 * half, 1, P["sash"] if y > 3 else P["blade"])
        else:
            s.put(ox + 6 - half, oy + y, P["robe_shade"])
            s.put(ox + 5 + half, oy + y, P["robe_shade"])


def build_sheet():
    total = sum(len(POSES[p]) for p in ORDER)
    rows = (total + COLUMNS - 1) // COLUMNS
    s = Sheet(CELL * COLUMNS, CELL * rows + 112)
    i = 0
    for pose in ORDER:
        for f, frame in enumerate(POSES[pose]):
            frame = dict(frame, f=f)
            x, y = (i % COLUMNS) * CELL, (i // COLUMNS) * CELL
            draw_frame(s, x, y, frame)
            s.slice("%s_%d" % (pose, f), x, y, CELL, CELL, PIVOT)
            i += 1
    y0 = rows * CELL
    draw_blade_projectile(s, 0, y0)
    s.slice("blade", 0, y0, 24, 12, (0.5, 0.5))
    draw_portrait(s, 32, y0)
    s.slice("portrait", 32, y0, 64, 64, (0.5, 0.5))
    draw_icon_skill(s, 100, y0)
    s.slice("icon_skill", 100, y0, 32, 32, (0.5, 0.5))
    draw_icon_ult(s, 136, y0)
    s.slice("icon_ult", 136, y0, 32, 32, (0.5, 0.5))
    for k, lit in enumerate((False, True, True)):
        draw_icon_ring(s, 172 + 44 * k, y0, lit, k)
        s.slice("icon_ring_%s" % ("dim" if not lit else "lit_%d" % (k - 1)), 172 + 44 * k, y0, 40, 40, (0.5, 0.5))
    draw_pip(s, 308, y0, True)
    s.slice("pip_full", 308, y0, 12, 12, (0.5, 0.5))
    draw_pip(s, 324, y0, False)
    s.slice("pip_empty", 324, y0, 12, 12, (0.5, 0.5))
    draw_skirt_flap(s, 340, y0)
    s.slice("skirt_flap", 340, y0, 9, 6, (0.5, 0))
    return s


def draw_skirt_flap(s, ox, oy):
    """A fold of the skirt's back hem, hung from a cloth point: hidden behind the skirt while she
    stands, it streams out behind her when she runs or turns."""
    for y in range(6):
        half = 2 + (y + 1) // 2
        s.rect(ox + 4 - half, oy + y, half * 2 + 1, 1, P["robe"] if y < 4 else P["robe_shade"])
    s.rect(ox, oy + 5, 9, 1, P["gold"])


# ------------------------------------------------------------------ clips and the animator

STOP = {"function": "AnimationTriggerEvent", "int": 1}
COMBO = {"function": "AnimationTriggerEvent", "int": 2}
DAMAGE = {"function": "DoDamage"}

# animator state: (sheet pose, frame rate, loop, events as (frame, event), frame order when it differs)
STATES = {
    "OriselleIDLE": ("idle", 6, True, [], None),
    "OriselleWALK": ("walk", 10, True, [], None),
    "OriselleJUMP": ("jump", 8, True, [], None),
    "OriselleDASH": ("dash", 12, False, [], None),
    "OriselleATTACK1": ("attack1", 14, False, [(2, DAMAGE), (3, STOP)], None),
    "OriselleATTACK2": ("attack2", 14, False, [(2, DAMAGE), (3, STOP)], None),
    "OriselleATTACK3": ("attack3", 14, False, [(2, COMBO), (3, DAMAGE), (4, STOP)], None),
    "OriselleATTACK4": ("attack4", 14, False, [(1, DAMAGE), (3, DAMAGE), (4, STOP)], None),
    "OriselleATTACK5": ("attack5", 12, False, [(2, DAMAGE), (3, DAMAGE), (5, STOP)], None),
    "OriselleJA1": ("ja1", 12, False, [(1, DAMAGE), (2, COMBO), (3, STOP)], None),
    "OriselleJA2": ("ja2", 14, False, [(2, DAMAGE), (3, STOP)], None),
    "OriselleJA3": ("ja3", 14, False, [(2, DAMAGE), (3, STOP)], None),
    "OriselleJA4": ("ja4", 14, False, [(2, COMBO), (2, DAMAGE), (3, STOP)], None),
    # the charges: a stage every 0.25 s, three stages, the clip ends after 1 s
    "OriselleStamina": ("stamina", 8, False, [(2, COMBO), (4, COMBO), (6, COMBO), (7, STOP)],
                        [0, 1, 2, 3, 0, 1, 2, 3]),
    "OriselleJStamina": ("jstamina", 8, False, [(2, COMBO), (4, COMBO), (6, COMBO), (7, STOP)],
                         [0, 1, 2, 3, 0, 1, 2, 3]),
    "OriselleSAttack1": ("sattack1", 12, False, [(1, DAMAGE), (2, DAMAGE), (4, STOP)], None),
    "OriselleAbility": ("ability", 12, False, [(1, DAMAGE), (3, DAMAGE), (3, COMBO), (5, STOP)], None),
    "OriselleAbility2": ("ability2", 12, False, [(1, DAMAGE), (2, DAMAGE), (4, STOP)], None),
    "OriselleULT": ("ult", 10, False, [(2, DAMAGE), (3, DAMAGE), (4, DAMAGE), (5, DAMAGE), (7, STOP)], None),
    "OriselleShowUp": ("showup", 10, False, [(5, STOP)], None),
    "Parry": ("parry", 5, False, [(2, STOP)], None),
    "Wardoff": ("wardoff", 10, False, [(1, DAMAGE), (3, STOP)], None),
    "OriselleHurt": ("hurt", 8, False, [], None),
}


def clip_for(state):
    pose, rate, loop, events, order = STATES[state]
    count = len(POSES[pose])
    order = order or list(range(count))
    return clip(["oriselle/%s_%d" % (pose, i) for i in order], rate, loop, events)


def clip_name(state):
    # the clip of a state the body names without her prefix ("Parry") still carries her name
    return state if state.startswith("Oriselle") else "Oriselle" + state


def controller():
    states = [{"name": name, "clip": clip_name(name)} for name in STATES]
    return {
        "parameters": [{"name": "gethit", "type": "trigger"}],
        "layers": [{
            "name": "Base Layer",
            "defaultState": "OriselleIDLE",
            "states": states,
            "anyStateTransitions": [{"to": "OriselleHurt", "conditions": [{"parameter": "gethit", "mode": "if"}],
                                     "duration": 0}],
            "transitions": [{"from": "OriselleHurt", "to": "OriselleIDLE", "hasExitTime": True, "exitTime": 1,
                             "duration": 0}],
        }],
    }


def skill_icon_controller():
    return {"layers": [{"name": "Base Layer", "defaultState": "Default", "states": [
        {"name": "Default", "clip": "OriselleIconDefault"}, {"name": "Activate", "clip": "OriselleIconActivate"}]}]}


# ------------------------------------------------------------------ templates

NAME_TABLE = [("ATTACK1", "OriselleATTACK1"), ("ATTACK2", "OriselleATTACK2"), ("ATTACK3", "OriselleATTACK3"),
              ("ATTACK4", "OriselleATTACK4"), ("ATTACK5", "OriselleATTACK5"), ("SA1", "OriselleSAttack1"),
              ("SAStamina", "OriselleStamina"), ("ULT", "OriselleULT"), ("JA1", "OriselleJA1"),
              ("JUMP", "OriselleJUMP"), ("ABILITY1", "OriselleAbility"), ("ABILITY2", "OriselleAbility2")]


def hero_template(name, agent):
    sounds = [None] * 14
    sounds[8], sounds[13] = "oriselle_volley", "oriselle_blade"
    components = [
        {"type": "SpriteRenderer", "sprite": "oriselle/idle_0", "sortingLayerName": "Entity", "sortingOrder": 3},
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2]},
        {"type": "Animator", "controller": "Oriselle"},
        {"type": "Oriselle", "animationlist": [{"name": n, "animations": a} for n, a in NAME_TABLE],
         "blade": "OriselleBlade", "bladesprite": "oriselle/blade", "bladeHeight": 1.2, "SoundEffects": sounds},
        {"type": "Player", "team": "Player", "speed": 8, "height": 2.9, "baseATK": 18, "cameraeffect": 1,
         "hb1": "TrainingHealthBar", "attackarea": ["BladeArea"], "SelfElement": "风",
         "ResourceTemplate": "OriselleResource", "Resource1": "oriselle/pip_full", "Resource2": "oriselle/pip_empty",
         "skillIcon": "oriselle/icon_skill", "ultIcon": "oriselle/icon_ult", "portraitIndex": 2, "ebarIndex": 3},
        {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
    ]
    if not agent:
        # The played hero reads the level bought in the shop; the agent's hero stays at level 0,
        # so that what a trainer sees never depends on the player's save.
        components[5]["Info"] = name
    else:
        components.append({"type": "CombatAgent", "MaxStep": 3000, "DecisionPeriod": 5,
                           "OpponentTemplate": "AgentSparrer"})
    # The back of the skirt: a cloth chain hung from under the sash down to the hem, its two lower points
    # carrying a fold of the hem each, drawn behind the body (hidden while she stands). Stiffer,
    # lighter and more damped than the cloth's defaults, so the chain keeps the skirt's length and
    # settles within a second of a stop.
    hem = [{"name": "SkirtWaist", "position": [0, 1.3]}]
    for i in range(1, 4):
        point = {"name": "SkirtHem%d" % i, "position": [0, round(1.3 - 0.18 * i, 2)]}
        if i > 1:
            point["components"] = [{"type": "SpriteRenderer", "sprite": "oriselle/skirt_flap",
                                    "sortingLayerName": "Entity", "sortingOrder": 2}]
        hem.append(point)
    components.append({"type": "SkirtVerlet", "stiffness": 0.9, "gravity": -4, "damping": 0.88, "segmentLength": 0.18,
                       "points": [{"transform": p["name"], "locked": i == 0} for i, p in enumerate(hem)]})
    # Made inactive, so that a copy's creation hook waits for its first activation (the switch).
    return {
        "name": name, "tag": "Player", "layer": "Player", "active": False, "components": components,
        "children": [
            {"name": "CMP", "position": [0, 1.5]},
            {"name": "BladeArea", "position": [1.4, 1.1], "components": [
                {"type": "CircleCollider2D", "radius": 1.5, "isTrigger": True},
                {"type": "CircleCollider2D", "radius": 2.6, "isTrigger": True},
                {"type": "attackarea"}]},
        ] + hem,
    }


# The shop's definition of the hero: her portrait and the six levels it sells (what each level does
# is in heroes/statebody/player_combat.cpp and heroes/statebody/playerattackstate.cpp).
def hero_definition():
    levels = [(40, "技能额外获得 1 点资源（共 3 点）。"),
              (80, "普攻第五段额外获得 1 点资源和 10 点能量。"),
              (120, "蓄力攻击每一阶伤害提升 20%（最多三阶）。"),
              (200, "招架成功获得 1 点资源，且下一次技能不消耗能量。"),
              (300, "大招获得 6 点资源，之后 10 秒伤害提升 25%。"),
              (450, "蓄力的前两阶各射出一轮飞刃。")]
    return {"Id": "Oriselle", "sprite": "oriselle/portrait", "hero": "Oriselle", "energyBarSpriteIndex": 3,
            "levelEffects": [{"level": i + 1, "cost": c, "description": d} for i, (c, d) in enumerate(levels)]}


def blade_template():
    return {"name": "OriselleBlade", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": "oriselle/blade", "sortingLayerName": "Effect", "sortingOrder": 5},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True, "collisionDetection": "Continuous"},
        {"type": "CircleCollider2D", "radius": 0.35, "isTrigger": True},
        {"type": "射弹移动轨迹"}]}


def resource_template():
    pips = [{"name": "Pip%d" % i, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0.5, 0.5],
         "anchoredPosition": [22 + 40 * i, 0], "sizeDelta": [34, 34]},
        {"type": "Image", "sprite": "oriselle/pip_empty", "raycastTarget": False}]} for i in range(6)]
    return {"name": "OriselleResource", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [220, -186], "sizeDelta": [260, 40]}],
        "children": [{"name": "Pips", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}], "children": pips}]}


def sparrer_template():
    """The training agent's opponent: a roused melee fighter in violet armour."""
    return {
        "name": "AgentSparrer", "tag": "enemy", "layer": "Enemy",
        "components": [
            {"type": "SpriteRenderer", "sprite": "elements/shieldbearer_idle_0", "sortingLayerName": "Entity",
             "sortingOrder": 1, "color": "#c8a0ff"},
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [1.1, 2.2], "offset": [0, 1.1]},
            {"type": "Animator", "controller": "Shieldbearer"},
            {"type": "Enemy", "team": "Enemy", "health": 160, "ATK": 8, "strength": 6, "speed": 3, "height": 2.8,
             "restriction": 1, "toughnessmax": 20, "anger": 100000, "hb1": "TrainingHealthBar",
             "attackarea": ["Maul"]},
            {"type": "Melee_AI", "range": 0.6, "AttackMaxNum": 1},
            {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        ],
        "children": [
            {"name": "Warn", "position": [0, 3.2]},
            {"name": "Maul", "position": [1.6, 1.2], "components": [
                {"type": "CircleCollider2D", "radius": 1.4, "isTrigger": True},
                {"type": "CircleCollider2D", "radius": 2.4, "isTrigger": True},
                {"type": "attackarea"}]},
        ],
    }


# ------------------------------------------------------------------ sounds

def write_wav(path, seconds, voice):
    write_voice(path, seconds, voice, 12345)


def volley(t, noise):  # three quick whooshes of wind
    phase = (t * 10) % 1.0
    return 0.5 * noise * math.sin(math.pi * phase) + 0.15 * math.sin(2 * math.pi * (900 - 600 * phase) * t)


def blade_throw(t, noise):  # a bright ring rising in pitch
    return 0.35 * math.sin(2 * math.pi * (1200 + 2400 * t) * t) + 0.2 * noise * (1 - t * 4 if t < 0.25 else 0)


# ------------------------------------------------------------------ writing

def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    for sub in ("sprites", "clips", "animators", "templates", "sounds", "data"):
        os.makedirs(os.path.join(content, sub), exist_ok=True)
    write_sheet(os.path.join(content, "sprites"), "oriselle", build_sheet())
    for state in STATES:
        write_json(os.path.join(content, "clips", clip_name(state) + ".json"), clip_for(state))
    write_json(os.path.join(content, "clips", "OriselleIconDefault.json"),
               {"frames": ["oriselle/icon_ring_dim"], "frameRate": 1, "loop": True})
    write_json(os.path.join(content, "clips", "OriselleIconActivate.json"),
               {"frames": ["oriselle/icon_ring_lit_0", "oriselle/icon_ring_lit_1"], "frameRate": 4, "loop": True})
    write_json(os.path.join(content, "animators", "Oriselle.json"), controller())
    write_json(os.path.join(content, "animators", "OriselleSkillIcon.json"), skill_icon_controller())
    write_json(os.path.join(content, "templates", "Oriselle.json"), hero_template("Oriselle", False))
    write_json(os.path.join(content, "templates", "OriselleAgent.json"), hero_template("OriselleAgent", True))
    write_json(os.path.join(content, "templates", "OriselleBlade.json"), blade_template())
    write_json(os.path.join(content, "templates", "OriselleResource.json"), resource_template())
    write_json(os.path.join(content, "templates", "AgentSparrer.json"), sparrer_template())
    write_json(os.path.join(content, "data", "Oriselle.json"), hero_definition())
    write_wav(os.path.join(content, "sounds", "oriselle_volley.wav"), 0.3, volley)
    write_wav(os.path.join(content, "sounds", "oriselle_blade.wav"), 0.25, blade_throw)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the wind dragon Vyrmoth and its arena: the sheet (content/sprites/vyrmoth.*), its clips
with their events, its animator controllers, its templates (the dragon with its head, beam, beam
effects and hit areas; its wind projectile), its sounds and the scene "Vyrmoth".

    python3 tools/make_vyrmoth_content.py            # writes everything under content/
    python3 tools/make_vyrmoth_content.py --preview P.png   # also a 3x preview of every frame

The drawing is tools/vyrmoth_art.py. Standard library only; running it again gives the same bytes.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_sounds as snd  # noqa: E402
import vyrmoth_art as art  # noqa: E402
from pixelsheet import Sheet, write_sheet  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
SHEET = "vyrmoth"

# ==================================================================== the poses of every state

A = math.pi


def fly(i, **extra):
    up = [0.9, 0.2, -0.8, 0.1][i]
    d = dict(dy=[0.1, 0.0, -0.15, 0.0][i], up=up, tail=[0.4, 0.1, -0.4, 0.1][i])
    d.update(extra)
    return d


FRONT = {
    "fly": [fly(i) for i in range(4)],
    "slam": [
        dict(dy=0.5, up=1.0, spread=0.3, arms="up", tail=0.6),
        dict(dy=0.7, up=1.1, spread=0.4, arms="up", tail=0.8, swirls=[(0, 3.2, 1.0, 0.5)]),
        dict(dy=-0.3, up=-1.0, arms="down", reach=0.9, tail=-0.6, dust=0.4, ground=-4.0),
        dict(dy=-0.2, up=-0.8, arms="down", reach=0.7, tail=-0.4, dust=1.0, ground=-4.0),
        dict(dy=0.0, up=-0.2, arms="rest", tail=0.0),
    ],
    "laser": [
        dict(dy=0.1, up=0.6, spread=0.6, glow=0.4, tail=0.3),
        dict(dy=0.1, up=0.7, spread=0.8, glow=1.0, tail=0.4, swirls=[(-2.5, 1.5, 0.8, 0.2), (2.5, 1.5, 0.8, 2.8)]),
        dict(dy=-0.1, up=-0.3, spread=1.0, glow=1.4, arms="forward", tail=-0.2,
             streaks=[(-3.5, 2.8, -4.5, 3.6), (3.5, 2.8, 4.5, 3.6), (-4.2, 0.5, -4.9, 0.9), (4.2, 0.5, 4.9, 0.9)]),
        dict(dy=-0.1, up=-0.2, spread=1.0, glow=1.6, arms="forward", tail=-0.3,
             streaks=[(-3.8, 3.0, -4.8, 3.8), (3.8, 3.0, 4.8, 3.8), (-4.4, 0.7, -5.0, 1.1), (4.4, 0.7, 5.0, 1.1)]),
    ],
    "windrain": [
        dict(dy=0.3, up=1.0, spread=1.0, arms="up", tail=0.5, swirls=[(0, 3.6, 1.2, 0.0)]),
        dict(dy=0.4, up=1.1, spread=1.2, arms="up", tail=0.8, swirls=[(-1.6, 3.8, 1.2, 1.0), (1.6, 3.8, 1.2, 3.0)]),
        dict(dy=0.3, up=0.9, spread=1.2, arms="up", tail=0.3,
             swirls=[(-2.6, 3.4, 1.0, 2.0), (0, 4.0, 1.4, 4.0), (2.6, 3.4, 1.0, 5.0)]),
    ],
    "windbullet": [
        dict(dy=0.0, up=0.4, arms="forward", tail=0.2, orbs=[(0, -1.0, 0.25)]),
        dict(dy=0.05, up=0.1, arms="forward", tail=-0.2, orbs=[(0, -1.0, 0.4), (-1.6, 1.2, 0.2), (1.6, 1.2, 0.2)]),
        dict(dy=0.1, up=-0.4, arms="forward", tail=0.3,
             orbs=[(0, -1.0, 0.5), (-1.8, 1.4, 0.3), (1.8, 1.4, 0.3)], swirls=[(0, -1.0, 0.9, 0.0)]),
    ],
    "dive": [
        # head first out of the sky onto the ground under the object (the clip lifts the head and the
        # claws to match), wings folded up behind, then the crash and its dust
        dict(dy=2.6, up=0.0, fold=0.8, arms="down", tail=0.9, streaks=[(-1.5, 5.2, -1.5, 3.8), (1.5, 5.2, 1.5, 3.8)]),
        dict(dy=2.6, up=-0.3, fold=0.5, arms="down", reach=0.3, tail=-0.5, dust=1.0, ground=0.0),
        dict(dy=2.6, up=0.2, fold=0.3, spread=0.3, arms="down", reach=0.2, tail=0.6, dust=0.6, ground=0.0,
             swirls=[(-2.8, 1.4, 0.9, 0.5), (2.8, 1.4, 0.9, 2.5)]),
    ],
    "hurt": [
        dict(dy=0.3, up=0.9, fold=0.2, arms="up", tail=1.0),
        dict(dy=0.1, up=0.3, fold=0.3, arms="rest", tail=-0.8),
    ],
    "weak": [
        dict(dy=-0.4, up=-1.0, fold=0.5, arms="down", tail=-0.2),
        dict(dy=-0.55, up=-0.9, fold=0.55, arms="down", tail=0.2),
    ],
}
HURT_FRAMES = {"hurt"}
WEAK_FRAMES = {"weak"}


def side_fly(i, **extra):
    d = dict(dy=[0.1, 0.0, -0.12, 0.0][i], up=[0.9, 0.2, -0.8, 0.1][i])
    d.update(extra)
    return d


SIDE = {
    "fly": [side_fly(i) for i in range(4)],
    "laser": [
        side_fly(0, glow=0.6, up=0.6),
        side_fly(1, glow=1.2, up=0.3, streaks=[(-8.0, 2.0, -9.0, 2.4), (-7.5, -1.0, -8.6, -1.3)]),
        side_fly(2, glow=1.5, up=-0.2, streaks=[(-8.2, 2.2, -9.3, 2.6), (-7.8, -1.2, -8.9, -1.5)]),
    ],
    "rushwindup": [
        dict(dy=0.3, up=1.0, rear=1.0, legs="reach"),
        dict(dy=0.4, up=1.2, rear=1.2, legs="reach", swirls=[(-3.0, 2.6, 1.0, 1.0)]),
    ],
    "rush": [
        dict(dy=0.0, swept=1.0, stretch=0.6, streaks=[(-5, 2.0, -8.5, 2.0), (-4, -1.6, -8, -1.6), (-6, 0.6, -9.5, 0.6)]),
        dict(dy=-0.1, swept=1.0, stretch=0.7, up=-0.2,
             streaks=[(-5.5, 2.3, -9.5, 2.3), (-4.5, -1.8, -8.5, -1.8), (-6.5, 0.3, -10.5, 0.3)]),
    ],
    "hurt": [
        dict(dy=0.3, up=1.0, rear=0.6),
        dict(dy=0.1, up=0.2, rear=0.3),
    ],
    "weak": [
        dict(dy=-0.5, up=-1.0, fold=0.5, legs="reach"),
        dict(dy=-0.65, up=-0.9, fold=0.55, legs="reach"),
    ],
}

FRONT_HEADS = {"front_0": {}, "front_1": {"blink": True}, "front_open_0": {"open": True},
               "front_open_1": {"open": True, "tilt": 0.06}}
PROFILE_HEADS = {"profile_0": {}, "profile_1": {"blink": True}, "profile_open_0": {"open": True},
                 "profile_open_1": {"open": True}}


# ==================================================================== the sheet

def build_sheet():
    per_row_front = 8
    front_cells = [("front_%s_%d" % (k, i), pose, k) for k in FRONT for i, pose in enumerate(FRONT[k])]
    front_cells += [("hide_%d" % i, None, "hide") for i in range(4)]
    front_cells += [("death_%d" % i, None, "death") for i in range(5)]
    side_cells = [("side_%s_%d" % (k, i), pose, k) for k in SIDE for i, pose in enumerate(SIDE[k])]
    per_row_side = 7
    front_rows = (len(front_cells) + per_row_front - 1) // per_row_front
    side_rows = (len(side_cells) + per_row_side - 1) // per_row_side
    width = max(per_row_front * art.FRONT_W, per_row_side * art.SIDE_W)
    small_y = front_rows * art.FRONT_H + side_rows * art.SIDE_H
    arena_y = small_y + art.HEAD_H + 32
    height = arena_y + 96
    s = Sheet(width, height)

    for n, (name, pose, kind) in enumerate(front_cells):
        x, y = (n % per_row_front) * art.FRONT_W, (n // per_row_front) * art.FRONT_H
        i = int(name.rsplit("_", 1)[1])
        if kind == "hide":
            f = art.draw_hide(i)
        elif kind == "death":
            f = art.draw_death(i)
        else:
            f = art.draw_front(pose, art.HURT if kind in HURT_FRAMES else art.WEAK if kind in WEAK_FRAMES else None)
        f.blit(s, x, y)
        s.slice(name, x, y, art.FRONT_W, art.FRONT_H,
                (art.FRONT_O[0] / art.FRONT_W, (art.FRONT_H - art.FRONT_O[1]) / art.FRONT_H))
    base = front_rows * art.FRONT_H
    for n, (name, pose, kind) in enumerate(side_cells):
        x, y = (n % per_row_side) * art.SIDE_W, base + (n // per_row_side) * art.SIDE_H
        f = art.draw_side(pose, art.HURT if kind in HURT_FRAMES else art.WEAK if kind in WEAK_FRAMES else None)
        f.blit(s, x, y)
        s.slice(name, x, y, art.SIDE_W, art.SIDE_H,
                (art.SIDE_O[0] / art.SIDE_W, (art.SIDE_H - art.SIDE_O[1]) / art.SIDE_H))
    x = 0
    for name, look in FRONT_HEADS.items():
        art.draw_front_head(look).blit(s, x, small_y)
        s.slice("head_" + name, x, small_y, art.HEAD_W, art.HEAD_H,
                (art.HEAD_O[0] / art.HEAD_W, (art.HEAD_H - art.HEAD_O[1]) / art.HEAD_H))
        x += art.HEAD_W
    for name, look in PROFILE_HEADS.items():
        art.draw_profile_head(look).blit(s, x, small_y)
        s.slice("head_" + name, x, small_y, art.PROFILE_W, art.PROFILE_H,
                (art.PROFILE_O[0] / art.PROFILE_W, (art.PROFILE_H - art.PROFILE_O[1]) / art.PROFILE_H))
        x += art.PROFILE_W
    y = small_y + art.HEAD_H
    smalls = [("wind_drop", "drop", 0), ("wind_orb_0", "orb", 0), ("wind_orb_1", "orb", 1),
              ("wind_splash_0", "splash", 0), ("wind_splash_1", "splash", 1), ("wind_splash_2", "splash", 2),
              ("spark", "spark", 0), ("mist", "mist", 0)]
    for i, (name, kind, frame) in enumerate(smalls):
        art.draw_small(s, i * 32, y, kind, frame)
        s.slice(name, i * 32, y, 32, 32, (0.5, 0.5))
    bx = len(smalls) * 32
    for i in range(2):
        art.draw_beam(s, bx + i * 16, y, i)
        s.slice("beam_%d" % i, bx + i * 16, y, 16, 16, (0.5, 0.5))
    # the arena: ground, pillars, sky, clouds, far ridges
    x = 0
    art.draw_ground(s, x, arena_y)
    s.slice("ground", x, arena_y, 64, 24, (0.5, 1 - 4 / 24))
    x += 64
    art.draw_ground(s, x, arena_y, moss=False)
    s.slice("rock", x, arena_y, 64, 24, (0.5, 0.5))
    x += 64
    art.draw_pillar(s, x, arena_y)
    s.slice("pillar", x, arena_y, 32, 96, (0.5, 0))
    x += 32
    art.draw_sky(s, x, arena_y)
    s.slice("sky", x, arena_y, 8, 64, (0.5, 0.5))
    x += 8
    for i in range(2):
        art.draw_cloud_bank(s, x, arena_y, i)
        s.slice("cloud_%d" % i, x, arena_y, 128, 40, (0.5, 0.5))
        x += 128
    art.draw_mountains(s, x, arena_y)
    s.slice("mountains", x, arena_y, 256, 64, (0.5, 0))
    return s


def preview(sheet, path, scale=3):
    big = Sheet(sheet.width * scale, sheet.height * scale)
    for y in range(sheet.height):
        for x in range(sheet.width):
            c = sheet.pixels[y * sheet.width + x]
            if c[3] == 0:
                c = (40, 44, 60, 255) if ((x // 8 + y // 8) % 2) else (52, 56, 74, 255)
            for dy in range(scale):
                for dx in range(scale):
                    big.pixels[(y * scale + dy) * big.width + x * scale + dx] = c
    with open(path, "wb") as f:
        f.write(big.png())


# ==================================================================== files

def write_json(folder, name, data):
    path = os.path.join(CONTENT, folder, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def sp(name):
    return SHEET + "/" + name


def seq(prefix, order):
    return [sp("%s_%d" % (prefix, i)) for i in order]


# ==================================================================== clips

HEAD_Y = 1.6    # the head's joint above the object's origin
CLAW_Y = -2.0   # the claws' hit area below it
DIVE_LIFT = 2.6  # the dive's frames stand this much higher: the dragon crashes onto the ground under it
ANIMSTOP = 3.4


def rest_curves():
    """Every clip of the dragon puts its head and claws where its frames draw them."""
    return [{"path": "Head", "property": "localPosition.y", "keys": [[0, HEAD_Y]]},
            {"path": "ClawArea", "property": "localPosition.y", "keys": [[0, CLAW_Y]]}]


def clip(name, frames, rate, loop, events=(), curves=None):
    data = {"frames": frames, "frameRate": rate, "loop": loop}
    if events:
        data["events"] = sorted(events, key=lambda e: (e.get("time", 0), e["function"]))
    data["curves"] = curves if curves is not None else rest_curves()
    write_json("clips", name, data)


def ev(t, function, **arg):
    e = {"time": round(t, 3), "function": function}
    e.update(arg)
    return e


def alternate(prefix, a, b, count):
    return [sp("%s_%d" % (prefix, a if i % 2 == 0 else b)) for i in range(count)]


def write_clips():
    fly = seq("front_fly", range(4))
    side_fly = seq("side_fly", range(4))
    clip("VyrmothHide", seq("hide", range(4)), 4, True, curves=[])
    clip("VyrmothFly", fly, 8, True)
    # The slam: claws raised while it drops onto its point (0.7 s), the blow, the recovery.
    clip("VyrmothSlam", [sp("front_slam_0")] * 4 + [sp("front_slam_1")] * 3 + [sp("front_slam_2")] * 2 +
         [sp("front_slam_3")] * 4 + [sp("front_slam_4")] * 6 + fly[:2], 10, False,
         [ev(0.6, "PlaySound", string="龙爪"), ev(0.7, "StartAttacking"), ev(0.7, "camerashake", float=3)])
    # The front laser: 1.2 s of charging while the beam's base aims, the beam until 3.8 s, the rest.
    clip("VyrmothLaser", alternate("front_laser", 0, 1, 12) + alternate("front_laser", 2, 3, 26) + fly * 2, 10,
         False, [ev(1.25, "enablelaser"), ev(1.25, "PlaySound", string="吐息"), ev(3.8, "disablelaser")])
    # The wind rain: a roar (the screen's shock wave), wings up; the rain itself starts at 3 s.
    clip("VyrmothWindRain", [sp("front_windrain_%d" % (0 if i == 0 else 1 + i % 2)) for i in range(30)] + fly[:2], 8,
         False, [ev(0.5, "scream"), ev(0.5, "PlaySound", string="龙吼"), ev(2.9, "PlaySound", string="风暴")])
    # The wind bullets: six charging orbs thrown from its claws.
    clip("VyrmothWindBullet", [sp("front_windbullet_%d" % (i % 3)) for i in range(30)], 8, False,
         [ev(0.75, "PlaySound", string="风弹")] + [ev(0.8 + 0.4 * i, "SummonWindBullet") for i in range(6)])
    # The dive (attacks 5 and 6): the crash onto the target, a roar, a second sweep while it follows,
    # then animStop lifts it 20 above; its frames stand DIVE_LIFT higher, so the head and claws do too.
    dive = [sp("front_dive_0")] * 2 + [sp("front_dive_1")] * 4 + alternate("front_dive", 2, 1, 28) + fly[:2]
    lifted = lambda y: [[0, y + DIVE_LIFT], [ANIMSTOP, y + DIVE_LIFT], [ANIMSTOP + 0.01, y]]
    clip("VyrmothDive", dive, 10, False,
         [ev(0.15, "PlaySound", string="俯冲"), ev(0.2, "StartAttacking"), ev(0.2, "camerashake", float=4),
          ev(0.3, "scream"), ev(2.0, "StartAttacking"), ev(ANIMSTOP, "animStop")],
         [{"path": "Head", "property": "localPosition.y", "keys": lifted(HEAD_Y)},
          {"path": "ClawArea", "property": "localPosition.y", "keys": lifted(CLAW_Y + 2.6)}])
    clip("VyrmothFrontHurt", seq("front_hurt", [0, 1, 1]), 8, False)
    clip("VyrmothFrontWeak", seq("front_weak", [0, 1]), 3, True)
    clip("VyrmothSideFly", side_fly, 8, True)
    # The side laser: half a second to aim, the beam until 4 s.
    clip("VyrmothSideLaser", [sp("side_laser_0")] * 5 + alternate("side_laser", 1, 2, 35) + side_fly + side_fly[:2],
         10, False, [ev(0.55, "enablelaser"), ev(0.55, "PlaySound", string="吐息"), ev(4.0, "disablelaser")])
    # The rush: a second rearing back to its start, then the charge, its claws striking all the way.
    clip("VyrmothRush", [sp("side_rushwindup_0")] * 5 + [sp("side_rushwindup_1")] * 5 + alternate("side_rush", 0, 1, 16) +
         side_fly * 2, 10, False,
         [ev(0.9, "PlaySound", string="龙吼")] + [ev(1.1 + 0.1 * i, "StartAttacking") for i in range(15)])
    clip("VyrmothSideHurt", seq("side_hurt", [0, 1, 1]), 8, False)
    clip("VyrmothSideWeak", seq("side_weak", [0, 1]), 3, True)
    # The wind projectile: its look is set by the dragon (drop or orb); its end is a splash.
    write_json("clips", "VyrmothWindBallFly", {"length": 5, "frameRate": 12, "loop": True})
    write_json("clips", "VyrmothWindSplash", {"frames": seq("wind_splash", range(3)) + [sp("wind_splash_2")],
                                              "frameRate": 12, "loop": False,
                                              "events": [{"time": 0.25, "function": "Destroy"}]})


# ==================================================================== animators

def trig(name):
    return {"parameter": name, "mode": "if"}


def attack_is(n):
    return [trig("attack"), {"parameter": "attacktype", "mode": "equals", "threshold": n}]


def goes(src, dst, conditions, exit_time=None):
    t = {"from": src, "to": dst, "conditions": conditions, "duration": 0}
    if exit_time is not None:
        t["hasExitTime"] = True
        t["exitTime"] = exit_time
    return t


FRONT_ATTACKS = [(1, "Slam"), (2, "FrontLaser"), (3, "WindRain"), (4, "WindBullet"), (5, "Dive")]
SIDE_ATTACKS = [(1, "SideLaser"), (2, "Rush")]


def write_animators():
    states = [("Hide", "VyrmothHide"), ("FrontIdle", "VyrmothFly"), ("Slam", "VyrmothSlam"),
              ("FrontLaser", "VyrmothLaser"), ("WindRain", "VyrmothWindRain"), ("WindBullet", "VyrmothWindBullet"),
              ("Dive", "VyrmothDive"), ("FrontHurt", "VyrmothFrontHurt"), ("FrontWeak", "VyrmothFrontWeak"),
              ("SideIdle", "VyrmothSideFly"), ("SideLaser", "VyrmothSideLaser"), ("Rush", "VyrmothRush"),
              ("SideHurt", "VyrmothSideHurt"), ("SideWeak", "VyrmothSideWeak")]
    tr = [goes("Hide", "Dive", attack_is(5))]
    for stance, attacks, other, other_idle in (("Front", FRONT_ATTACKS, "side", "SideIdle"),
                                               ("Side", SIDE_ATTACKS, "front", "FrontIdle")):
        idle, hurt, weak = stance + "Idle", stance + "Hurt", stance + "Weak"
        for waiting in (idle, hurt, weak):
            tr += [goes(waiting, state, attack_is(n)) for n, state in attacks]
            tr.append(goes(waiting, other_idle, [trig(other)]))
        tr.append(goes(idle, hurt, [trig("gethit")]))  # the flinch first, then the daze
        tr.append(goes(idle, weak, [{"parameter": "weak", "mode": "if"}]))
        tr.append(goes(hurt, weak, [{"parameter": "weak", "mode": "if"}], 1))
        tr.append(goes(hurt, idle, [], 1))
        tr.append(goes(weak, idle, [{"parameter": "weak", "mode": "ifNot"}]))
        tr += [goes(state, idle, [], 1) for _, state in attacks]
    for t in tr:
        if not t["conditions"]:
            del t["conditions"]
    write_json("animators", "Vyrmoth", {
        "parameters": [{"name": "attack", "type": "trigger"}, {"name": "front", "type": "trigger"},
                       {"name": "side", "type": "trigger"}, {"name": "gethit", "type": "trigger"},
                       {"name": "attacktype", "type": "int", "default": 0}, {"name": "weak", "type": "bool"}],
        "layers": [{"name": "Base Layer", "defaultState": "Hide",
                    "states": [{"name": n, "clip": c} for n, c in states], "transitions": tr}]})
    write_json("animators", "VyrmothWindBall", {
        "parameters": [{"name": "Destroy", "type": "trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Fly",
                    "states": [{"name": "Fly", "clip": "VyrmothWindBallFly"}, {"name": "End", "clip": "VyrmothWindSplash"}],
                    "anyStateTransitions": [{"to": "End", "conditions": [trig("Destroy")], "duration": 0}]}]})


# ==================================================================== templates

SOUNDS = [("龙吼", "vyrmoth_roar", 0.9), ("龙爪", "vyrmoth_claw", 0.8), ("吐息", "vyrmoth_beam", 0.7),
          ("风暴", "vyrmoth_storm", 0.7), ("风弹", "vyrmoth_orb", 0.7), ("俯冲", "vyrmoth_dive", 0.9)]


def sparks(name, shape, angle, rate, speed, gravity=0.0, order=6):
    return {"name": name, "active": False, "components": [{
        "type": "ParticleSystem", "sortingLayerName": "Effect", "sortingOrder": order, "sprite": sp("spark"),
        "playOnAwake": True, "looping": True, "duration": 1, "rateOverTime": rate,
        "shapeType": shape, "shapeAngle": angle, "radius": 0.7, "arc": 360,
        "startSpeed": speed, "startSize": [0.25, 0.6], "startLifetime": [0.25, 0.5], "startColor": "#c8fff0",
        "startColor2": "#78ffc1", "randomStartColor": True, "gravityModifier": gravity,
        "colorOverLifetimeEnabled": True, "colorOverLifetimeStart": "#ffffffff", "colorOverLifetimeEnd": "#78ffc100",
        "sizeOverLifetimeEnabled": True, "sizeOverLifetimeStart": 1, "sizeOverLifetimeEnd": 0.3,
        "simulationSpace": "World"}]}


def write_templates():
    heads = {
        "front": [sp("head_front_0")] * 5 + [sp("head_front_1")],
        "frontOpen": [sp("head_front_open_0"), sp("head_front_open_1")],
        "profile": [sp("head_profile_0")] * 5 + [sp("head_profile_1")],
        "profileOpen": [sp("head_profile_open_0"), sp("head_profile_open_1")],
    }
    write_json("templates", "Vyrmoth", {
        "name": "Vyrmoth", "tag": "enemy", "layer": "Enemy",
        "components": [
            {"type": "SpriteRenderer", "sprite": sp("hide_0"), "sortingLayerName": "Entity", "sortingOrder": 2},
            {"type": "Rigidbody2D", "freezeRotation": True, "gravityScale": 0, "collisionDetection": "Continuous"},
            # What blows and projectiles meet: a trigger, so that the flying dragon passes over and
            # through the heroes; the keel below keeps it on the ground while it hides and when it falls.
            {"type": "CircleCollider2D", "radius": 1.87, "offset": [0.09, -0.53], "isTrigger": True},
            {"type": "Animator", "controller": "Vyrmoth"},
            {"type": "AudioSource"},
            {"type": "Enemy", "team": "Enemy", "enemyType": "Boss", "MaxHealth": 140, "health": 140, "ATK": 7,
             "strength": 6, "height": 5.6, "restriction": 30, "toughnessmax": 400, "direction": -1,
             "hb1": "TrainingHealthBar", "gethiteffect": ["HitSpark", None], "MainBody": ".",
             "attackarea": ["ClawArea", "Head/LaserBox"],
             "sounds": [{"name": n, "clip": c, "volume": v, "pitch": 1, "type": "ability"} for n, c, v in SOUNDS]},
            {"type": "Vyrmoth", "speed": 8, "head": "Head", "attackarea": "Head/LaserBox", "energyball": "VyrmothWindBall",
             "shooteffect": "BeamStart", "shooteffectend": "BeamEnd", "sprite": sp("wind_drop"), "sprite2": sp("wind_orb_0"),
             "laser": "Beam", "ground": ["Ground"]},
            dict({"type": "VyrmothLook", "headRenderer": "Head", "openStates": ["WindRain", "Dive"],
                  "hiddenStates": ["Hide"], "frameRate": 3,
                  "death": [sp("death_%d" % i) for i in range(5)] + [sp("death_4")], "deathFrameRate": 5}, **heads),
            {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        ],
        "children": [
            {"name": "Head", "position": [0, HEAD_Y], "components": [
                {"type": "SpriteRenderer", "sprite": sp("head_front_0"), "sortingLayerName": "Entity", "sortingOrder": 5}],
             "children": [
                 # The beam's hit box, from the head's joint along the beam (its height runs down its y).
                 {"name": "LaserBox", "components": [
                     {"type": "BoxCollider2D", "size": [2.8, 0], "isTrigger": True},
                     {"type": "attackarea", "owner": ".", "smallcircle": "Head/LaserBox"}]}]},
            {"name": "ClawArea", "position": [0, CLAW_Y], "components": [
                {"type": "CircleCollider2D", "radius": 2.6, "isTrigger": True},
                {"type": "CircleCollider2D", "radius": 3.4, "isTrigger": True},
                {"type": "attackarea"}]},
            # Only the ground stops it (layer Flyer): a small keel just above the object's origin, so
            # that it hides and lies on the ground with its origin there, and a dive that puts the
            # origin on a hero's feet does not sink it into the floor.
            {"name": "Keel", "layer": "Flyer", "components": [
                {"type": "CircleCollider2D", "radius": 0.5, "offset": [0, 0.55]}]},
            {"name": "Beam", "active": False, "components": [
                {"type": "LineRenderer", "positions": [[0, 0, 0], [0, -1, 0]], "startWidth": 0, "endWidth": 0,
                 "sprite": sp("beam_0"), "textureMode": "Tile", "sortingLayerName": "Entity", "sortingOrder": 4}]},
            sparks("BeamStart", "Circle", 90, 40, [1.5, 4]),
            sparks("BeamEnd", "Hemisphere", 90, 60, [3, 7], gravity=0.6),
        ]})
    write_json("templates", "VyrmothWindBall", {
        "name": "VyrmothWindBall", "layer": "Bullet",
        "components": [
            {"type": "SpriteRenderer", "sprite": sp("wind_drop"), "sortingLayerName": "Effect", "sortingOrder": 5},
            {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True, "collisionDetection": "Continuous"},
            {"type": "CircleCollider2D", "radius": 0.45, "isTrigger": True},
            {"type": "Animator", "controller": "VyrmothWindBall"},
            {"type": "射弹移动轨迹", "groundImpactFxName": "尘土"},
        ]})


# ==================================================================== sounds

def roar():
    n, out = snd.Noise(61), []
    length, phase, y = 1.1, 0.0, 0.0
    for i in range(int(snd.RATE * length)):
        t = i / snd.RATE
        f = 140 - 60 * t / length + 12 * math.sin(2 * math.pi * 7 * t)
        phase += 2 * math.pi * f / snd.RATE
        y += (n.next() - y) * 0.08
        growl = (1.0 if math.sin(phase) >= 0 else -1.0) * 0.35 + math.sin(phase * 2) * 0.25
        out.append((growl + y * 1.4) * snd.envelope(t, 0.08, length))
    return snd.lowpass(out, 0.3)


def beam():
    n, out, y = snd.Noise(62), [], 0.0
    length = 2.6
    phases = [0.0, 0.0]
    for i in range(int(snd.RATE * length)):
        t = i / snd.RATE
        y += (n.next() - y) * 0.25
        v = 0.0
        for j, f in enumerate((220, 331)):
            phases[j] += 2 * math.pi * f * (1 + 0.01 * math.sin(2 * math.pi * 9 * t)) / snd.RATE
            v += math.sin(phases[j]) * (0.3 if j == 0 else 0.18)
        env = min(1.0, t / 0.15) * min(1.0, (length - t) / 0.4)
        out.append((v + y * 0.35) * env)
    return out


def storm():
    return snd.concat(snd.swing(0.9, 200, 1800, 63), snd.swing(0.7, 300, 2400, 64))


def orb():
    return snd.concat(snd.chirp(180, 700, 0.3), snd.tone([880, 1320], 0.12, "sine"))


def theme():
    """The boss theme: 16 bars in D minor at 150 beats a minute, a pulsing bass, a square lead and
    wind noise swells."""
    beat = 0.4
    bars = 16
    total = int(snd.RATE * beat * 4 * bars)
    out = [0.0] * total

    def add(start, freq, length, level, wave):
        snd.add_note(out, start, freq, length, level, wave)

    roots = ["D2", "D2", "A#1", "A#1", "F2", "F2", "C2", "A1"]
    lead = ["D5", "F5", "A5", "G5", "F5", "E5", "D5", "A4", "A#4", "D5", "F5", "E5", "D5", "C5", "A4", "E5"]
    for bar in range(bars):
        root = snd.pitch(roots[bar % len(roots)])
        for e in range(8):
            add((bar * 8 + e) * beat / 2, root * (2 if e % 2 else 1), beat / 2 * 0.8, 0.22, snd.saw)
        if bar >= 4:
            for b in range(4):
                note = lead[((bar - 4) % 4) * 4 + b]
                add((bar * 4 + b) * beat, snd.pitch(note), beat * 0.85, 0.12, snd.square)
    n = snd.Noise(65)
    for beat_i in range(bars * 4):
        snd.add_tick(out, n, beat_i * beat, 0.12 if beat_i % 2 == 0 else 0.06, 0.05)
    return out


def write_sounds():
    out_dir = os.path.join(CONTENT, "sounds")
    for name, make in (("vyrmoth_roar", roar), ("vyrmoth_claw", lambda: snd.impact(0.35, 90, 66, crack=0.9)),
                       ("vyrmoth_beam", beam), ("vyrmoth_storm", storm), ("vyrmoth_orb", orb),
                       ("vyrmoth_dive", lambda: snd.concat(snd.swing(0.35, 400, 4000, 67), snd.impact(0.4, 70, 68, 1.0))),
                       ("vyrmoth_theme", theme)):
        snd.write(out_dir, name, make())


# ==================================================================== the scene

def rt_obj(name, components, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    o["components"] = components
    if children:
        o["children"] = children
    return o


# Narrow enough that the camera, framing the hero and the creature it fights together, keeps both
# in view wherever the hero stands while the dragon sleeps in the middle.
ARENA_HALF = 30
# The view may run 9 past each wall (the floor runs on out there), so that the camera follows the
# hero from its spawn instead of standing against the view's edge.
VIEW_HALF = 39
SPAWN_X = -20


def write_scene():
    objects = [
        rt_obj("Main Camera", [{"type": "Camera", "orthographicSize": 10, "backgroundColor": "#131c27"},
                               {"type": "CameraBrain"}, {"type": "Cameramain", "cameraRig": "CameraRig"}],
               tag="MainCamera", position=[SPAWN_X, 3, -10]),
        rt_obj("CameraRig", [{"type": "VirtualCamera", "priority": 10, "lens": {"orthographicSize": 10}},
                             {"type": "FramingBody", "cameraDistance": 10, "xDamping": 0.25, "yDamping": 0.35,
                              "trackedObjectOffset": [0, 3, 0]},
                             {"type": "CameraConfiner"}, {"type": "CameraShake"}], position=[SPAWN_X, 3, -10]),
        rt_obj("GameManager", [{
            "type": "gamemanager", "ice": "Vellorin/Creature", "Particle": ["CreatureBurst"],
            "colliders": [["Water"], 0, ["Ground"]], "character": ["TrainingHero", "TrainingHero2", "Oriselle"], "ISTesting": True,
            "UI": [None, None, "Main Camera", None, "HUD"], "BattleSummaryTemplate": "BattleSummary",
            "PlayerDataTemplate": "PlayerData", "ElementReaction": ["ReactionArc", "ReactionOverload", "ReactionSwirl"],
            "sounds": [{"name": "挥砍", "clip": "swing", "volume": 0.7, "pitch": 1, "type": "attack"},
                       {"name": "重斩", "clip": "swing_heavy", "volume": 0.8, "pitch": 1, "type": "heavyattack"},
                       {"name": "技能", "clip": "ability", "volume": 0.7, "pitch": 1, "type": "ability"},
                       {"name": "终结技", "clip": "ability", "volume": 0.8, "pitch": 0.8, "type": "skill"},
                       {"name": "受击", "clip": "hit", "volume": 0.8, "pitch": 1, "type": "hited"},
                       {"name": "剑鸣", "clip": "parry", "volume": 0.6, "pitch": 1, "type": "sword"}]}],
            tag="GameController", position=[SPAWN_X, -0.5]),
        rt_obj("CombatServices", [{"type": "AttackSense"}, {"type": "FXManager", "Fxlist": [
            {"name": "金币", "gameObject": "FXCoin"}, {"name": "锁定", "gameObject": "FXLockMarker"},
            {"name": "ShockWave", "gameObject": "FXShockWave"}, {"name": "预热", "gameObject": "FXWarmUp"},
            {"name": "落地尘", "gameObject": "FXDust"}, {"name": "跑动粒子", "gameObject": "FXRunning"},
            {"name": "ParryWarning", "gameObject": "WarningParry"}, {"name": "DangerWarning", "gameObject": "WarningDanger"},
            {"name": "发射", "gameObject": "FXMuzzle"}, {"name": "冲击", "gameObject": "FXImpact"},
            {"name": "尘土", "gameObject": "Dust"}, {"name": "BulletTime", "gameObject": "BulletTimeFlash"}]},
            {"type": "SoundManager"}]),
        # The music service comes before the dragon: the dragon starts its theme when it is made.
        rt_obj("AudioManager", [{"type": "AudioSource", "clip": "vyrmoth_storm", "loop": True, "playOnAwake": True,
                                 "volume": 0.15},
                                {"type": "AudioManager", "sounds": [
                                    {"name": "风龙", "clip": "vyrmoth_theme", "volume": 0.45, "pitch": 1,
                                     "type": "ability"}]}]),
        rt_obj("NumberPool", [{"type": "NumberPool", "ElementPrefrab": "DamageNumber", "Count": 10}]),
        rt_obj("ElementPool", [{"type": "ElementPool", "ElementPrefrab": "ElementIcon", "Count": 8}]),
        rt_obj("ScenesManager", [{"type": "ScenesManager"}]),
        rt_obj("Sky", [{"type": "SpriteRenderer", "sprite": sp("sky"), "sortingLayerName": "Background", "sortingOrder": -20}],
               position=[0, 15], scale=[(ARENA_HALF + 14) * 2 / 0.5, 34 / 4.0, 1]),
    ]
    for i, x in enumerate(range(-48, 49, 16)):
        objects.append(rt_obj("Ridge%d" % i, [{"type": "SpriteRenderer", "sprite": sp("mountains"),
                                                "sortingLayerName": "Background", "sortingOrder": -15}],
                              position=[x, -1.2]))
    for i, (x, y, k) in enumerate([(-34, 13, 0), (-14, 15, 1), (4, 12.5, 0), (22, 14.5, 1), (38, 12, 0), (-24, 9, 1),
                                   (14, 9.5, 0)]):
        objects.append(rt_obj("Cloud%d" % i, [{"type": "SpriteRenderer", "sprite": sp("cloud_%d" % k),
                                                "sortingLayerName": "Background", "sortingOrder": -12}],
                              position=[x, y], scale=[1.6, 1.6, 1]))
    for i, x in enumerate([-24, -12, 3, 14, 25]):
        objects.append(rt_obj("Pillar%d" % i, [{"type": "SpriteRenderer", "sprite": sp("pillar"),
                                                 "sortingLayerName": "Background", "sortingOrder": -8}],
                              position=[x, -0.5], scale=[1, 0.8 + 0.15 * (i % 3), 1]))
    # The floor's top is at -0.5; it is 4 thick, so nothing pushed into it comes out underneath.
    tiles = [rt_obj("Tile%d" % i, [{"type": "SpriteRenderer", "sprite": sp("ground"),
                                    "sortingLayerName": "Background", "sortingOrder": 0}],
                    position=[-VIEW_HALF - 1 + 4 * i, 2]) for i in range(VIEW_HALF // 2 + 2)]
    tiles += [rt_obj("Rock%d" % i, [{"type": "SpriteRenderer", "sprite": sp("rock"),
                                     "sortingLayerName": "Background", "sortingOrder": 0}],
                     position=[-VIEW_HALF - 1 + 4 * i, 0.5]) for i in range(VIEW_HALF // 2 + 2)]
    objects.append(rt_obj("Ground", [{"type": "Rigidbody2D", "bodyType": "Static"},
                                     {"type": "BoxCollider2D", "size": [ARENA_HALF * 2, 4]}],
                          tiles, layer="Ground", position=[0, -2.5]))
    for side in (-1, 1):
        objects.append(rt_obj("Wall" + ("West" if side < 0 else "East"),
                              [{"type": "SpriteRenderer", "sprite": sp("pillar"), "sortingLayerName": "Background",
                                "sortingOrder": -2},
                               {"type": "Rigidbody2D", "bodyType": "Static"},
                               {"type": "BoxCollider2D", "size": [1.6, 30], "offset": [0, 9]}],
                              layer="Ground", position=[side * (ARENA_HALF + 0.8), -0.5], scale=[1, 2.2, 1]))
    objects += [
        {"template": "ModebodyLedge", "name": "LedgeWest", "position": [-10, 4]},
        {"template": "ModebodyLedge", "name": "LedgeEast", "position": [10, 4]},
        rt_obj("Title", [{"type": "TextRenderer", "text": "风龙之巢", "fontSize": 32, "color": "#c8fff0",
                          "sortingLayerName": "UI"}], position=[SPAWN_X + 9, 6.5]),
        # The bubble the door's sign speaks through.
        {"template": "SpeechBubble", "name": "SpeechBubble"},
        rt_obj("TownGate", [{"type": "SpriteRenderer", "sprite": "world/door_town", "sortingLayerName": "Default"},
                            {"type": "Sign", "dialogueLine": "布雷夫霍姆  [F]", "Fontsize": 16},
                            {"type": "BoxCollider2D", "isTrigger": True, "size": [2, 3], "offset": [0, 1.5]},
                            {"type": "Interaction", "scene": "Brevholm", "playerStorage": "PlayerSpawn",
                             "playerPosition": [81, 0.05]}], layer="Trigger", position=[-27, -0.5]),
        rt_obj("ArenaBounds", [{"type": "BoxCollider2D", "size": [VIEW_HALF * 2, 30], "isTrigger": True}],
               tag="MainScene", layer="Ignore Raycast", position=[0, 9]),
        # Asleep in its storm cloud in the middle of the eyrie; the hero coming within 10 wakes it.
        {"template": "Vyrmoth", "name": "Vyrmoth", "position": [0, 2]},
        {"template": "TouchControls", "name": "TouchControls"},
        {"template": "HUD", "name": "HUD"},
        {"template": "InventoryCanvas", "name": "InventoryCanvas"},
        boss_bar(),
    ]
    write_json("scenes", "Vyrmoth", {"settings": {}, "objects": objects})


def boss_bar():
    bar = "BossHealthUI/BossHealthBar"
    fill = {"type": "Image", "sprite": "elements/bossbar_fill", "raycastTarget": False, "imageType": "Filled",
            "fillMethod": "Horizontal", "fillOrigin": 0}
    strip = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
             "anchoredPosition": [6, 0], "sizeDelta": [888, -12]}
    return rt_obj("BossHealthUI", [
        {"type": "RectTransform"}, {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 4},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
         "matchWidthOrHeight": 0.5},
        {"type": "UIManagerCommon", "_BossHealthBar": bar, "Inventory": "InventoryCanvas/Inventory",
         "InventoryText": "HUD/Skills/UltimateEnergy", "ultLowColor": "#8890a8", "ultMiddleColor": "#7ee8f0",
         "ultFullColor": "#ffffff"},
        {"type": "BattleUI"}], [
        rt_obj("BossHealthBar", [
            {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
             "anchoredPosition": [0, -60], "sizeDelta": [900, 36]},
            {"type": "Image", "sprite": "elements/bossbar_back", "color": "#101420", "raycastTarget": False},
            {"type": "HealthBar", "slider2": bar + "/Fill", "fill": bar + "/Fill", "HFX": bar + "/Trail"}], [
            rt_obj("Trail", [strip, dict(fill, color="#f6e7b0"), {"type": "HealthBarFX", "slider": bar + "/Trail"}]),
            rt_obj("Fill", [strip, dict(fill, color="#78ffc1")]),
            rt_obj("Name", [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0],
                             "anchoredPosition": [0, 4], "sizeDelta": [600, 40]},
                            {"type": "Text", "text": "风龙 维尔莫斯", "fontSize": 30, "color": "#c8fff0",
                             "alignment": "LowerCenter", "raycastTarget": False}])],
            tag="UI-BossHealthBar", active=False)], layer="UI")


def main(argv):
    sheet = build_sheet()
    write_sheet(os.path.join(CONTENT, "sprites"), SHEET, sheet)
    write_clips()
    write_animators()
    write_templates()
    write_sounds()
    write_scene()
    if "--preview" in argv:
        preview(sheet, argv[argv.index("--preview") + 1])


if __name__ == "__main__":
    main(sys.argv[1:])

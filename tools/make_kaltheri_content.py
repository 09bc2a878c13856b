#!/usr/bin/env python3
"""Makes the sword boss Kaltheri and her arena: the pixel-art sheet, clips, animator controllers,
templates, sounds and the challenge scene "KaltheriArena".

    python3 tools/make_kaltheri_content.py
    # writes content/sprites/kaltheri.png/.json, content/clips/Kaltheri*.json,
    # content/animators/Kaltheri.json, KaltheriClone.json and KaltheriPuff.json,
    # content/templates/Kaltheri.json, KaltheriClone.json and KaltheriPuff.json,
    # content/sounds/kaltheri_*.wav and content/scenes/KaltheriArena.json, and adds the object
    # layer "Phantom" (bodies the heroes pass through) to content/project.json

Kaltheri is a tall sword dancer (5 units, 80 px): white hair in a streaming ponytail, dark armour
with gold trim, a crimson sash and cape, a long blade with a violet edge. Her clones are the same
figure as translucent violet spectres with a cold blue rim. Each of the seventeen animator states
the boss plays has its own frames (kaltheri_art.py draws them); the clones have the same states
with the same events in their own colours.

The clips carry the events the boss needs: "Warning" (the parry window, 6 units ahead) before a
blow, "Move" where she lunges (a slash or a stab starts up to 8.5 units from the hero), "StartAttacking" where it lands, "StopAttacking" at the end of a move, "AnimTrigger" with the
state that a move opens (3 Attack2 and 4 Attack3: a turn toward a hero behind; 9 Clone: a clone
called during the charge; 10 Charging: the end of the charge; 13 ULT: stop following; 15 ULT2: the
clone of the ultimate), "ScreamEffect" and "PlaySound". The charge and ultimate clips hold the body
in the air (a "gravityScale" curve of 0); the stun's clip brings it down again.

16 pixels per unit; standard library only; running it again gives byte-identical files.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402
import kaltheri_art as art  # noqa: E402
import make_sounds as snd  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
COLUMNS = 10

# Animator state ids as the clips pass them to AnimTrigger.
ATTACK2, ATTACK3, CLONE, CHARGING, ULT, ULT2 = 3, 4, 9, 10, 13, 15
# SoundEffects indices
S_SLASH, S_STAB, S_CLONE, S_CHARGE, S_ROAR, S_ULT = range(6)


def pose(**kw):
    return kw


IDLE = pose(fh=(12, 18), bh=(-6, 22), sword=-28)

# ------------------------------------------------------------------------------------ the poses

POSES = {
    "IDLE": [dict(IDLE, bob=b, hair=h, cape=h) for b, h in ((0, 1), (1, 1.3), (1, 1.6), (0, 1.3))],
    "Attack1": [  # the rising slash that ends a dash
        pose(bob=6, lean=-2, ff=(12, 0), bf=(-12, 0), fh=(-4, 24), sword=-150),
        pose(bob=5, lean=4, ff=(14, 0), bf=(-14, 0), fh=(6, 22), sword=-120, hair=2),
        pose(bob=3, lean=6, ff=(15, 0), bf=(-14, 0), fh=(16, 6), sword=20, hair=2, fx=[("arc", -70, 20, 62)]),
        pose(bob=2, lean=5, ff=(15, 0), bf=(-13, 0), fh=(14, -10), sword=80, hair=2.5, fx=[("arc", -60, 95, 64)]),
        pose(bob=1, lean=3, ff=(13, 0), bf=(-12, 0), fh=(8, -16), sword=115, hair=2, fx=[("arc", 30, 115, 62)]),
        pose(bob=2, lean=2, fh=(10, 4), sword=40, hair=1.5),
        dict(IDLE, bob=1),
    ],
    "AttackSpilt2": [  # the overhead cleave
        pose(bob=2, lean=-2, fh=(2, -18), bh=(0, -14), sword=110),
        pose(bob=0, lean=-3, fh=(-2, -22), bh=(-2, -18), sword=140, hair=1.5),
        pose(bob=6, lean=8, ff=(16, 0), bf=(-14, 0), fh=(18, 2), bh=(10, 4), sword=10, hair=2, cape=2,
             fx=[("arc", 140, 10, 64)]),
        pose(bob=8, lean=9, ff=(16, 0), bf=(-14, 0), fh=(20, 16), bh=(12, 16), sword=-30, hair=2.5, cape=2,
             fx=[("arc", 100, -35, 64)]),
        pose(bob=6, lean=6, ff=(15, 0), bf=(-13, 0), fh=(18, 18), sword=-40, hair=2),
        pose(bob=3, lean=3, fh=(12, 14), sword=-30),
        dict(IDLE, bob=1),
    ],
    "AttackStab": [  # the lunge
        pose(bob=4, lean=-4, ff=(10, 0), bf=(-12, 0), fh=(-6, 8), bh=(8, 10), sword=0),
        pose(bob=6, lean=-6, ff=(10, 0), bf=(-13, 0), fh=(-10, 6), bh=(6, 8), sword=2),
        pose(bob=8, lean=12, ff=(22, 0), bf=(-18, 0), fh=(28, 4), bh=(-16, 6), sword=0, hair=2.5, cape=2.5,
             fx=[("stab", 40)]),
        pose(bob=8, lean=13, ff=(22, 0), bf=(-19, 0), fh=(30, 4), bh=(-16, 8), sword=0, hair=3, cape=2.5,
             fx=[("stab", 58)]),
        pose(bob=6, lean=10, ff=(20, 0), bf=(-17, 0), fh=(24, 6), bh=(-12, 10), sword=-4, hair=2),
        pose(bob=3, lean=2, fh=(12, 12), sword=-15),
    ],
    "AttackStab2": [  # the turning second stab
        pose(bob=4, lean=-2, ff=(6, 0), bf=(-10, 0), fh=(4, 6), bh=(-8, 12), sword=10, hair=2.5, cape=2.5),
        pose(bob=8, lean=12, ff=(22, 0), bf=(-18, 0), fh=(28, 2), bh=(-16, 6), sword=3, hair=3, cape=3,
             fx=[("stab", 45), ("ghost", -10)]),
        pose(bob=8, lean=13, ff=(22, 0), bf=(-19, 0), fh=(30, 2), bh=(-16, 6), sword=2, hair=3, cape=3,
             fx=[("stab", 60)]),
        pose(bob=6, lean=9, ff=(19, 0), bf=(-16, 0), fh=(22, 6), sword=-6, hair=2),
        pose(bob=3, lean=2, fh=(12, 12), sword=-18),
    ],
    "AttackComboStab": [  # three quick thrusts after turning about
        pose(bob=6, lean=10, ff=(18, 0), bf=(-16, 0), fh=(26, 0), bh=(-12, 8), sword=6, hair=2, fx=[("stab", 40)]),
        pose(bob=5, lean=2, ff=(14, 0), bf=(-14, 0), fh=(4, 6), bh=(-8, 10), sword=4, hair=2),
        pose(bob=7, lean=11, ff=(19, 0), bf=(-16, 0), fh=(27, 8), bh=(-12, 10), sword=-6, hair=2.5,
             fx=[("stab", 44)]),
        pose(bob=5, lean=2, ff=(14, 0), bf=(-14, 0), fh=(4, 4), bh=(-8, 10), sword=0, hair=2),
        pose(bob=9, lean=14, ff=(23, 0), bf=(-19, 0), fh=(31, 3), bh=(-16, 6), sword=0, hair=3, cape=3,
             fx=[("stab", 62), ("ghost", -8)]),
        pose(bob=7, lean=10, ff=(20, 0), bf=(-17, 0), fh=(24, 6), sword=-5, hair=2),
        pose(bob=3, lean=2, fh=(12, 12), sword=-18),
    ],
    "DASH": [pose(bob=8, lean=14, ff=(18, 2 + i), bf=(-22, 4 - i), fh=(-10, 14), bh=(-14, 10), sword=-170,
                  hair=3, cape=3, fx=[("streak", 4 + i), ("ghost", -16 - 3 * i)]) for i in range(3)],
    "AttackSpilt1": [  # the low sweeping slash
        pose(bob=6, lean=-4, ff=(12, 0), bf=(-12, 0), fh=(-14, 10), bh=(-8, 14), sword=-175),
        pose(bob=7, lean=2, ff=(14, 0), bf=(-14, 0), fh=(0, 12), sword=-120, hair=2),
        pose(bob=8, lean=8, ff=(17, 0), bf=(-15, 0), fh=(20, 10), sword=-5, hair=2.5, cape=2,
             fx=[("arc", -175, -15, 62)]),
        pose(bob=7, lean=9, ff=(17, 0), bf=(-15, 0), fh=(22, 6), sword=12, hair=3, cape=2.5,
             fx=[("arc", -150, 15, 64)]),
        pose(bob=4, lean=5, ff=(14, 0), bf=(-13, 0), fh=(12, -6), sword=60, hair=2, fx=[("arc", -40, 60, 60)]),
        pose(bob=2, lean=2, fh=(10, 6), sword=10, hair=1.5),
        dict(IDLE, bob=1),
    ],
    "ULT1": [  # a clone's dash slash through the hero
        pose(bob=10, lean=8, ff=(14, 0), bf=(-14, 0), fh=(-8, 14), sword=-160, hair=2, fx=[("ghost", -10)]),
        pose(bob=6, lean=16, ff=(22, 2), bf=(-24, 6), fh=(24, 4), sword=15, hair=3, cape=3,
             fx=[("streak", 4), ("arc", -40, 40, 62)]),
        pose(bob=6, lean=14, ff=(21, 1), bf=(-22, 4), fh=(22, -8), sword=60, hair=3, cape=3,
             fx=[("arc", -20, 85, 64)]),
        pose(bob=4, lean=8, fh=(12, 0), sword=40, hair=2),
        pose(bob=6, lean=4, fh=(10, 10), sword=-20, hair=1.5),
    ],
    "Attack2": [  # the charge below half health: hovering, the blade raised, calling clones
        pose(lean=-2, ff=(4, 6), bf=(-6, 10), fh=(4, -12), bh=(2, -10), sword=90, hair=2 + k % 2 * 0.5,
             cape=2, fx=[("glow", k % 2), ("aura", k)]) for k in range(4)],
    "Attack4": [  # the charge above half health: the blade lowered, a clone sent ahead
        pose(lean=2, ff=(6, 4), bf=(-6, 8), fh=(12, 6), bh=(8, 8), sword=-60, hair=1.5 + k % 2 * 0.5, cape=1.5,
             fx=[("aura", k)] + ([("scream", 0)] if k == 0 else [])) for k in range(4)],
    "GetHit": [  # stunned on one knee, the blade planted
        pose(bob=16, lean=7, ff=(14, 0), bf=(-14, 0), fh=(12, 28), bh=(4, 26), sword=-84, hair=0.5, cape=0.3,
             face_down=True, fx=[("stars", k)]) for k in range(4)],
    "Attack3": [  # the recovery from the stun: up from the knee into a wide rising slash
        pose(bob=16, lean=7, ff=(14, 0), bf=(-14, 0), fh=(12, 28), bh=(4, 26), sword=-84, face_down=True),
        pose(bob=8, lean=0, ff=(12, 0), bf=(-12, 0), fh=(2, 10), sword=-150, hair=2),
        pose(bob=4, lean=8, ff=(15, 0), bf=(-13, 0), fh=(16, -4), sword=70, hair=2.5, cape=2,
             fx=[("arc", -80, 75, 64)]),
        pose(bob=2, lean=6, ff=(14, 0), bf=(-12, 0), fh=(10, -14), sword=110, hair=3, fx=[("arc", -30, 110, 64)]),
        pose(bob=2, lean=4, fh=(8, -16), sword=118, hair=2),
        pose(bob=2, lean=2, fh=(10, 4), sword=40),
        dict(IDLE, bob=1),
    ],
    "ShowingUp": [  # rising out of a pool of shadow, then a flourish and a cry
        dict(IDLE, fx=[("reveal", 0), ("shadow", 44)]),
        dict(IDLE, fx=[("reveal", 22), ("shadow", 44)]),
        dict(IDLE, fx=[("reveal", 46), ("shadow", 40)]),
        dict(IDLE, fx=[("reveal", 70), ("shadow", 36)]),
        dict(IDLE, hair=2),
        pose(bob=2, lean=-1, fh=(8, -12), bh=(-6, 20), sword=92, hair=2.5, cape=2, fx=[("scream", 0)]),
        pose(bob=2, lean=-1, fh=(8, -12), bh=(-6, 20), sword=92, hair=3, cape=2.5, fx=[("scream", 1), ("glow", 0)]),
        dict(IDLE, bob=1, hair=1.5),
    ],
    "ULT2": [  # the boss's ultimate beside the hero: a cross of two great slashes
        pose(bob=10, lean=4, ff=(14, 0), bf=(-14, 0), fh=(4, 14), sword=-40, hair=2, fx=[("glow", 0)]),
        pose(bob=2, lean=-4, fh=(-6, -18), bh=(-4, -14), sword=135, hair=2.5, cape=2, fx=[("glow", 1)]),
        pose(bob=6, lean=9, ff=(17, 0), bf=(-15, 0), fh=(20, 4), sword=5, hair=3, cape=3,
             fx=[("glow", 1), ("arc", 135, 0, 66)]),
        pose(bob=8, lean=10, ff=(17, 0), bf=(-15, 0), fh=(21, 16), sword=-35, hair=3, cape=3,
             fx=[("arc", 100, -40, 66)]),
        pose(bob=6, lean=6, ff=(15, 0), bf=(-13, 0), fh=(16, 18), sword=-45, hair=2),
        pose(bob=9, lean=0, ff=(13, 0), bf=(-13, 0), fh=(-8, 16), sword=-150, hair=2.5, fx=[("glow", 0)]),
        pose(bob=3, lean=8, ff=(16, 0), bf=(-14, 0), fh=(16, -6), sword=65, hair=3, cape=3,
             fx=[("glow", 1), ("arc", -150, 65, 66)]),
        pose(bob=2, lean=6, ff=(15, 0), bf=(-13, 0), fh=(10, -16), sword=112, hair=2.5, fx=[("arc", 0, 112, 64)]),
        pose(bob=2, lean=2, fh=(10, 4), sword=30, hair=1.5),
    ],
    "ULT3": [  # the second ultimate: hovering over the field of clones, then the dive
        pose(lean=-2, ff=(4, 6), bf=(-6, 10), fh=(2, -12), bh=(0, -9), sword=95, hair=2.5, cape=2.5,
             fx=[("glow", 0), ("aura", 0)]),
        pose(lean=-2, ff=(4, 7), bf=(-6, 11), fh=(2, -13), bh=(0, -10), sword=92, hair=3, cape=3,
             fx=[("glow", 1), ("aura", 1)]),
        pose(lean=-2, ff=(4, 6), bf=(-6, 10), fh=(2, -12), bh=(0, -9), sword=88, hair=2.5, cape=2.5,
             fx=[("glow", 1), ("aura", 2)]),
        pose(lean=-2, ff=(4, 7), bf=(-6, 11), fh=(2, -13), bh=(0, -10), sword=92, hair=3, cape=3,
             fx=[("glow", 0), ("aura", 3)]),
        pose(bob=6, lean=12, ff=(18, 4), bf=(-16, 8), fh=(22, 14), bh=(14, 14), sword=-45, hair=3, cape=3,
             fx=[("arc", 100, -50, 66), ("streak", 5)]),
        pose(bob=10, lean=10, ff=(17, 0), bf=(-15, 0), fh=(20, 20), sword=-60, hair=2, fx=[("arc", 40, -60, 64)]),
    ],
    "ULT4": [  # a clone's half of the ultimate: the mirrored slash where the boss stands
        pose(bob=6, lean=0, fh=(4, 10), sword=-30, hair=2, fx=[("ghost", 8)]),
        pose(bob=2, lean=-3, fh=(-4, -20), bh=(-2, -16), sword=125, hair=2.5, cape=2),
        pose(bob=7, lean=9, ff=(17, 0), bf=(-15, 0), fh=(20, 10), sword=-10, hair=3, cape=3,
             fx=[("arc", 125, -15, 66)]),
        pose(bob=8, lean=10, ff=(17, 0), bf=(-15, 0), fh=(21, 18), sword=-40, hair=3, fx=[("arc", 80, -45, 64)]),
        pose(bob=6, lean=6, fh=(16, 18), sword=-45, hair=2),
        pose(bob=4, lean=2, fh=(12, 14), sword=-30, hair=1.5, fx=[("ghost", -6)]),
    ],
}

# ------------------------------------------------------------------------------------ the clips
# name: frame rate, loop, the frame list (indices into the state's poses), events (frame, fn, arg),
# curves (gravity held at 0 in the air, 7 back on the ground).


def ev(frame, function, arg=None, time=None):
    e = {"function": function}
    if time is not None:
        e["time"] = time
    else:
        e["frame"] = frame
    if isinstance(arg, int):
        e["int"] = arg
    elif isinstance(arg, float):
        e["float"] = arg
    return e


AIRBORNE = [{"path": "", "property": "gravityScale", "keys": [[0, 0]]}]
GROUNDED = [{"path": "", "property": "gravityScale", "keys": [[0, 7]]}]

CLIPS = {
    "IDLE": dict(rate=6, loop=True, frames=[0, 1, 2, 3]),
    # Each blow: the warning, a lunge, the strike, then a recovery held before the attack ends,
    # the moment a hero has to strike back.
    "Attack1": dict(rate=12, frames=[0, 1, 2, 3, 4, 5, 5, 5, 6, 6], events=[
        ev(0, "Warning"), ev(1, "Move", 10.0), ev(2, "PlaySound", S_SLASH), ev(3, "StartAttacking"),
        ev(9, "StopAttacking")]),
    "AttackSpilt2": dict(rate=11, frames=[0, 1, 1, 2, 3, 4, 4, 4, 5, 5, 6, 6], events=[
        ev(0, "Warning"), ev(2, "Move", 22.0), ev(3, "PlaySound", S_SLASH), ev(3, "StartAttacking"),
        ev(4, "AnimTrigger", ATTACK2), ev(11, "StopAttacking")]),
    "AttackStab": dict(rate=11, frames=[0, 1, 1, 2, 3, 4, 4, 4, 5, 5, 5], events=[
        ev(0, "Warning"), ev(3, "Move", 28.0), ev(3, "PlaySound", S_STAB), ev(3, "StartAttacking"),
        ev(4, "AnimTrigger", ATTACK3), ev(10, "StopAttacking")]),
    "AttackStab2": dict(rate=12, frames=[0, 1, 2, 3, 3, 3, 4, 4], events=[
        ev(1, "Move", 24.0), ev(1, "PlaySound", S_STAB), ev(1, "StartAttacking"), ev(7, "StopAttacking")]),
    "AttackComboStab": dict(rate=12, frames=[0, 1, 2, 3, 4, 5, 5, 5, 6, 6], events=[
        ev(0, "Warning"), ev(0, "Move", 12.0), ev(0, "StartAttacking"), ev(4, "Move", 12.0),
        ev(4, "PlaySound", S_STAB), ev(4, "StartAttacking"), ev(9, "StopAttacking")]),
    "DASH": dict(rate=14, loop=True, frames=[0, 1, 2]),
    "AttackSpilt1": dict(rate=11, frames=[0, 1, 2, 3, 4, 5, 5, 5, 6, 6], events=[
        ev(0, "Warning"), ev(2, "Move", 14.0), ev(2, "PlaySound", S_SLASH), ev(3, "StartAttacking"),
        ev(9, "StopAttacking")]),
    "ULT1": dict(rate=12, frames=range(5), events=[
        ev(1, "Move", 30.0), ev(1, "PlaySound", S_SLASH), ev(1, "StartAttacking"), ev(4, "StopAttacking")]),
    # 7 s of charge: clones every second from 2 s on are the code's; the clip ends the charge.
    "Attack2": dict(rate=6, frames=[k % 4 for k in range(42)], curves=AIRBORNE, events=[
        ev(0, "ScreamEffect"), ev(0, "PlaySound", S_CHARGE), ev(None, "AnimTrigger", CHARGING, time=7.0)]),
    "Attack4": dict(rate=6, frames=[k % 4 for k in range(21)], curves=AIRBORNE, events=[
        ev(0, "ScreamEffect"), ev(0, "PlaySound", S_CHARGE), ev(None, "AnimTrigger", CLONE, time=1.0),
        ev(None, "AnimTrigger", CLONE, time=2.0), ev(None, "AnimTrigger", CHARGING, time=3.5)]),
    "GetHit": dict(rate=6, loop=True, frames=[0, 1, 2, 3], curves=GROUNDED),
    "Attack3": dict(rate=10, frames=[0, 1, 2, 3, 4, 5, 5, 6, 6], curves=GROUNDED, events=[
        ev(1, "Warning"), ev(2, "Move", 10.0), ev(2, "PlaySound", S_SLASH), ev(3, "StartAttacking"),
        ev(8, "StopAttacking")]),
    "ShowingUp": dict(rate=6, frames=range(8), events=[
        ev(4, "PlaySound", S_ROAR), ev(5, "ScreamEffect"), ev(7, "StopAttacking")]),
    "ULT2": dict(rate=10, frames=range(9), curves=AIRBORNE, events=[
        ev(0, "PlaySound", S_ULT), ev(0, "AnimTrigger", ULT2), ev(1, "Warning"), ev(2, "StartAttacking"),
        ev(4, "AnimTrigger", ULT), ev(5, "Warning"), ev(6, "PlaySound", S_SLASH), ev(6, "StartAttacking"),
        ev(8, "StopAttacking")]),
    "ULT3": dict(rate=10, frames=[k % 4 for k in range(22)] + [4, 4, 5, 5], curves=AIRBORNE, events=[
        ev(0, "ScreamEffect"), ev(0, "PlaySound", S_ULT), ev(20, "Warning"), ev(22, "PlaySound", S_SLASH),
        ev(22, "StartAttacking"), ev(25, "StopAttacking")]),
    "ULT4": dict(rate=10, frames=range(6), curves=AIRBORNE, events=[
        ev(1, "Warning"), ev(2, "PlaySound", S_SLASH), ev(2, "StartAttacking"), ev(5, "StopAttacking")]),
}
# A clone arrives with a shimmer.
CLONE_ARRIVALS = {"AttackSpilt1", "AttackSpilt2", "ULT1", "ULT4"}

STATES = ["KaltheriIDLE", "KaltheriAttack1", "KaltheriAttack2", "KaltheriAttack3", "KaltheriAttack4",
          "KaltheriAttackSpilt1", "KaltheriAttackSpilt2", "KaltheriAttackStab", "KaltheriAttackStab2",
          "KaltheriAttackComboStab", "KaltheriDASH", "KaltheriGetHit", "KaltheriShowingUp", "KaltheriULT1",
          "KaltheriULT2", "KaltheriULT3", "KaltheriULT4"]
assert sorted(s[len("Kaltheri"):] for s in STATES) == sorted(CLIPS) == sorted(POSES)

PUFF_FRAMES = 6


def slice_name(prefix, clip, i):
    return f"{prefix}{clip}_{i}"


def draw_sheet():
    cells = [(prefix, clip, i, palette) for prefix, palette in (("", art.BOSS), ("clone_", art.CLONE))
             for clip in POSES for i in range(len(POSES[clip]))]
    rows = (len(cells) + COLUMNS - 1) // COLUMNS
    props_y = rows * art.CELL_H
    sheet = Sheet(COLUMNS * art.CELL_W, props_y + 176)
    for n, (prefix, clip, i, palette) in enumerate(cells):
        ox, oy = (n % COLUMNS) * art.CELL_W, (n // COLUMNS) * art.CELL_H
        art.draw_figure(sheet, ox, oy, POSES[clip][i], palette)
        sheet.slice(slice_name(prefix, clip, i), ox, oy, art.CELL_W, art.CELL_H, art.PIVOT)
    for i in range(PUFF_FRAMES):
        art.draw_puff(sheet, i * 32, props_y, 32, i, art.BOSS)
        sheet.slice(f"puff_{i}", i * 32, props_y, 32, 32, (0.5, 0.5))
    draw_props(sheet, props_y)
    return sheet


# ------------------------------------------------------------------------------------ the hall

HALL = {"stone": rgba("2b2538"), "stone_light": rgba("3d3550"), "stone_dark": rgba("1b1726"),
        "rune": rgba("8f7bff"), "banner": rgba("8a1c30"), "banner_light": rgba("b8283e"),
        "gold": rgba("c9a24a"), "floor": rgba("35304a"), "floor_light": rgba("4a4366"), "floor_dark": rgba("211c30")}


def draw_props(s, y0):
    # a floor slab, 4 units wide, with a violet rune seam
    x0 = 6 * 32
    s.rect(x0, y0, 64, 16, HALL["floor"])
    s.rect(x0, y0, 64, 2, HALL["floor_light"])
    s.rect(x0, y0 + 14, 64, 2, HALL["floor_dark"])
    for x in (0, 31):
        s.rect(x0 + x, y0 + 2, 1, 12, HALL["floor_dark"])
    for i in range(6):
        s.put(x0 + 8 + i * 9, y0 + 7 + i % 2, HALL["rune"])
    s.slice("floor", x0, y0, 64, 16, (0.5, 1.0))
    # a pillar, 2 units wide and 10 tall
    px = x0 + 64
    s.rect(px + 4, y0, 24, 160, HALL["stone"])
    s.rect(px + 4, y0, 5, 160, HALL["stone_light"])
    s.rect(px + 24, y0, 4, 160, HALL["stone_dark"])
    for y in range(0, 160, 20):
        s.rect(px + 4, y0 + y, 24, 1, HALL["stone_dark"])
    s.rect(px, y0, 32, 8, HALL["stone_light"])
    s.rect(px, y0 + 152, 32, 8, HALL["stone_light"])
    s.rect(px + 14, y0 + 60, 4, 40, HALL["rune"])
    s.slice("pillar", px, y0, 32, 160, (0.5, 0.0))
    # a crimson banner with a gold sword, 1.5 by 5 units
    bx = px + 32
    s.rect(bx + 2, y0, 20, 72, HALL["banner"])
    s.rect(bx + 2, y0, 4, 72, HALL["banner_light"])
    s.rect(bx, y0, 24, 3, HALL["gold"])
    for i in range(10):
        s.rect(bx + 2 + i, y0 + 72 + i // 2, 20 - 2 * i, 1, HALL["banner"])
    s.rect(bx + 11, y0 + 14, 2, 40, HALL["gold"])
    s.rect(bx + 7, y0 + 44, 10, 2, HALL["gold"])
    s.rect(bx + 10, y0 + 46, 4, 6, HALL["gold"])
    s.slice("banner", bx, y0, 24, 80, (0.5, 1.0))
    # a stretch of back wall, 4 by 4 units
    wx = bx + 24
    s.rect(wx, y0, 64, 64, HALL["stone_dark"])
    for row in range(0, 64, 8):
        s.rect(wx, y0 + row, 64, 1, HALL["stone"])
        off = 0 if (row // 8) % 2 else 8
        for x in range(off, 64, 16):
            s.rect(wx + x, y0 + row, 1, 8, HALL["stone"])
    s.slice("wall", wx, y0, 64, 64, (0.5, 0.5))


# ------------------------------------------------------------------------------------ files

def write_json(kind, name, data):
    path = os.path.join(ROOT, kind, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def clip_json(prefix, clip):
    spec = CLIPS[clip]
    data = {"frames": [f"kaltheri/{slice_name(prefix, clip, i)}" for i in spec["frames"]],
            "frameRate": spec["rate"], "loop": spec.get("loop", False)}
    events = list(spec.get("events", []))
    if prefix and clip in CLONE_ARRIVALS:
        events = [ev(0, "PlaySound", S_CLONE)] + events
    if events:
        data["events"] = events
    if spec.get("curves"):
        data["curves"] = spec["curves"]
    return data


def write_clips_and_animators():
    for prefix, controller in (("", "Kaltheri"), ("clone_", "KaltheriClone")):
        states = []
        for state in STATES:
            clip = state[len("Kaltheri"):]
            clip_name = controller + clip
            write_json("clips", clip_name, clip_json(prefix, clip))
            states.append({"name": state, "clip": clip_name})
        write_json("animators", controller, {"parameters": [], "layers": [
            {"name": "Base Layer", "defaultState": "KaltheriIDLE", "states": states}]})
    write_json("clips", "KaltheriPuff", {"frames": [f"kaltheri/puff_{i}" for i in range(PUFF_FRAMES)],
                                         "frameRate": 14, "loop": False})
    write_json("animators", "KaltheriPuff", {"parameters": [], "layers": [
        {"name": "Base Layer", "defaultState": "Puff", "states": [{"name": "Puff", "clip": "KaltheriPuff"}]}]})


SOUND_CLIPS = ["kaltheri_slash", "kaltheri_stab", "kaltheri_clone", "kaltheri_charge", "kaltheri_roar", "kaltheri_ult"]


def body(name, controller, enemy, kaltheri, sprite):
    return {"name": name, "tag": "enemy", "layer": "Phantom", "components": [
        {"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": "Entity", "sortingOrder": 1},
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [1.4, 4.8], "offset": [0, 2.4]},
        {"type": "Animator", "controller": controller},
        dict({"type": "Enemy", "team": "Enemy", "direction": 1, "attackarea": ["Blade"],
              "gethiteffect": ["HitSpark", None]}, **enemy),
        {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        dict({"type": "Kaltheri", "Effect": "KaltheriPuff", "SoundEffects": SOUND_CLIPS, "gravityscale": 7,
              "isflip": True}, **kaltheri),
    ], "children": [
        # The first child: where the warning, the cry and the puffs show, at her shoulders.
        {"name": "Core", "position": [0.6, 4.2]},
        {"name": "Blade", "position": [2.4, 2.2], "components": [
            {"type": "CircleCollider2D", "radius": 2.8, "isTrigger": True},
            {"type": "CircleCollider2D", "radius": 3.6, "isTrigger": True},
            {"type": "attackarea"}]},
    ]}


def write_templates():
    write_json("templates", "Kaltheri", body(
        "Kaltheri", "Kaltheri",
        {"enemyType": "Boss", "MaxHealth": 30, "ATK": 10, "strength": 12, "speed": 4, "height": 6.2,
         "restriction": 8, "toughnessmax": 1000},
        {"Clone": "KaltheriClone"}, "kaltheri/IDLE_0"))
    write_json("templates", "KaltheriClone", body(
        "KaltheriClone", "KaltheriClone",
        {"enemyType": "Normal", "ATK": 5, "strength": 8, "speed": 4, "height": 5.6, "restriction": 2,
         "toughnessmax": 1000, "hb1": "TrainingHealthBar"},
        {"iscopy": True}, "kaltheri/clone_IDLE_0"))
    write_json("templates", "KaltheriPuff", {"name": "KaltheriPuff", "components": [
        {"type": "SpriteRenderer", "sprite": "kaltheri/puff_0", "sortingLayerName": "Effect", "sortingOrder": 4},
        {"type": "Animator", "controller": "KaltheriPuff"}]})


# ------------------------------------------------------------------------------------ sounds

def kaltheri_theme():
    """A slow minor loop for the hall: low drone, a tolling bell line, a pulse on every beat."""
    beat = 0.6
    bars = 8
    total = int(snd.RATE * beat * 4 * bars)
    out = [0.0] * total
    bell = ["D4", "F4", "A4", "G4", "F4", "E4", "D4", "C4", "D4", "F4", "A4", "C5", "A#4", "A4", "G4", "E4"]
    bass = ["D2", "D2", "A#1", "A#1", "G1", "G1", "A1", "A1"]

    def add(start, freq, length, level, overtones):
        snd.add_note(out, start, freq, length, level, snd.partials(overtones))

    for bar in range(bars):
        for b in range(4):
            t0 = (bar * 4 + b) * beat
            if b % 2 == 0:
                add(t0, snd.pitch(bell[(bar % 4) * 4 + b]), beat * 1.8, 0.14, [(1, 1), (2.76, 0.4), (5.4, 0.15)])
            add(t0, 55, 0.12, 0.25, [(1, 1)])
        add(bar * 4 * beat, snd.pitch(bass[bar]), beat * 3.9, 0.22, [(1, 1), (2, 0.3)])
    return snd.lowpass(out, 0.5)


SOUNDS = {
    "kaltheri_slash": lambda: snd.swing(0.22, 500, 6200, 21),
    "kaltheri_stab": lambda: snd.concat(snd.swing(0.08, 1200, 7000, 22), snd.impact(0.1, 260, 23, crack=0.4)),
    "kaltheri_clone": lambda: snd.chirp(1400, 500, 0.3),
    "kaltheri_charge": lambda: snd.lowpass(snd.concat(snd.chirp(120, 480, 0.9), snd.chirp(480, 520, 0.4)), 0.4),
    "kaltheri_roar": lambda: snd.lowpass(snd.impact(0.7, 90, 24, crack=0.9), 0.3),
    "kaltheri_ult": lambda: snd.concat(snd.chirp(200, 1600, 0.25), snd.impact(0.5, 70, 25, crack=1.0)),
    "kaltheri_theme": kaltheri_theme,
}


def write_sounds():
    out = os.path.join(ROOT, "sounds")
    for name, make in SOUNDS.items():
        snd.write(out, name, make())


# ------------------------------------------------------------------------------------ layer

PHANTOM_LAYER = "15"


def add_phantom_layer():
    """Kaltheri and her clones stand in and walk through the heroes (the ultimate puts her at the
    hero's side, the clones right on it): their layer does not collide with the heroes' or its own."""
    path = os.path.join(ROOT, "project.json")
    with open(path, encoding="utf-8") as f:
        project = json.load(f)
    project["layers"][PHANTOM_LAYER] = "Phantom"
    for pair in (["Phantom", "Player"], ["Phantom", "Phantom"]):
        if pair not in project["ignoreCollisions"]:
            project["ignoreCollisions"].append(pair)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(project, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write_sheet(os.path.join(ROOT, "sprites"), "kaltheri", draw_sheet())
    write_clips_and_animators()
    write_templates()
    write_sounds()
    add_phantom_layer()
    import make_kaltheri_arena  # noqa: E402
    make_kaltheri_arena.write_scene()

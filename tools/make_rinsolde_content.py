#!/usr/bin/env python3
"""Draws the boss Rinsolde and writes everything its fight needs.

    python3 tools/make_rinsolde_content.py
    # writes content/sprites/rinsolde.png/.json, content/clips/Rinsolde*.json,
    # content/animators/Rinsolde*.json, content/templates/Rinsolde.json and RinsoldeClash.json,
    # content/sounds/rinsolde_*.wav and the arena content/scenes/RinsoldeArena.json

Rinsolde is a tall duellist (5 units) in a long plum coat with gold trim, a red scarf and a pale
tied-back mane, fighting with a long silver rapier; every state of its animator has its own
frames (idle guard, walk, the charge's wind-up, the dash thrust, the stab, three cuts, the spin,
the counter, the charged combo's gathering, the reel, the taunt with its beckoning hand and the
dash with its afterimage). The clips raise the body's "ParryWarning", "StartAttacking" and
"StopAttacking" and the boss's sound events at the frames the fight needs; the stab strikes after
the point the second stab of the charged combo starts at (0.34 of its clip), so that stab strikes
too but skips the warning. The clash spark is effect 8 of the arena's effect service: it flashes
where the boss counters and where it sends projectiles back.

The sounds are synthesised with the helpers of make_sounds.py: footsteps, whooshes, the charge's
hum, the dash and the clash; seven voice lines (four answers to a taunt, a chuckle, the spin's shout
and the hurt grunt) shaped from a buzzing voice through two formant resonators; and the arena's
duel theme. The arena copies the shared services of the training arena ("实战演练": the game
manager's sounds and reaction templates, the boss bar, the HUD, the touch controls, the inventory)
so both stay in step. 16 pixels per unit, standard library only; running it again gives
byte-identical files.
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_sounds as snd  # noqa: E402
import rinsolde_art as art  # noqa: E402
from pixelsheet import Sheet, write_sheet  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SHEET = "rinsolde"
COLUMNS = 8

# ---------------------------------------------------------------- poses, by animator state

GUARD = {"lean": 2, "crouch": 2, "ff": 11, "bf": -10, "arm": -15, "blade": 6, "back": 140, "back_bend": -40,
         "tail": 4, "flare": 2}


def pose(**kw):
    p = dict(GUARD)
    p.update(kw)
    return p


def walk(i):
    phi = 2 * math.pi * i / 6
    return pose(lean=4, crouch=2 + abs(math.sin(phi)) * 2, ff=int(round(11 * math.cos(phi))),
                bf=int(round(-11 * math.cos(phi))), fl=max(0, int(round(5 * math.sin(phi)))),
                bl=max(0, int(round(-5 * math.sin(phi)))), arm=-22, blade=-4, back=160, tail=7, flare=4)


POSES = {
    "idle": [pose(crouch=c, blade=b, tail=t, flare=f) for c, b, t, f in ((2, 8, 4, 2), (3, 7, 5, 3), (4, 6, 6, 3), (3, 7, 5, 2))],
    "walk": [walk(i) for i in range(6)],
    # the charge's wind-up (state "Attack1"): the blade drawn back over the shoulder
    "windup": [pose(lean=-1, crouch=3, arm=120, blade=110, back=100, back_bend=0),
               pose(lean=-3, crouch=5, arm=150, blade=160, back=60, back_bend=0),
               pose(lean=-4, crouch=6, arm=165, blade=175, back=40, back_bend=0, glare=True)],
    # the dash thrust ("Attack1-1"): a long lunge along the floor
    "thrust": [pose(lean=6, crouch=6, ff=16, bf=-14, arm=0, blade=0, back=200, tail=8, flare=6, fx=[("lines",)]),
               pose(lean=10, crouch=9, ff=22, bf=-18, arm=0, blade=0, back=210, tail=12, flare=9, fx=[("lines",), ("dust",)]),
               pose(lean=12, crouch=10, ff=24, bf=-20, arm=0, blade=0, back=210, tail=14, flare=10, fx=[("streak", 42), ("dust",)]),
               pose(lean=10, crouch=8, ff=22, bf=-18, arm=0, blade=0, back=200, tail=10, flare=8, fx=[("streak", 30)])],
    # the stab ("Attack1-1-1"): drawn back, coiled, driven home
    "stab": [pose(lean=-2, crouch=4, arm=170, blade=180, back=60, back_bend=10),
             pose(lean=-3, crouch=6, arm=178, blade=184, back=40, back_bend=10, glare=True),
             pose(lean=7, crouch=5, ff=17, arm=0, blade=0, back=210, tail=8, flare=5),
             pose(lean=10, crouch=5, ff=19, arm=0, blade=0, back=215, tail=9, flare=6, fx=[("streak", 48), ("glint",)]),
             pose(lean=8, crouch=4, ff=17, arm=-5, blade=-5, back=210, tail=7, flare=4),
             pose(lean=4, crouch=3, arm=-12, blade=4)],
    # the cut ("Attack1-2"): raised high, brought down in front
    "cut": [pose(lean=0, crouch=3, arm=100, blade=112, back=220),
            pose(lean=2, crouch=3, arm=82, blade=92, back=230, glare=True),
            pose(lean=8, crouch=6, ff=15, arm=20, blade=8, back=200, tail=8, flare=6, fx=[("arc", 100, 0, 44)]),
            pose(lean=9, crouch=7, ff=16, arm=-35, blade=-46, back=190, tail=8, flare=6, fx=[("arc", 80, -45, 42)]),
            pose(lean=5, crouch=4, arm=-22, blade=-12)],
    # the rising slash ("Attack1-3")
    "rise": [pose(lean=4, crouch=7, arm=-60, blade=-72, back=150),
             pose(lean=5, crouch=6, arm=-48, blade=-52, back=150, glare=True),
             pose(lean=7, crouch=2, ff=14, arm=42, blade=62, back=230, tail=7, flare=5, fx=[("arc", -60, 70, 44)]),
             pose(lean=5, crouch=0, ff=14, arm=86, blade=102, back=240, tail=6, flare=4, fx=[("arc", -20, 104, 42)]),
             pose(lean=3, crouch=2, arm=55, blade=68, back=200)],
    # the sweep ("Attack1-4"): from behind, over the top, to the front
    "sweep": [pose(lean=-4, crouch=4, arm=168, blade=182, back=40, back_bend=0),
              pose(lean=-2, crouch=5, arm=150, blade=166, back=40, back_bend=0, glare=True),
              pose(lean=8, crouch=6, ff=15, arm=28, blade=10, back=210, tail=9, flare=7, fx=[("arc", 165, 5, 46)]),
              pose(lean=9, crouch=6, ff=16, arm=-12, blade=-22, back=200, tail=8, flare=6, fx=[("arc", 120, -22, 44)]),
              pose(lean=5, crouch=4, arm=-16, blade=0)],
    # the spin ("Attack2"), looping: the blade twice round the body, the coat flaring
    "spin": [pose(lean=0, crouch=5 + (i // 4), ff=12, bf=-12, arm=a, blade=a, back=a + 180, back_bend=0,
                  tail=4 + (i % 2) * 6, flare=10 - (i // 4) * 3, fx=[("spin", a + (i // 4) * 45)])
             for i, a in enumerate((0, 90, 180, 270, 45, 135, 225, 315))],
    # the counter ("Attack3"): the blade up in guard, a flash, the riposte
    "counter": [pose(lean=-2, crouch=3, arm=60, blade=95, back=210, fx=[("glint",)]),
                pose(lean=-2, crouch=4, arm=62, blade=96, back=210, glare=True, fx=[("glint",), ("glint",)]),
                pose(lean=10, crouch=6, ff=20, arm=10, blade=-10, back=200, tail=10, flare=8, fx=[("arc", 110, -30, 48)]),
                pose(lean=11, crouch=7, ff=21, arm=-30, blade=-42, back=195, tail=10, flare=8, fx=[("arc", 80, -50, 46)]),
                pose(lean=6, crouch=5, ff=16, arm=-20, blade=-10),
                pose(lean=3, crouch=3, arm=-15, blade=5)],
    # the charged combo's gathering ("AttackCharge"): crouched, blade back, an aura rising
    "charge": [pose(lean=-3, crouch=8, ff=13, bf=-12, arm=175, blade=186, back=30, back_bend=0, glare=lvl > 0,
                    tail=5 + lvl, flare=3 + lvl, fx=[("charge", lvl)]) for lvl in (0, 1, 1, 2, 2, 3)],
    # the reel ("GetHurt")
    "hurt": [pose(lean=-7, crouch=4, arm=120, blade=200, back=100, tail=11, flare=6, fx=[("hurt",)]),
             pose(lean=-5, crouch=7, arm=235, blade=258, back=240, tail=8, flare=4),
             pose(lean=-3, crouch=8, arm=248, blade=266, back=250, tail=6, flare=3, tilt=-1)],
    # the taunt ("Taunt"): upright, leaning on the blade planted before it, the free hand beckoning
    "taunt": [pose(lean=-1, crouch=0, ff=9, bf=-8, arm=-58, blade=268, back=-12, back_bend=60 + c * 14, hand="open", curl=c,
                   tilt=t, glare=i >= 3) for i, (c, t) in enumerate(((0, 0), (-2, 1), (0, 1), (-2, 0), (0, 1), (0, 0)))],
    # the dash ("Dash"): a low burst with its afterimage
    "dash": [pose(lean=12, crouch=10, ff=20, bf=-24, bl=b, arm=200, blade=190, back=220, tail=14, flare=12,
                  fx=[("ghost", g), ("lines",)] + ([("dust",)] if i % 2 else [])) for i, (b, g) in
             enumerate(((6, 22), (2, 28), (6, 24), (3, 30)))],
}

# ---------------------------------------------------------------- clips: state, pose, rate, loop, events
# Events: the body's "ParryWarning" (the "!" and the attack window), "StartAttacking" (the blow lands
# in its blade's area, and sends projectiles back), "StopAttacking" (the gates reopen), and the
# boss's PlaySound / PlayWalkSound / PlaySpinSound / PlayVoice.

STATES = [
    ("Idle", "RinsoldeIdle", "idle", 6, True, []),
    ("Walk", "RinsoldeWalk", "walk", 10, True, [(0, "PlayWalkSound"), (3, "PlayWalkSound")]),
    ("Attack1", "RinsoldeWindup", "windup", 10, False, []),
    ("Attack1-1", "RinsoldeThrust", "thrust", 10, False, [(1, "PlaySound", 9), (2, "StartAttacking"), (3, "StopAttacking")]),
    ("Attack1-1-1", "RinsoldeStab", "stab", 12, False,
     [(1, "ParryWarning", 0.3), (3, "PlaySound", 3), (3, "StartAttacking"), (5, "StopAttacking")]),
    ("Attack1-2", "RinsoldeCut", "cut", 10, False,
     [(0, "ParryWarning", 0.3), (2, "PlaySound", 4), (2, "StartAttacking"), (4, "StopAttacking")]),
    ("Attack1-3", "RinsoldeRise", "rise", 10, False,
     [(0, "ParryWarning", 0.3), (2, "PlaySound", 5), (2, "StartAttacking"), (4, "StopAttacking")]),
    ("Attack1-4", "RinsoldeSweep", "sweep", 10, False,
     [(0, "ParryWarning", 0.3), (2, "PlaySound", 6), (2, "StartAttacking"), (4, "StopAttacking")]),
    ("Attack2", "RinsoldeSpin", "spin", 12, True, [(0, "PlaySpinSound"), (1, "StartAttacking"), (4, "PlaySpinSound")]),
    ("Attack3", "RinsoldeCounter", "counter", 10, False,
     [(0, "PlaySound", 10), (2, "PlaySound", 7), (2, "StartAttacking"), (5, "StopAttacking")]),
    ("AttackCharge", "RinsoldeCharge", "charge", 8, False, [(0, "PlaySound", 8), (3, "PlayVoice", 3)]),
    ("GetHurt", "RinsoldeHurt", "hurt", 8, False, []),
    ("Taunt", "RinsoldeTaunt", "taunt", 6, False, [(2, "PlayVoice", 4)]),
    ("Dash", "RinsoldeDash", "dash", 12, False, [(0, "PlaySound", 9)]),
]


def build_sheet():
    poses = [(name, i, p) for name, frames in POSES.items() for i, p in enumerate(frames)]
    rows = (len(poses) + COLUMNS - 1) // COLUMNS
    spark_y = rows * art.CELL_H
    s = Sheet(COLUMNS * art.CELL_W, spark_y + art.SPARK_CELL)
    for k, (name, i, p) in enumerate(poses):
        ox, oy = (k % COLUMNS) * art.CELL_W, (k // COLUMNS) * art.CELL_H
        art.draw_figure(s, ox, oy, p)
        s.slice("rinsolde_%s_%d" % (name, i), ox, oy, art.CELL_W, art.CELL_H, art.PIVOT)
    for f in range(4):
        art.draw_clash(s, f * art.SPARK_CELL, spark_y, f)
        s.slice("clash_%d" % f, f * art.SPARK_CELL, spark_y, art.SPARK_CELL, art.SPARK_CELL, (0.5, 0.5))
    return s


def event(frame, function, arg=None):
    e = {"frame": frame, "function": function}
    if isinstance(arg, bool) or arg is None:
        return e
    e["int" if isinstance(arg, int) else "float"] = arg
    return e


def clips():
    out = {}
    for _, clip_name, pose_name, rate, loop, events in STATES:
        c = {"frames": ["%s/rinsolde_%s_%d" % (SHEET, pose_name, i) for i in range(len(POSES[pose_name]))],
             "frameRate": rate, "loop": loop}
        if events:
            c["events"] = [event(*e) for e in events]
        out[clip_name] = c
    # the clash spark, which removes itself
    out["RinsoldeClash"] = {"frames": ["%s/clash_%d" % (SHEET, f) for f in range(4)] + ["%s/clash_3" % SHEET],
                            "frameRate": 16, "loop": False, "events": [{"time": 0.25, "function": "destroy"}]}
    return out


def controllers():
    # The boss plays its states by name; "gethit" is the trigger every body sets when staggered (no
    # transition reads it here: the boss's own machine decides when it reels).
    boss = {"parameters": [{"name": "gethit", "type": "trigger"}],
            "layers": [{"name": "Base Layer", "defaultState": "Idle",
                        "states": [{"name": state, "clip": clip_name} for state, clip_name, *_ in STATES]}]}
    clash = {"parameters": [], "layers": [{"name": "Base Layer", "defaultState": "Play",
                                            "states": [{"name": "Play", "clip": "RinsoldeClash"}]}]}
    return {"Rinsolde": boss, "RinsoldeClash": clash}


# ---------------------------------------------------------------- templates

AUDIO_CLIPS = ["rinsolde_step_0", "rinsolde_step_1", "rinsolde_step_2", "rinsolde_whoosh_0", "rinsolde_whoosh_1",
               "rinsolde_whoosh_2", "rinsolde_whoosh_3", "rinsolde_whoosh_4", "rinsolde_charge", "rinsolde_dash",
               "rinsolde_clash"]
VOICE_CLIPS = ["rinsolde_voice_%d" % i for i in range(7)]


def boss_template():
    return {
        "name": "Rinsolde", "tag": "enemy", "layer": "Enemy",
        "components": [
            {"type": "SpriteRenderer", "sprite": "%s/rinsolde_idle_0" % SHEET, "sortingLayerName": "Entity",
             "sortingOrder": 1},
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [1.6, 4.8], "offset": [0, 2.4]},
            {"type": "Animator", "controller": "Rinsolde"},
            {"type": "Enemy", "team": "Enemy", "enemyType": "Boss", "MaxHealth": 45, "health": 45, "ATK": 4,
             "strength": 9, "speed": 6, "height": 6.2, "restriction": 6, "toughnessmax": 24, "direction": -1,
             "hb1": "TrainingHealthBar", "attackarea": ["Blade"], "gethiteffect": ["HitSpark", None]},
            {"type": "Rinsolde", "audioClips": AUDIO_CLIPS, "voiceClips": VOICE_CLIPS},
            {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        ],
        "children": [
            # the first child: where the warning "!" and the clash spark show, over its head
            {"name": "Warn", "position": [0, 6.6]},
            {"name": "Blade", "position": [2.6, 2.4], "components": [
                {"type": "CircleCollider2D", "radius": 2.2, "isTrigger": True},
                {"type": "CircleCollider2D", "radius": 3.2, "isTrigger": True},
                {"type": "attackarea"}]},
        ],
    }


def clash_template():
    return {"name": "RinsoldeClash", "components": [
        {"type": "SpriteRenderer", "sprite": "%s/clash_0" % SHEET, "sortingLayerName": "Effect", "sortingOrder": 9},
        {"type": "Animator", "controller": "RinsoldeClash"},
        {"type": "AudioSource", "clip": "rinsolde_clash", "playOnAwake": True, "volume": 0.6},
        {"type": "删除"}]}


# ---------------------------------------------------------------- sounds


def resonate(samples, freq, q):
    """A two-pole resonator: the formant a voice is heard through."""
    r = math.exp(-math.pi * freq / q / snd.RATE)
    a1, a2 = 2 * r * math.cos(2 * math.pi * freq / snd.RATE), -r * r
    y1 = y2 = 0.0
    out = []
    for x in samples:
        y = x * (1 - r) + a1 * y1 + a2 * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def voice(pitches, length, formants, seed, breath=0.15):
    """A short voiced syllable: a buzz sliding through `pitches`, shaped by two formants."""
    n = snd.Noise(seed)
    count = int(snd.RATE * length)
    buzz, phase = [], 0.0
    for i in range(count):
        t = i / snd.RATE
        k = t / length * (len(pitches) - 1)
        j = min(int(k), len(pitches) - 2)
        f = pitches[j] + (pitches[j + 1] - pitches[j]) * (k - j)
        phase += f / snd.RATE
        saw = 2 * (phase - math.floor(phase)) - 1
        buzz.append((saw + breath * n.next()) * snd.envelope(t, 0.02, length))
    a = resonate(buzz, formants[0], 6)
    b = resonate(buzz, formants[1], 8)
    return [0.7 * x + 0.5 * y for x, y in zip(a, b)]


def footstep(seed):
    return snd.lowpass(snd.impact(0.09, 90 + seed * 12, 20 + seed, crack=0.35), 0.4)


def duel_theme():
    """Eight bars in D minor at 150 beats per minute: a driving square lead, a triangle bass, hats."""
    beat = 0.4
    bars = 8
    total = int(snd.RATE * beat * 4 * bars)
    out = [0.0] * total
    lead = ["D5", "F5", "A5", "F5", "E5", "G5", "A#5", "A5", "D5", "F5", "A5", "D6", "C6", "A5", "G5", "E5"]
    bass = ["D2", "D2", "A#1", "A#1", "F2", "F2", "C2", "A1"]

    def add(start, freq, length, level, square):
        snd.add_note(out, start, freq, length, level, snd.square if square else snd.triangle)

    for bar in range(bars):
        for b in range(4):
            t0 = (bar * 4 + b) * beat
            note = lead[(bar % 4) * 4 + b]
            add(t0, snd.pitch(note), beat * 0.45, 0.14, True)
            add(t0 + beat * 0.5, snd.pitch(note) * (1.5 if b % 2 else 1), beat * 0.4, 0.09, True)
        for half in range(2):
            add(bar * 4 * beat + half * 2 * beat, snd.pitch(bass[bar % len(bass)]), beat * 1.9, 0.3, False)
    n = snd.Noise(11)
    for eighth in range(bars * 8):
        snd.add_tick(out, n, eighth * beat / 2, 0.1 if eighth % 2 else 0.05, 0.03)
    return out


SOUNDS = {
    "rinsolde_step_0": lambda: footstep(0),
    "rinsolde_step_1": lambda: footstep(1),
    "rinsolde_step_2": lambda: footstep(2),
    "rinsolde_whoosh_0": lambda: snd.swing(0.16, 900, 6200, 31),
    "rinsolde_whoosh_1": lambda: snd.swing(0.2, 700, 5600, 32),
    "rinsolde_whoosh_2": lambda: snd.swing(0.22, 500, 4800, 33),
    "rinsolde_whoosh_3": lambda: snd.swing(0.24, 650, 5200, 34),
    "rinsolde_whoosh_4": lambda: snd.swing(0.28, 400, 4200, 35),
    "rinsolde_charge": lambda: snd.concat(snd.chirp(120, 520, 0.6), snd.tone([523, 784], 0.15, "sine")),
    "rinsolde_dash": lambda: snd.swing(0.3, 250, 3000, 36),
    "rinsolde_clash": lambda: snd.concat(snd.tone([2093, 3136, 4186], 0.05, "square"),
                                         snd.tone([1568, 2637], 0.3, "sine", vibrato=0.003)),
    # answers to a taunt: "Ha!", "Too slow!", "Hm!", "There!" as syllables
    "rinsolde_voice_0": lambda: voice([150, 190, 120], 0.28, (700, 1200), 41),
    "rinsolde_voice_1": lambda: snd.concat(voice([170, 180], 0.14, (450, 1800), 42), voice([190, 140], 0.22, (600, 1000), 43)),
    "rinsolde_voice_2": lambda: voice([130, 125], 0.2, (350, 900), 44, breath=0.3),
    "rinsolde_voice_3": lambda: snd.concat(voice([160, 200], 0.12, (500, 1700), 45), voice([210, 150], 0.25, (750, 1150), 46)),
    "rinsolde_voice_4": lambda: snd.concat(*[voice([140 - k * 6, 132 - k * 6], 0.09, (550, 1600), 47 + k, 0.4) for k in range(3)]),
    "rinsolde_voice_5": lambda: voice([140, 230, 180], 0.45, (750, 1250), 50),
    "rinsolde_voice_6": lambda: voice([210, 120], 0.3, (600, 1000), 51, breath=0.45),
    "rinsolde_theme": duel_theme,
}

# ---------------------------------------------------------------- the arena

ARENA = "RinsoldeArena"
BOSS_TITLE = "琳索德"
FLOOR = (-44, 30)  # x from the west wall to the east wall: room for the camera to follow from the start
SHARED = ("GameManager", "CombatServices", "NumberPool", "TouchControls", "HUD", "ScenesManager", "BossHealthUI",
          "InventoryCanvas", "ElementPool", "CameraRig")


def ground(name, x, width, y=-1):
    return {"name": name, "layer": "Ground", "position": [x, y], "scale": [width, 1, 1],
            "components": [{"type": "SpriteRenderer", "sprite": "training/ground_strip", "sortingLayerName": "Background"},
                           {"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [1, 1]}]}


def wall(name, x, y):
    return {"name": name, "layer": "Ground", "position": [x, y],
            "components": [{"type": "SpriteRenderer", "sprite": "training/wall", "sortingLayerName": "Background"},
                           {"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [1, 6]}]}


def walls(side, x, outward):
    """A wall two blocks high and two thick at the end of the floor: the boss's dash thrust shoves a
    hero hard, and nobody may be pushed over or through it."""
    return [wall("%sWall%d" % (side, i), x + outward * (i % 2), 2.5 + 6 * (i // 2)) for i in range(4)]


def arena_scene():
    with open(os.path.join(ROOT, "scenes", "实战演练.json"), encoding="utf-8") as f:
        training = {o.get("name"): o for o in json.load(f)["objects"]}
    shared = {name: copy.deepcopy(training[name]) for name in SHARED}
    gm = shared["GameManager"]
    gm["position"] = [-20, -0.5]
    # The roster the arena fields when it is played without a picked team (--scene).
    fx = shared["CombatServices"]["components"][1]["Fxlist"]
    # Effect 8 is the clash of blades: the boss's counter and send-backs, and a hero's parry.
    fx[8] = {"name": "格挡火花", "gameObject": "RinsoldeClash"}
    fx.append({"name": "发射", "gameObject": "FXMuzzle"})
    bar = shared["BossHealthUI"]["children"][0]
    for child in bar["children"]:
        if child["name"] == "Name":
            for c in child["components"]:
                if c["type"] == "Text":
                    c["text"] = BOSS_TITLE
                    c["color"] = "#ffd0e8"
    bar_fill = [c for c in bar["children"] if c["name"] == "Fill"][0]
    for c in bar_fill["components"]:
        if c["type"] == "Image":
            c["color"] = "#d86aa8"
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [-20, 4, -10], "components": [
        {"type": "Camera", "orthographicSize": 10, "backgroundColor": "#1e1526"}, {"type": "CameraBrain"},
        {"type": "Cameramain", "cameraRig": "CameraRig"}]}
    shared["CameraRig"]["position"] = [-20, 4, -10]
    objects = [
        camera,
        shared["CameraRig"],
        {"name": "ArenaBounds", "tag": "MainScene", "layer": "Ignore Raycast", "position": [(FLOOR[0] + FLOOR[1]) / 2, 5],
         "components": [{"type": "BoxCollider2D", "size": [FLOOR[1] - FLOOR[0] + 2, 24], "isTrigger": True}]},
        gm,
        shared["CombatServices"],
        shared["NumberPool"],
        {"name": "Title", "position": [-31, 5], "components": [
            {"type": "TextRenderer", "text": "琳索德的决斗场", "fontSize": 32, "color": "#ffd0e8", "sortingLayerName": "UI"}]},
        # the floor runs on under the walls and past them
        ground("Ground", (FLOOR[0] + FLOOR[1]) / 2, FLOOR[1] - FLOOR[0] + 16),
        *walls("West", FLOOR[0] - 0.5, -1),
        *walls("East", FLOOR[1] + 0.5, 1),
        {"template": "Rinsolde", "name": "Rinsolde", "position": [12, -0.5], "scale": [-1, 1, 1]},
        shared["TouchControls"],
        shared["HUD"],
        shared["ScenesManager"],
        shared["BossHealthUI"],
        shared["InventoryCanvas"],
        shared["ElementPool"],
        {"name": "AudioManager", "components": [
            {"type": "AudioSource", "clip": "rinsolde_theme", "loop": True, "playOnAwake": True, "volume": 0.3},
            {"type": "AudioManager", "sounds": [{"name": "决斗场", "clip": "rinsolde_theme", "volume": 0.3, "pitch": 1,
                                                 "type": "ability"}]}]},
        # The bubble the door's sign speaks through.
        {"template": "SpeechBubble", "name": "SpeechBubble"},
        {"name": "TownGate", "layer": "Trigger", "position": [-38, -0.5], "components": [
            {"type": "SpriteRenderer", "sprite": "world/door_town", "sortingLayerName": "Default", "sortingOrder": 0},
            {"type": "Sign", "dialogueLine": "布雷夫霍姆  [F]", "Fontsize": 16},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [2, 3], "offset": [0, 1.5]},
            {"type": "Interaction", "scene": "Brevholm", "playerStorage": "PlayerSpawn", "playerPosition": [81, 0.05]}]},
    ]
    return {"settings": {}, "objects": objects}


# ---------------------------------------------------------------- writing


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, ensure_ascii=False, indent=1) + "\n")


def main():
    write_sheet(os.path.join(ROOT, "sprites"), SHEET, build_sheet())
    for name, c in clips().items():
        write_json(os.path.join(ROOT, "clips", name + ".json"), c)
    for name, c in controllers().items():
        write_json(os.path.join(ROOT, "animators", name + ".json"), c)
    write_json(os.path.join(ROOT, "templates", "Rinsolde.json"), boss_template())
    write_json(os.path.join(ROOT, "templates", "RinsoldeClash.json"), clash_template())
    for name, make in SOUNDS.items():
        snd.write(os.path.join(ROOT, "sounds"), name, make())
    write_json(os.path.join(ROOT, "scenes", ARENA + ".json"), arena_scene())


if __name__ == "__main__":
    main()

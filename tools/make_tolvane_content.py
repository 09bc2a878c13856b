#!/usr/bin/env python3
"""Makes Tolvane, the transforming greatsword hero, and everything it needs: its two costume sheets
(the normal form and Dusthane, the transformed one, with the same slice names so the costume set
swaps one for the other under the same clips), the meteors and the huge meteor, the 12-pip Ember
widget, portrait and icons, the clips with their animation events, the animator, sounds, effects,
the hero and meteor templates, the costume sets, its data (the shop's six levels) and its HUD
portrait.

    python3 tools/make_tolvane_content.py
    # writes content/sprites/tolvane.png/.json, tolvane_t.png/.json, tolvanefx.png/.json,
    # content/costumes/TolvaneNormal.json, TolvaneTransformation.json, content/clips/Tolvane*.json,
    # Dusthane*.json, content/animators/Tolvane*.json, content/templates/Tolvane*.json,
    # content/sounds/tolvane_*.wav, content/data/Tolvane.json and Portrait13 in
    # content/templates/HUD.json

Tolvane is drawn with the figure painter of the mode-driven heroes (modebody_art.py) carrying a
greatsword longer than any other hero's: ash-grey spiked hair, a steel-blue plate coat with a
dark-blue cloak and brass trim. Dusthane, the transformed form, is heavier and darker: obsidian
plate with a horned helm, molten-orange trim and a blade that glows like a coal. Every frame is a
64 x 64 cell, 16 px per unit, feet at the cell's pivot. Standard library only; running it again
gives byte-identical files.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit_hero_content as kit  # noqa: E402
import make_modebody_content as mb  # noqa: E402
import make_sounds as snd  # noqa: E402
import modebody_art as art  # noqa: E402
from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

NAME, SHEET, SHEET_T, FX = "Tolvane", "tolvane", "tolvane_t", "tolvanefx"
SHOWN = "托尔瓦恩"  # the name players see
PORTRAIT_SLOT = 13  # 0-3 training heroes, 4-10 mode-driven heroes, 11 Corwen, 12 Selvaran

NORMAL = {
    "sheet": SHEET, "element": "无", "weapon": "greatsword", "hair": "spiky", "cape": "cloak", "coat": "armor",
    "bulk": 1,
    "palette": mb.palette(skin="e8c4a4", hair="b8b4c0", hair_dark="6a6676", coat="3a5478", coat_light="5e7ea8",
                          coat_dark="1e2c44", accent="d8a848", boots="1c1c24", cape="243052", armor="7a8698",
                          armor_light="b8c4d4", blade="dce4f0", blade_edge="8896b0", grip="4a3020",
                          effect="ffb860"),
}
DUSTHANE = {
    "sheet": SHEET_T, "element": "火", "weapon": "greatsword", "hair": "helm", "cape": "tails", "coat": "armor",
    "bulk": 2,
    "palette": mb.palette(skin="c89878", hair="2a1010", hair_dark="ff7a20", coat="2a2228", coat_light="4a3a40",
                          coat_dark="140e12", accent="ff7a20", boots="100a0c", cape="7a1a10", armor="3a3036",
                          armor_light="ff9a40", blade="ffd090", blade_edge="ff5a10", grip="2a1a10",
                          effect="ff6a20"),
}
mb.HEROES[NAME] = NORMAL  # the portrait painter looks the style up by name

swing, stand = mb.swing, mb.stand


def spin(f, n, **kw):
    """The greatsword swept all the way round the hero, a crescent on every frame."""
    aim = 90 - f * 360 // n
    rad = math.radians(aim)
    pose = {"fx": 3, "bx": -3, "lean": [0, 1, 2, 1, 0, -1][f % 6], "h": (int(5 * math.cos(rad)) + 2, int(-5 * math.sin(rad)) + 5),
            "b": (-2, 7), "aim": aim, "fx_arc": (aim + 60, aim - 60, 18)}
    pose.update(kw)
    return pose


def charge(f, **kw):
    """The blade raised over the head, the hero gathering itself."""
    pose = dict(stand(0), h=(2, -9), b=(0, -7), aim=92, fx_glow=4 + 2 * f, bob=[0, 1, 1, 0][f % 4])
    pose.update(kw)
    return pose


def stance(f):
    """Dusthane's parry stance: the blade planted point down in front, both hands on the hilt."""
    return {"fx": 4, "bx": -4, "lean": 1, "bob": 2, "h": (6, 6), "b": (4, 6), "aim": -85,
            "fx_spark": (art.FOOT_X + 10, art.SHOULDER_Y) if f == 1 else None}


def guard(f):
    """Tolvane's parry: the flat of the greatsword held across the body."""
    return {"fx": 3, "bx": -3, "lean": -1, "h": (5, -1), "b": (2, 3), "aim": 100,
            "fx_spark": (art.FOOT_X + 10, art.SHOULDER_Y - 8) if f == 1 else None}


def states():
    fr = mb.frames_of
    return {
        "idle": [stand(f, aim=75, h=(4, 8)) for f in range(4)],
        "walk": fr(mb.walk, 6),
        "jump": fr(mb.jump, 2),
        "land": fr(mb.fall, 2),
        "dash": fr(mb.dash, 3),
        "parry": fr(guard, 3),
        "stance": fr(stance, 3),
        # the normal chain: a cut, a rising cut, the stab, the smash, two spins
        "a2": fr(swing, 5, "slash"),
        "a3": fr(swing, 5, "rise"),
        "stab": fr(swing, 4, "thrust"),
        "smash": [dict(p, fx_ground=6 + 3 * i if i > 2 else 0) for i, p in enumerate(fr(swing, 5, "smash"))],
        "spin": [spin(f, 6) for f in range(6)],
        "spin2": [spin(f, 6, lean=2, fx_streak=True) for f in range(6)],
        "airspin": [spin(f, 6, fl=5, bl=4) for f in range(6)],
        # the skill: the blade drawn back, then one wide cut under the zoomed camera
        "skill": ([charge(f, fx_charge=3 + f) for f in range(3)] +
                  [dict(p, fx_streak=i == 2) for i, p in enumerate(fr(swing, 5, "slash"))]),
        # the transformation: gathering, the blaze, then Dusthane lands
        "transform": [charge(f % 4, fx_glow=3 + 2 * f, fx_charge=f) for f in range(8)],
        "entrance": [dict(p, fx_ground=4 + 4 * i, fx_glow=10 - i if i < 3 else 0)
                     for i, p in enumerate(fr(swing, 5, "smash") + [stand(0, aim=75, h=(4, 8))])],
        "endt": [charge(f % 4, fx_glow=12 - 2 * f) for f in range(6)],
        "endt2": [stand(f, aim=75, h=(4, 8), fx_glow=4 if f < 2 else 0) for f in range(4)],
        # Dusthane's chain: two cuts and the finisher that calls the huge meteor
        "da2": [dict(p, fx_flame=True) for p in fr(swing, 5, "slash")],
        "da3": [dict(p, fx_flame=True) for p in fr(swing, 5, "rise")],
        "dfinish": ([charge(f, fx_flame=True) for f in range(2)] +
                    [dict(p, fx_flame=True, fx_ground=10 if i > 2 else 0) for i, p in enumerate(fr(swing, 5, "smash"))]),
        "dair": [dict(p, fx_flame=True) for p in fr(swing, 4, "plunge")],
        "dslam": [dict(p, fx_ground=8 + 4 * i, fx_flame=i < 3) for i, p in enumerate(fr(swing, 5, "smash"))],
        # the meteor skill: the blade raised, held burning, then swept down for the rain
        "ability": [charge(f, fx_flame=True) for f in range(4)],
        "ability2": [charge(f, fx_flame=True, fx_charge=4 + f % 2, fx_rain=True) for f in range(4)],
        "ability3": [dict(p, fx_flame=True, fx_rain=True) for p in fr(swing, 5, "smash")],
        # the counter out of the stance: a burning drive forward
        "counter": ([dict(p, fx_flame=True) for p in fr(swing, 4, "thrust")] +
                    [dict(p, fx_flame=True, fx_streak=True) for p in fr(swing, 4, "thrust")]),
    }


def build_sheet(style, st):
    return kit.figure_sheet(st, lambda s, x, y, pose, f: art.draw_figure(s, x, y, style, pose, f), cols=10)


# ------------------------------------------------------------------ meteors, pips, portrait, icons

ROCK = [rgba("2a1a18"), rgba("4a2e26"), rgba("6a4232")]
FIRE = [rgba("fff4c0"), rgba("ffc048"), rgba("ff7020"), rgba("c02810", 200)]


def draw_meteor(c, f, r, trail):
    """A burning rock falling straight down, its tail of fire above it; `r` the rock's radius."""
    cx, cy = c.w // 2, c.h - r - 2
    for i in range(trail):
        t = i / max(trail - 1, 1)
        wob = ((i + f) % 3 - 1) * (1 + r // 6)
        rr = max(1, r * (1 - t * 0.8))
        c.disc(cx + wob, cy - r // 2 - i * 2, rr, FIRE[min(3, int(t * 4))])
    c.disc(cx, cy, r + 1, FIRE[2])
    c.disc(cx, cy, r, ROCK[1])
    c.disc(cx - r // 3, cy - r // 3, max(1, r // 2), ROCK[2])
    for k in range(3 + r // 3):
        a = math.radians(k * 137 + f * 40)
        c.put(int(cx + math.cos(a) * r * 0.6), int(cy + math.sin(a) * r * 0.6), FIRE[1])
    c.disc(cx, cy + r // 2, max(1, r // 3), FIRE[0])


def draw_burst(c, f, r):
    """The meteor breaking on the ground: a flash of fire and flying embers."""
    cx, cy = c.w // 2, c.h - 4
    c.disc(cx, cy, r * (0.5 + 0.3 * f), FIRE[3 if f else 2])
    c.disc(cx, cy, r * (0.3 + 0.1 * f), FIRE[1 if f < 2 else 2])
    for k in range(8):
        a = math.radians(180 + k * 180 / 7)
        d = r * (0.6 + 0.4 * f)
        c.put(int(cx + math.cos(a) * d), int(cy + math.sin(a) * d), FIRE[0 if k % 2 else 1])


class Box:
    """A canvas of its own size inside the sheet."""

    def __init__(self, sheet, ox, oy, w, h):
        self.s, self.ox, self.oy, self.w, self.h = sheet, ox, oy, w, h

    def put(self, x, y, col):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.s.put(self.ox + int(x), self.oy + int(y), col)

    def disc(self, cx, cy, r, col):
        for yy in range(int(cy - r - 1), int(cy + r + 2)):
            for xx in range(int(cx - r - 1), int(cx + r + 2)):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r:
                    self.put(xx, yy, col)

    def ring(self, cx, cy, r, width, col):
        for yy in range(int(cy - r - 1), int(cy + r + 2)):
            for xx in range(int(cx - r - 1), int(cx + r + 2)):
                if r - width <= math.hypot(xx + 0.5 - cx, yy + 0.5 - cy) <= r:
                    self.put(xx, yy, col)

    def rect(self, x, y, w, h, col):
        for yy in range(int(y), int(y + h)):
            for xx in range(int(x), int(x + w)):
                self.put(xx, yy, col)


def draw_pip(b, full):
    """A diamond of ember: lit when full, a dark socket when empty."""
    cx, cy = 8, 8
    for y in range(16):
        for x in range(16):
            d = abs(x + 0.5 - cx) + abs(y + 0.5 - cy)
            if d <= 7:
                if full:
                    col = FIRE[0] if d < 2.5 else FIRE[1] if d < 4.5 else FIRE[2] if d < 6 else rgba("5a1a08")
                else:
                    col = rgba("3a3440") if d < 6 else rgba("16121a")
                b.put(x, y, col)


def build_fx():
    s = Sheet(256, 192)
    for f in range(3):  # the meteor, 16 x 32, and its burst, 24 x 16
        draw_meteor(Box(s, 16 * f, 0, 16, 32), f, 4, 10)
        s.slice("meteor_%d" % f, 16 * f, 0, 16, 32, (0.5, 6 / 32))
        draw_burst(Box(s, 48 + 24 * f, 0, 24, 16), f, 8)
        s.slice("meteor_burst_%d" % f, 48 + 24 * f, 0, 24, 16, (0.5, 0.25))
    for f in range(3):  # the huge meteor, 64 x 96, and its burst, 64 x 32
        draw_meteor(Box(s, 64 * f, 32, 64, 96), f, 18, 26)
        s.slice("huge_%d" % f, 64 * f, 32, 64, 96, (0.5, 20 / 96))
        draw_burst(Box(s, 64 * f, 128, 64, 32), f, 28)
        s.slice("huge_burst_%d" % f, 64 * f, 128, 64, 32, (0.5, 0.125))
    for full in (0, 1):
        draw_pip(Box(s, 192 + 16 * full, 0, 16, 16), full)
        s.slice("pip_%s" % ("full" if full else "empty"), 192 + 16 * full, 0, 16, 16, (0.5, 0.5))
    frame = Box(s, 192, 16, 64, 16)  # the widget's frame: a dark bar with a brass rim
    frame.rect(0, 0, 64, 16, rgba("d8a848"))
    frame.rect(1, 1, 62, 14, rgba("140e12", 220))
    s.slice("frame", 192, 16, 64, 16, (0.5, 0.5))
    spark = Box(s, 192, 32, 8, 8)  # the particle of the effects
    spark.disc(4, 4, 3, FIRE[1])
    spark.disc(4, 4, 1.5, FIRE[0])
    s.slice("ember", 192, 32, 8, 8, (0.5, 0.5))
    bust = Sheet(art.CELL, art.CELL)  # the portrait's pose: the blade lowered, clear of the face
    art.draw_figure(bust, 0, 0, NORMAL, stand(0, aim=-70, h=(3, 10)), 0)
    mb.portrait(s, 192, 64, NAME, bust)
    s.slice("portrait", 192, 64, 48, 48, (0.5, 0.5))
    for which in (0, 1):  # the skill and ultimate icons: a wide cut, a falling meteor
        b = Box(s, 192 + 24 * which, 160, 24, 24)
        p = NORMAL["palette"]
        b.disc(12, 12, 11, art.mix(p["coat_dark"], rgba("101018"), 0.3))
        b.ring(12, 12, 11, 2, p["effect"])
        if which == 0:
            for k in range(12):
                a = math.radians(200 + k * 12)
                b.put(int(12 + 7 * math.cos(a)), int(12 - 7 * math.sin(a)), p["blade"])
                b.put(int(12 + 6 * math.cos(a)), int(12 - 6 * math.sin(a)), p["effect"])
        else:
            for i in range(6):
                b.disc(15 - i, 7 + i, max(1, 3 - i // 2), FIRE[min(3, i // 2)])
            b.disc(9, 14, 3, ROCK[1])
        s.slice("icon_%d" % which, 192 + 24 * which, 160, 24, 24, (0.5, 0.5))
    return s


# ------------------------------------------------------------------ clips and the animator

ev, blow = kit.ev, kit.blow


SOUND_PARRY, SOUND_SWING, SOUND_TRANSFORM, SOUND_METEOR, SOUND_SLAM = range(5)
FX_BLAZE, FX_DUST, FX_GUARD = 0, 1, 7


# (animator state, sheet state, frame rate, loop, events); the clip is named after the state
# where the state name is a plain identifier, else after the sheet state.
def clip_table(n):
    return [
        ("Tolvane", "idle", 6, True, []),
        ("Walk", "walk", 10, True, []),
        ("TolvaneJump", "jump", 8, False, []),
        ("TolvaneLand", "land", 8, True, []),
        ("TolvaneDash", "dash", 16, False, []),
        ("TolvaneParry", "parry", 8, False, []),
        ("TolvaneAttack2", "a2", 14, False, [ev(0, "PlaySound", SOUND_SWING)] + blow(n["a2"])),
        ("TolvaneAttack3", "a3", 14, False, [ev(0, "PlaySound", SOUND_SWING)] + blow(n["a3"])),
        # the stab is where a parry's counter lands
        ("TolvaneStab", "stab", 12, False, [ev(1, "StartStabCounterAttack"), ev(n["stab"] - 1, "StopAttacking")]),
        ("TolvaneSmash", "smash", 12, False, [ev(3, "PlaySound", SOUND_SLAM)] + blow(n["smash"], 3)),
        ("TolvaneSpinAttack", "spin", 16, False, [ev(1, "StartAttacking"), ev(4, "StartAttacking"), ev(5, "StopAttacking")]),
        ("TolvaneSpinAttack2", "spin2", 16, False,
         [ev(1, "StartAttacking"), ev(3, "StartAttacking"), ev(5, "StartAttacking")]),
        ("TolvaneAirSpinAttack", "airspin", 16, False, [ev(1, "StartAttacking"), ev(4, "StartAttacking")]),
        ("TolvaneAttack", "skill", 12, False,
         [ev(3, "PlaySound", SOUND_SWING), ev(5, "StartAttacking"), ev(6, "StartAttacking"), ev(n["skill"] - 1, "StopAttacking")]),
        ("Tolvane变身", "transform", 8, False, [ev(0, "PlaySelfEffect", FX_BLAZE), ev(2, "PlaySound", SOUND_TRANSFORM)]),
        ("Dusthane入场", "entrance", 12, False,
         [ev(3, "PlaySound", SOUND_SLAM), ev(3, "PlaySelfEffect", FX_DUST), ev(3, "StartAttacking")]),
        ("Tolvane结束变身", "endt", 8, False, [ev(0, "PlaySelfEffect", FX_BLAZE)]),
        ("Tolvane结束变身2", "endt2", 8, False, []),
        ("DusthaneIDLE", "idle", 6, True, []),
        ("DusthaneWalk", "walk", 9, True, []),
        ("DusthaneJump", "jump", 8, False, []),
        ("DusthaneParry", "stance", 8, True, []),
        ("DusthaneAttack2", "da2", 14, False, [ev(0, "PlaySound", SOUND_SWING)] + blow(n["da2"])),
        ("DusthaneAttack3", "da3", 14, False, [ev(0, "PlaySound", SOUND_SWING)] + blow(n["da3"])),
        # the finisher calls the huge meteor down as the blade lands
        ("DusthaneAttack", "dfinish", 10, False,
         [ev(4, "StartAttacking"), ev(4, "SummonHugelMeteorite"), ev(4, "PlaySound", SOUND_SLAM),
          ev(n["dfinish"] - 1, "StopAttacking")]),
        ("DusthaneAirAttack", "dair", 12, False, [ev(1, "StartAttacking")]),
        ("DusthaneAirAttack2", "dslam", 12, False,
         [ev(0, "StartAttacking"), ev(0, "PlaySelfEffect", FX_DUST), ev(0, "PlaySound", SOUND_SLAM),
          ev(n["dslam"] - 1, "StopAttacking")]),
        ("DusthaneAbility", "ability", 10, False, [ev(0, "PlaySound", SOUND_METEOR)]),
        ("DusthaneAbility2", "ability2", 8, True, []),
        ("DusthaneAbility3", "ability3", 12, False, [ev(2, "PlaySound", SOUND_METEOR), ev(2, "StartAttacking")]),
        ("DusthaneParryAttack", "counter", 12, False,
         [ev(1, "PlaySound", SOUND_SWING), ev(2, "StartAttacking"), ev(4, "StartAttacking"), ev(6, "StartAttacking"),
          ev(n["counter"] - 1, "StopAttacking")]),
    ]


CLIP_NAMES = {"Tolvane": "TolvaneIdle", "Walk": "TolvaneWalk", "Tolvane变身": "TolvaneTransform",
              "Dusthane入场": "DusthaneEntrance", "Tolvane结束变身": "TolvaneEndTransform",
              "Tolvane结束变身2": "TolvaneEndTransform2"}


def clip_name(state):
    return CLIP_NAMES.get(state, state)


def burst_controller(fly, burst):
    # "Destroy" is what a meteor's flight sets when it lands or hits; the burst's last frame ends it.
    return {"parameters": [{"name": "Destroy", "type": "trigger"}],
            "layers": [{"name": "Base Layer", "defaultState": "Fly",
                        "states": [{"name": "Fly", "clip": fly}, {"name": "Burst", "clip": burst}],
                        "anyStateTransitions": [{"to": "Burst", "conditions": [{"parameter": "Destroy", "mode": "if"}],
                                                 "duration": 0}]}]}


def fx_clips():
    return {
        "TolvaneMeteorFly": {"frames": ["%s/meteor_%d" % (FX, f) for f in range(3)], "frameRate": 12, "loop": True},
        "TolvaneMeteorBurst": {"frames": ["%s/meteor_burst_%d" % (FX, f) for f in range(3)], "frameRate": 12,
                               "loop": False, "events": [{"frame": 2, "function": "Destroy"}]},
        "TolvaneHugeMeteorFly": {"frames": ["%s/huge_%d" % (FX, f) for f in range(3)], "frameRate": 10, "loop": True},
        # the huge meteor ends itself after its pulses; its burst only burns on the ground meanwhile
        "TolvaneHugeMeteorBurst": {"frames": ["%s/huge_burst_%d" % (FX, f) for f in (0, 1, 2, 1)], "frameRate": 10,
                                   "loop": True},
        # a pip that lights swells and settles
        "TolvanePipAppear": {"length": 0.25, "loop": False, "curves": [
            {"path": "", "property": "localScale", "keys": [[0, 1.8], [0.12, 0.8], [0.25, 1]]}]},
    }


# ------------------------------------------------------------------ sounds

def roar():
    """A long rising roar of noise and a low tone: the transformation's blaze."""
    n, out, y = snd.Noise(71), [], 0.0
    count = int(snd.RATE * 1.1)
    for i in range(count):
        t = i / snd.RATE
        cut = (150 + 2600 * t / 1.1) / snd.RATE
        y += (n.next() - y) * min(cut * 6.0, 1.0)
        low = math.sin(2 * math.pi * (55 + 30 * t) * t) * 0.5
        out.append((y * 1.1 + low) * snd.envelope(t, 0.15, 1.1))
    return out


SOUNDS = [
    ("tolvane_parry", snd.parry),
    ("tolvane_swing", lambda: snd.swing(0.34, 180, 1900, 73)),
    ("tolvane_transform", roar),
    ("tolvane_meteor", lambda: snd.impact(0.7, 48, 74, 0.9)),
    ("tolvane_slam", lambda: snd.impact(0.45, 62, 75, 0.7)),
]


# ------------------------------------------------------------------ templates and data

def particle_fx(name, **kw):
    ps = {"type": "ParticleSystem", "sortingLayerName": "Effect", "sortingOrder": 7, "sprite": FX + "/ember",
          "looping": False, "rateOverTime": 0, "stopAction": "Destroy"}
    ps.update(kw)
    return {"name": name, "components": [ps]}


def effect_templates():
    return {
        "TolvaneBlazeFx": particle_fx("TolvaneBlazeFx", duration=0.6, bursts=[{"time": 0, "count": 36}],
                                      shapeType="Circle", radius=1.2, startSpeed=[4, 12], startLifetime=[0.4, 0.9],
                                      startSize=[0.25, 0.5], startColor="#ffb048", gravityModifier=-0.5),
        "TolvaneDustFx": particle_fx("TolvaneDustFx", duration=0.4, bursts=[{"time": 0, "count": 24}],
                                     shapeType="Cone", shapeAngle=90, coneAngle=70, radius=2, startSpeed=[4, 9],
                                     startLifetime=[0.3, 0.7], startSize=[0.3, 0.6], startColor="#ff8a40",
                                     gravityModifier=1.5),
        "TolvaneGuardFx": particle_fx("TolvaneGuardFx", duration=0.2, bursts=[{"time": 0, "count": 14}],
                                      shapeType="Circle", radius=0.6, startSpeed=[5, 10], startLifetime=0.3,
                                      startSize=[0.2, 0.35], startColor="#fff0c0"),
    }


EFFECTS = ["TolvaneBlazeFx", "TolvaneDustFx", None, None, None, None, None, "TolvaneGuardFx"]


def hero_template():
    return {"name": NAME, "tag": "Player", "layer": "Player", "components": [
        {"type": "SpriteRenderer", "sprite": SHEET + "/idle_0", "sortingLayerName": "Entity", "sortingOrder": 3},
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2]},
        {"type": "SpriteLibrary", "spriteLibraryAsset": "TolvaneNormal"},
        {"type": "Animator", "controller": NAME},
        {"type": "Controlable", "team": "Player", "speed": 8, "height": 2.9, "baseATK": 22, "strength": 14,
         "cameraeffect": 1, "hb1": "TrainingHealthBar", "gethiteffect": ["HitSpark", None],
         "attackarea": ["GreatswordArea"], "Info": NAME, "building": ["OneWayPlatform"],
         "skillIcon": FX + "/icon_0", "ultIcon": FX + "/icon_1"},
        {"type": NAME, "resourceTemplate": "TolvaneResource", "Normal": "TolvaneNormal",
         "Transformation": "TolvaneTransformation", "Meteorite": "TolvaneMeteorite",
         "HugeMateorite": "TolvaneHugeMeteorite", "portraitIndex": PORTRAIT_SLOT,
         "SoundEffects": [name for name, _ in SOUNDS], "Effects": EFFECTS},
        {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        {"type": "AudioSource"}],
        "children": [
            {"name": "CMP", "position": [0, 1.5]},
            {"name": "GreatswordArea", "position": [1.8, 1.2], "components": [
                {"type": "CircleCollider2D", "radius": 2.2, "isTrigger": True},
                {"type": "CircleCollider2D", "radius": 3.4, "isTrigger": True}, {"type": "attackarea"}]}]}


def meteor_template(name, sprite, controller, radius, impact):
    return {"name": name, "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": "Effect", "sortingOrder": 5},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True, "collisionDetection": "Continuous"},
        {"type": "CircleCollider2D", "radius": radius, "isTrigger": True},
        {"type": "Animator", "controller": controller},
        {"type": "Light2D", "color": "#ff8a30", "intensity": 0.9, "sortingLayerName": "Effect", "sortingOrder": 1,
         "size": radius * 4},
        {"type": "射弹移动轨迹", "groundImpactFxName": "尘土", "particle": "Impact"}],
        "children": [{"name": "Impact", "position": [0, -radius * 0.6], "components": [dict(
            {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 2, "rateOverTime": 0,
             "startLifetime": [0.4, 1.0], "startSpeed": [4, 12], "startSize": [0.25, 0.6], "gravityModifier": 1.5,
             "simulationSpace": "World", "shapeType": "Cone", "shapeAngle": 90, "coneAngle": 70,
             "colorOverLifetimeEnabled": True, "colorOverLifetimeStart": [1, 1, 1, 1],
             "colorOverLifetimeEnd": [1, 1, 1, 0], "sprite": FX + "/ember", "sortingLayerName": "Effect",
             "sortingOrder": 6}, **impact)]}]}


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def resource_template():
    # Child 0 the frame, children 1-12 the pips (what the kit reads by index), each with its animator.
    pips = [{"name": "Pip%d" % i, "active": False, "components": [
        rect((0, 0.5), (0, 0.5), (0.5, 0.5), (14 + 24 * (i - 1), 0), (22, 22)),
        {"type": "Image", "sprite": FX + "/pip_full", "raycastTarget": False},
        {"type": "Animator", "controller": "TolvanePip"}]} for i in range(1, 13)]
    frame = {"name": "Frame", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                                             {"type": "Image", "sprite": FX + "/frame", "raycastTarget": False}]}
    return {"name": "TolvaneResource", "components": [rect((0, 1), (0, 1), (0, 1), (220, -186), (292, 32))],
            "children": [frame] + pips}


def pip_controller():
    return {"parameters": [], "layers": [{"name": "Base Layer", "defaultState": "Tolvane大招ui",
                                          "states": [{"name": "Tolvane大招ui", "clip": "TolvanePipAppear"}]}]}


LEVELS = [(1, 60, "变身后攻击速度提升 20%。"),
          (2, 100, "变身期间每消耗 1 点能量，终结技召来的巨型陨石伤害提升 15%。"),
          (3, 150, "变身期间招架不再消耗招架值。"),
          (4, 220, "切换招架不消耗招架值，随后的反击伤害提升 50%。"),
          (5, 320, "变身反击与陨石命中使敌人易伤 20%，持续 8 秒。"),
          (6, 480, "余烬不再有上限，登场时自带 6 点；变身结束时每次招架追加一击（基础攻击力的 120%）。")]


def main():
    content = kit.content_folder()
    st = states()
    sheet = build_sheet(NORMAL, st)
    write_sheet(os.path.join(content, "sprites"), SHEET, sheet)
    write_sheet(os.path.join(content, "sprites"), SHEET_T, build_sheet(DUSTHANE, st))
    write_sheet(os.path.join(content, "sprites"), FX, build_fx())
    mb.write_json(os.path.join(content, "costumes", "TolvaneNormal.json"), {"sheets": {}})
    mb.write_json(os.path.join(content, "costumes", "TolvaneTransformation.json"), {"sheets": {SHEET: SHEET_T}})
    n = {k: len(v) for k, v in st.items()}
    kit.write_hero_animator(content, NAME, [(state, clip_name(state), kit.clip(kit.frames(SHEET, sheet_state, n[sheet_state]),
                                                                               rate, loop, events))
                                            for state, sheet_state, rate, loop, events in clip_table(n)], "Tolvane")
    kit.write_clips(content, fx_clips())
    mb.write_json(os.path.join(content, "animators", "TolvaneMeteor.json"),
                  burst_controller("TolvaneMeteorFly", "TolvaneMeteorBurst"))
    mb.write_json(os.path.join(content, "animators", "TolvaneHugeMeteor.json"),
                  burst_controller("TolvaneHugeMeteorFly", "TolvaneHugeMeteorBurst"))
    mb.write_json(os.path.join(content, "animators", "TolvanePip.json"), pip_controller())
    templates = os.path.join(content, "templates")
    mb.write_json(os.path.join(templates, NAME + ".json"), hero_template())
    mb.write_json(os.path.join(templates, "TolvaneMeteorite.json"),
                  meteor_template("TolvaneMeteorite", FX + "/meteor_0", "TolvaneMeteor", 0.5,
                                  {"bursts": [{"time": 0, "count": 16}], "radius": 0.8}))
    mb.write_json(os.path.join(templates, "TolvaneHugeMeteorite.json"),
                  meteor_template("TolvaneHugeMeteorite", FX + "/huge_0", "TolvaneHugeMeteor", 2.2,
                                  {"bursts": [{"time": 0, "count": 60}], "radius": 4, "startSize": [0.4, 0.9]}))
    mb.write_json(os.path.join(templates, "TolvaneResource.json"), resource_template())
    for name, data in sorted(effect_templates().items()):
        mb.write_json(os.path.join(templates, name + ".json"), data)
    kit.write_hero_files(content, NAME, SHOWN, SHEET + "/idle_0", 0, LEVELS, SOUNDS, PORTRAIT_SLOT, FX + "/portrait")


if __name__ == "__main__":
    main()

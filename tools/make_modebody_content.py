#!/usr/bin/env python3
"""Makes the heroes on the mode-driven body and everything they need: a pixel-art sheet per hero
with its own frames for every state it plays, the portraits and skill icons, the sprites of their
projectiles and of the one-way ledges, the clips with their animation events, an animator
controller per hero, the hero and projectile templates, and the heroes' portraits on the HUD.

    python3 tools/make_modebody_content.py
    # writes content/sprites/<hero>.png/.json, modebodyui.*, modebodyfx.*,
    # content/clips/<Hero>*.json (and "旅行者技能", the fire claymore's "…技能…" / "…大招"),
    # content/animators/<Hero>.json, content/templates/<Hero>.json and the projectile templates,
    # and the portraits Portrait4 to Portrait10 in content/templates/HUD.json

The seven heroes each have a palette and a silhouette of their own (modebody_art.py draws them):
Aerolin, a hooded wind archer with a longbow; Ilvane, a spiky-haired lightning duellist with two
stilettos and a cape; Traveler, a ponytailed wind swordsman with a long scarf; NewBehaviourScript,
a horned, armoured fire knight with a claymore; Sarokh, a bearded flame brawler with gauntlets;
ZhuJue, a swordsman in a straw hat with a katana; Peloria, an archer in a feathered cap with a
short bow. Every frame is a 64 x 64 cell, 16 px per unit, feet at the cell's pivot. Standard
library only; running it again gives byte-identical files.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hud_template  # noqa: E402
from pixelsheet import Sheet, rgba, write_json, write_sheet  # noqa: E402
import modebody_art as art  # noqa: E402

CELL = art.CELL

# ------------------------------------------------------------------ palettes and styles

BASE = {"outline": rgba("1a1626", 255), "eye": rgba("141020"), "hurt": rgba("ffffff"), "string": rgba("e8e4d0"),
        "arrow": rgba("d8c8a0"), "grip": rgba("4a3020")}


def palette(**kw):
    p = dict(BASE)
    for k, v in kw.items():
        p[k] = rgba(v) if isinstance(v, str) else v
    p.setdefault("legs", p["coat_dark"])
    p.setdefault("legs_dark", art.mix(p["coat_dark"], rgba("000000"), 0.35))
    p.setdefault("sleeve", p["coat"])
    p.setdefault("sleeve_dark", p["coat_dark"])
    p.setdefault("cape_dark", art.mix(p.get("cape", p["coat_dark"]), rgba("000000"), 0.35))
    p.setdefault("effect_soft", art.with_alpha(p["effect"], 130))
    return p


HEROES = {
    "Aerolin": {
        "sheet": "aerolin", "element": "风", "weapon": "longbow", "hair": "hood", "cape": "cloak", "coat": "long",
        "palette": palette(skin="f0d2b4", hair="3fa37e", hair_dark="236650", coat="e8f4ec", coat_light="ffffff",
                           coat_dark="5aa88a", accent="f4d060", boots="3a4a40", cape="2f8a6a", bow="8a5a2a",
                           blade="d0f0e0", blade_edge="80c0a0", effect="7ef2c8"),
    },
    "Ilvane": {
        "sheet": "ilvane", "element": "雷", "weapon": "stiletto", "hair": "spiky", "cape": "cape", "coat": "tunic",
        "palette": palette(skin="eac4b0", hair="e0d8ff", hair_dark="9a88d8", coat="4a2a7a", coat_light="7a52c0",
                           coat_dark="2a1848", accent="f0c040", boots="201830", cape="2a1848", blade="f0f0ff",
                           blade_edge="b090ff", effect="c88cff"),
    },
    "Traveler": {
        "sheet": "traveler", "element": "风", "weapon": "sword", "hair": "ponytail", "cape": "scarf", "coat": "tunic",
        "palette": palette(skin="f2d0b0", hair="f0d070", hair_dark="b08a30", coat="2a5ab0", coat_light="4a8ae0",
                           coat_dark="1a3470", accent="f4f4f4", boots="3a2a20", cape="f4f8ff", blade="e0f4ff",
                           blade_edge="70a8d0", effect="a8f0e8"),
    },
    "NewBehaviourScript": {
        "sheet": "newbehaviourscript", "element": "火", "weapon": "claymore", "hair": "helm", "cape": "tails",
        "coat": "armor", "bulk": 2,
        "palette": palette(skin="d8a888", hair="3a1a1a", hair_dark="1a0a0a", coat="8a1c1c", coat_light="c83a2a",
                           coat_dark="4a0e10", accent="f0a020", boots="1a1010", cape="4a0e10", armor="3a3440",
                           armor_light="8a8494", blade="f4d8c0", blade_edge="c06040", effect="ff7a30"),
    },
    "Sarokh": {
        "sheet": "sarokh", "element": "火", "weapon": "gauntlets", "hair": "topknot", "coat": "vest", "bulk": 1,
        "gauntlets": True,
        "palette": palette(skin="c88a60", hair="2a1a10", hair_dark="140c08", coat="8a5a2a", coat_light="b07a40",
                           coat_dark="4a3018", accent="e04020", boots="2a1a10", sleeve="c88a60", sleeve_dark="a06a48",
                           gauntlet="e0a030", blade="fff0a0", blade_edge="c07020", effect="ffb040"),
    },
    "ZhuJue": {
        "sheet": "zhujue", "element": "无", "weapon": "katana", "hair": "strawhat", "coat": "robe", "cape": "tails",
        "palette": palette(skin="f0d0b0", hair="141418", hair_dark="0a0a0c", coat="f0f0ea", coat_light="ffffff",
                           coat_dark="3a3a48", accent="c02030", boots="1a1a20", hat="d8b860", cape="3a3a48",
                           blade="f0f4ff", blade_edge="9098b0", effect="e0e8ff"),
    },
    "Peloria": {
        "sheet": "peloria", "element": "草", "weapon": "bow", "hair": "feathercap", "cape": "tails", "coat": "tunic",
        "palette": palette(skin="f4d8c0", hair="c86a30", hair_dark="8a4018", coat="4a8a3a", coat_light="7ac060",
                           coat_dark="2a5020", accent="e04080", boots="4a3020", hat="6a3a20", cape="2a5020",
                           bow="6a4020", blade="f0f0d0", blade_edge="a0a070", effect="9be05a"),
    },
}

# ------------------------------------------------------------------ poses

def stand(f, **kw):
    pose = {"bob": [0, 0, 1, 1][f % 4], "fx": 2, "bx": -3, "h": (3, 9), "b": (0, 9), "aim": 70}
    pose.update(kw)
    return pose


STRIDE = [5, 3, 0, -4, -2, 2]


def walk(f, bow=False):
    return {"fx": STRIDE[f], "bx": -STRIDE[f], "fl": 2 if f in (2, 3) else 0, "bl": 2 if f in (5, 0) else 0,
            "bob": [0, 1, 0, 0, 1, 0][f], "h": (3 + STRIDE[f] // 3, 9), "b": (-STRIDE[f] // 3, 9),
            "aim": 10 if bow else 65}


def run(f, bow=False):
    s = [8, 5, -1, -7, -4, 3][f]
    return {"fx": s, "bx": -s, "fl": 4 if f in (2, 3) else 0, "bl": 4 if f in (5, 0) else 0, "lean": 3,
            "bob": [0, 1, 2, 0, 1, 2][f], "h": (4, 7), "b": (-4, 6), "aim": 0 if bow else 20}


def jump(f, bow=False):
    return {"fx": 4, "bx": -2, "fl": 6 + f, "bl": 4 + f, "bob": -1, "h": (5, 0), "b": (-3, 2),
            "aim": 30 if bow else 80}


def fall(f, bow=False):
    return {"fx": 3 + f, "bx": -4, "fl": 2, "bl": 0, "h": (6, 4 - f), "b": (-5, 1), "aim": 10 if bow else 35}


def dash(f, bow=False):
    return {"fx": 7, "bx": -7, "bl": 2, "lean": 5, "bob": 2, "h": (8, 6), "b": (-6, 5), "aim": 0 if bow else -10,
            "fx_streak": True}


def hurt(f):
    return {"fx": 1 - f, "bx": -3 - f, "lean": [-2, -3][f], "h": (0, 12), "b": (-3, 12), "aim": -60, "fx_hurt": True}


def parry(f):
    return {"fx": 3, "bx": -3, "lean": -1, "h": (4, -2), "b": (2, 2), "aim": 95,
            "fx_spark": (art.FOOT_X + 8, art.SHOULDER_Y - 10) if f == 1 else None}


# A melee swing: hand path and blade angle per frame, the crescent on the frames that strike.
SWINGS = {
    "slash": [((-2, 0), 130), ((2, -2), 100), ((8, 4), 20), ((8, 9), -35), ((5, 10), -45)],
    "rise": [((6, 12), -50), ((7, 9), -20), ((6, 0), 60), ((4, -4), 110), ((3, -2), 115)],
    "smash": [((-2, -4), 150), ((1, -7), 120), ((8, 0), 40), ((9, 10), -65), ((8, 11), -75)],
    "thrust": [((0, 6), 5), ((10, 6), 0), ((12, 6), 0), ((6, 7), 10)],
    "plunge": [((2, -4), 120), ((6, 0), 40), ((7, 8), -60), ((5, 10), -80)],
}
ARCS = {"slash": [None, None, (110, -10, 17), (60, -40, 17), None],
        "rise": [None, None, (-40, 80, 17), (0, 110, 17), None],
        "smash": [None, None, (140, 10, 19), (90, -60, 19), None],
        "thrust": [None, (20, -20, 16), (25, -25, 18), None],
        "plunge": [None, (120, 20, 16), (60, -80, 17), None]}


def swing(f, kind, **kw):
    (dx, dy), aim = SWINGS[kind][f]
    lean = [-2, -1, 2, 3, 2][f] if kind != "thrust" else [0, 4, 5, 2][f]
    pose = {"fx": 2 + max(lean, 0), "bx": -3, "lean": lean, "h": (dx, dy), "b": (-2, 8), "aim": aim}
    arc = ARCS[kind][f]
    if arc:
        pose["fx_arc"] = arc
    if kind == "thrust":
        pose["fx_streak"] = f in (1, 2)
    if kind == "plunge":
        pose.update(fl=5, bl=3)
    pose.update(kw)
    return pose


def shoot(f, aim=0, kneel=False):
    draws = [0.3, 0.8, 1.0, 0.1, 0.0]
    pose = {"fx": 3, "bx": -4, "h": (8, 3 - aim // 12), "b": (-2 - int(6 * draws[f]), 3), "aim": aim,
            "draw": draws[f]}
    if kneel:
        pose.update(bob=4, fx=5, bx=-5, bl=0)
    if f == 3:
        pose["fx_spark"] = (art.FOOT_X + 16, art.SHOULDER_Y + 5 - aim // 6)
    return pose


def frames_of(fn, n, *args, **kw):
    return [fn(f, *args, **kw) for f in range(n)]


def common_states(bow):
    st = {
        "idle": [stand(f, aim=10 if bow else 70) for f in range(4)],
        "walk": frames_of(walk, 6, bow),
        "run": frames_of(run, 6, bow),
        "jump": frames_of(jump, 2, bow),
        "fall": frames_of(fall, 2, bow),
        "dash": frames_of(dash, 3, bow),
        "hurt": frames_of(hurt, 2),
        "parry": frames_of(parry, 3),
    }
    if bow:
        st["attack1"] = frames_of(shoot, 5, 0)
        st["attack2"] = frames_of(shoot, 5, 18)
        st["attack3"] = frames_of(shoot, 5, 0, True)
        st["attack0"] = [dict(p, lean=3, fx_streak=True) for p in frames_of(shoot, 5, -5)]
        st["jumpattack"] = [dict(shoot(f + 1, -40), fl=5, bl=3) for f in range(4)]
    else:
        st["attack1"] = frames_of(swing, 5, "slash")
        st["attack2"] = frames_of(swing, 5, "rise")
        st["attack3"] = frames_of(swing, 5, "smash")
        st["attack0"] = frames_of(swing, 4, "thrust")
        st["jumpattack"] = frames_of(swing, 4, "plunge")
    return st


def hero_states(name):
    bow = HEROES[name]["weapon"] in ("bow", "longbow")
    st = common_states(bow)
    if name == "Aerolin":
        st["charge"] = [dict(shoot(1, 40), fx_charge=3 + f, fx_swirl=8) for f in range(4)]
        st["short"] = [dict(shoot(f, 10), fx_swirl=14 if f > 1 else 0) for f in range(5)]
        st["full"] = [dict(shoot(f, -60), fx_ground=10 + 2 * f, fx_swirl=0, bob=-2) for f in range(5)]
        st["ultimate"] = [dict(shoot(min(f, 4), 50), fx_glow=14 + f, fx_swirl=10) for f in range(7)]
    elif name == "Ilvane":
        st["skill1"] = [dict(p, fx_bolt=10 if i == 2 else None) for i, p in enumerate(frames_of(swing, 5, "slash"))]
        st["skill2"] = ([dict(stand(0), fx_glow=6 + 3 * f, h=(5, -2), aim=100) for f in range(3)] +
                        [dict(p, fx_bolt=6) for p in frames_of(swing, 4, "thrust")])
        st["ultimate"] = ([dict(stand(0), fx_glow=8 + 3 * f, h=(4, -4), aim=95, fx_bolt=-6 + 6 * f) for f in range(3)] +
                          frames_of(swing, 5, "smash") + frames_of(swing, 5, "slash"))
    elif name == "Traveler":
        st["skillhold"] = [dict(swing(2 + f % 2, "rise"), fx_swirl=10, fx_glow=10 + f) for f in range(4)]
        st["skillrelease"] = [dict(p, fx_swirl=14) for p in frames_of(swing, 5, "slash")]
        st["ultimate"] = ([dict(stand(0), h=(4, -6), aim=90, fx_glow=6 + 4 * f) for f in range(3)] +
                          [dict(p, fx_swirl=16) for p in frames_of(swing, 5, "smash")])
    elif name == "NewBehaviourScript":
        for k, kind in ((1, "slash"), (2, "rise"), (3, "smash")):
            st["skill%d" % k] = [dict(p, fx_flame=True) for p in frames_of(swing, 5, kind)]
        st["landing"] = [dict(p, fx_ground=12 + 2 * i) for i, p in enumerate(frames_of(swing, 4, "plunge"))]
        st["ultimate"] = ([dict(stand(0), h=(3, -8), aim=90, fx_glow=4 + 2 * f) for f in range(5)] +
                          [dict(p, fx_flame=True) for p in frames_of(swing, 5, "smash")])
        st["counter"] = [dict(p, fx_spark=(art.FOOT_X + 10, art.SHOULDER_Y - 4)) for p in frames_of(parry, 3)]
    elif name == "Sarokh":
        st["skill1"] = [dict(swing(f, "thrust"), fx_flame=True) for f in range(4)]
        st["skill2"] = [dict(swing(f, "rise"), fx_flame=True) for f in range(5)]
        st["skill3"] = [dict(swing(f, "smash"), fx_flame=True, fx_ground=8 if f > 2 else 0) for f in range(5)]
        st["ultimate"] = ([dict(stand(0), h=(4, -6), b=(-4, -6), fx_glow=6 + 3 * f, fx_flame=True) for f in range(3)] +
                          [dict(p, fx_flame=True) for p in frames_of(swing, 4, "thrust")] +
                          [dict(p, fx_flame=True, fx_ground=12) for p in frames_of(swing, 5, "smash")])
    elif name == "ZhuJue":
        st["skillhold"] = [dict(parry(f % 3), fx_glow=8 + f % 2) for f in range(4)]
        st["skillrelease"] = frames_of(swing, 5, "slash")
        st["ultimate"] = ([dict(stand(0), h=(6, 6), aim=0, fx_glow=6 + 3 * f) for f in range(3)] +
                          frames_of(swing, 4, "thrust") + frames_of(swing, 5, "slash"))
    elif name == "Peloria":
        st["skill"] = [dict(shoot(min(f, 4), 40), fx_spark=None) for f in range(5)]
        st["ultimate"] = [dict(shoot(min(f, 4), 75), fx_rain=f > 2) for f in range(7)]
    return st


# ------------------------------------------------------------------ the hero sheets

def build_sheet(name):
    style = HEROES[name]
    states = hero_states(name)
    total = sum(len(v) for v in states.values())
    cols = 8
    rows = (total + cols - 1) // cols
    s = Sheet(CELL * cols, CELL * rows)
    i = 0
    for state in sorted(states):
        for f, pose in enumerate(states[state]):
            x, y = (i % cols) * CELL, (i // cols) * CELL
            art.draw_figure(s, x, y, style, pose, f)
            s.slice("%s_%d" % (state, f), x, y, CELL, CELL, art.PIVOT)
            i += 1
    return s, states


# ------------------------------------------------------------------ portraits, icons, projectiles, ledges

def portrait(s, ox, oy, name, source):
    """The hero's idle head and shoulders, twice the size, on a disc of its effect colour."""
    p = HEROES[name]["palette"]
    c = art.Canvas(s, ox, oy)
    c.disc(24, 24, 22, art.mix(p["effect"], rgba("101018"), 0.55))
    c.ring(24, 24, 22, 2, p["effect"])
    sx0, sy0 = art.FOOT_X - 12, art.HEAD_Y - 8
    for y in range(24):
        for x in range(24):
            px = source.pixels[(sy0 + y) * source.width + sx0 + x]
            if px[3] == 0:
                continue
            for dy in range(2):
                for dx in range(2):
                    yy, xx = 2 + y * 2 + dy, x * 2 + dx
                    if (xx - 24) ** 2 + (yy - 24) ** 2 <= 21 * 21:
                        c.put(xx, yy, px)


GLYPHS = {}


def glyph(fn):
    GLYPHS[fn.__name__] = fn
    return fn


@glyph
def swirl(c, col, soft):
    for k in range(3):
        c.arc(16, 16, 11 - 3 * k, k * 90, k * 90 + 250, col if k % 2 == 0 else soft, 2)


@glyph
def bolt(c, col, soft):
    pts = [(19, 3), (11, 16), (17, 16), (12, 29), (23, 13), (16, 13), (21, 3)]
    for a, b in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], col, 2)
    c.disc(12, 28, 2, soft)


@glyph
def dagger(c, col, soft):
    c.line(8, 24, 24, 8, col, 2)
    c.line(6, 18, 14, 26, soft, 1)
    c.disc(25, 7, 2, rgba("ffffff"))


@glyph
def blade(c, col, soft):
    c.line(6, 26, 26, 6, col, 3)
    c.line(6, 26, 26, 6, rgba("ffffff"), 1)
    c.arc(16, 16, 12, 200, 340, soft, 2)


@glyph
def flame(c, col, soft):
    for i, r in enumerate((9, 7, 5, 3)):
        c.disc(16, 20 - 3 * i, r, col if i % 2 else soft)
    c.disc(16, 22, 3, rgba("fff4c0"))


@glyph
def tornado_glyph(c, col, soft):
    for k in range(6):
        w = 12 - 2 * k
        c.rect(16 - w + k, 5 + 4 * k, 2 * w, 2, col if k % 2 else soft)


@glyph
def bird(c, col, soft):
    c.line(4, 14, 16, 20, col, 2)
    c.line(16, 20, 28, 10, col, 2)
    c.disc(16, 19, 3, soft)
    c.line(16, 22, 12, 28, soft, 2)


@glyph
def rain(c, col, soft):
    for i in range(4):
        x = 6 + 6 * i
        c.line(x, 4 + (i % 2) * 4, x + 3, 16 + (i % 2) * 4, col, 2)
        c.put(x + 3, 17 + (i % 2) * 4, rgba("ffffff"))
    c.rect(4, 26, 24, 2, soft)


@glyph
def shield(c, col, soft):
    c.ring(16, 16, 12, 3, col)
    c.line(16, 7, 16, 25, soft, 2)
    c.line(7, 16, 25, 16, soft, 2)


@glyph
def decoy(c, col, soft):
    c.disc(16, 18, 9, soft)
    c.disc(13, 16, 2, rgba("141020"))
    c.disc(19, 16, 2, rgba("141020"))
    c.line(16, 6, 20, 2, col, 2)
    c.arc(16, 18, 9, 0, 360, col, 1)


@glyph
def fists(c, col, soft):
    c.rect(6, 12, 9, 9, col)
    c.rect(17, 10, 9, 9, col)
    c.rect(7, 11, 7, 2, rgba("fff0a0"))
    c.rect(18, 9, 7, 2, rgba("fff0a0"))
    c.arc(16, 16, 13, 20, 160, soft, 2)


ICONS = {"Aerolin": ("swirl", "tornado_glyph"), "Ilvane": ("dagger", "bolt"), "Traveler": ("blade", "tornado_glyph"),
         "NewBehaviourScript": ("flame", "bird"), "Sarokh": ("fists", "flame"), "ZhuJue": ("shield", "blade"),
         "Peloria": ("decoy", "rain")}


def icon(s, ox, oy, name, which):
    p = HEROES[name]["palette"]
    c = art.Canvas(s, ox, oy)
    c.disc(16, 16, 15, art.mix(p["coat_dark"], rgba("101018"), 0.3))
    c.ring(16, 16, 15, 2, p["effect"])
    GLYPHS[ICONS[name][which]](c, p["effect"], p["effect_soft"])


def build_ui(hero_sheets):
    """A column of 64 px per hero: its portrait on top, its skill (E) and ultimate (Q) icons below."""
    names = list(HEROES)
    s = Sheet(64 * len(names), 48 + 32)
    for i, name in enumerate(names):
        sheet = HEROES[name]["sheet"]
        portrait(s, 64 * i + 8, 0, name, hero_sheets[name])
        s.slice(sheet + "_portrait", 64 * i + 8, 0, 48, 48, (0.5, 0.5))
        for which, suffix in ((0, "_e"), (1, "_q")):
            x = 64 * i + 32 * which
            icon(s, x, 48, name, which)
            s.slice(sheet + suffix, x, 48, 32, 32, (0.5, 0.5))
    return s


def build_fx():
    """Hero-specific projectiles and effects: the stiletto, the sword-blade shot, the decoy and its
    blast, the wind blade of the held wind sword, the lock marker-free burst, and the ledge."""
    s = Sheet(256, 96)
    fx = art.Canvas(s, 0, 0)
    # the stiletto (24 x 8, pointing right)
    fx.line(2, 4, 20, 4, rgba("f0f0ff"), 2)
    fx.line(2, 4, 20, 4, rgba("b090ff"), 1)
    fx.rect(0, 2, 3, 5, rgba("f0c040"))
    fx.put(21, 4, rgba("ffffff"))
    s.slice("stiletto", 0, 0, 24, 8, (0.5, 0.5))
    # the sword-blade shot (32 x 16): a pale crescent, tinted by its element
    c = art.Canvas(s, 32, 0)
    c.arc(8, 8, 7, -70, 70, rgba("ffffff"), 3)
    c.arc(6, 8, 6, -60, 60, rgba("d8e0f0"), 1)
    s.slice("blade_shot", 32, 0, 32, 16, (0.5, 0.5))
    # the decoy, two frames (24 x 24): a round plush with a sprout
    for f in range(2):
        c = art.Canvas(s, 64 + 24 * f, 0)
        c.disc(12, 14 - f, 8, rgba("f0c8e0"))
        c.disc(12, 15 - f, 6, rgba("f8e0f0"))
        c.disc(9, 12 - f, 1, rgba("141020"))
        c.disc(15, 12 - f, 1, rgba("141020"))
        c.line(12, 6 - f, 15, 2 - f, rgba("6ab040"), 2)
        c.rect(7, 21, 10, 2, rgba("c09070"))
        s.slice("decoy_%d" % f, 64 + 24 * f, 0, 24, 24, (0.5, 1.0 / 24))
    # the decoy's blast, three frames (48 x 48)
    for f in range(3):
        c = art.Canvas(s, 112 + 48 * f, 0)
        r = 8 + 7 * f
        c.disc(24, 24, r, rgba("ff8030", 200 - 50 * f))
        c.disc(24, 24, max(2, r - 6), rgba("fff0a0", 230 - 60 * f))
        c.ring(24, 24, r + 2, 2, rgba("ffc040", 180 - 50 * f))
        s.slice("blast_%d" % f, 112 + 48 * f, 0, 48, 48, (0.5, 0.5))
    # the held wind sword's blade (16 x 16)
    c = art.Canvas(s, 0, 48)
    c.arc(8, 8, 6, 20, 300, rgba("ffffff"), 2)
    c.put(14, 6, rgba("ffffff"))
    s.slice("wind_sword", 0, 48, 16, 16, (0.5, 0.5))
    # the one-way ledge (48 x 8): planks with iron bands, drawn 3 units wide
    c = art.Canvas(s, 16, 48)
    c.rect(0, 0, 48, 6, rgba("8a5a30"))
    c.rect(0, 0, 48, 1, rgba("c8905a"))
    c.rect(0, 5, 48, 1, rgba("4a2e18"))
    for x in range(0, 48, 8):
        c.rect(x, 0, 1, 6, rgba("5a3a20"))
        c.put(x + 3, 2, rgba("3a2410"))
    for x in (4, 43):
        c.rect(x, 6, 1, 2, rgba("4a2e18"))
    s.slice("ledge", 16, 48, 48, 8, (0.5, 0.75))
    return s


# ------------------------------------------------------------------ clips

FRAME_RATES = {"idle": 6, "walk": 10, "run": 12, "jump": 8, "fall": 8, "dash": 16, "hurt": 8, "parry": 8,
               "attack1": 14, "attack2": 14, "attack3": 12, "attack0": 14, "jumpattack": 14}


def clip(sheet, state, n, rate, loop, events=()):
    c = {"frames": ["%s/%s_%d" % (sheet, state, f) for f in range(n)], "frameRate": rate, "loop": loop}
    if events:
        c["events"] = [dict(frame=f, function=fn, **({"int": arg} if arg is not None else {}))
                       for f, fn, arg in events]
    return c


def ev(frame, fn, arg=None):
    return (frame, fn, arg)


# What each clip raises: the melee blow at the frame that strikes, the end of the move at the last frame.
def melee_events(n, strike=2):
    return [ev(strike, "StartAttacking"), ev(n - 1, "StopAttacking")]


def hero_clips(name, states):
    sheet = HEROES[name]["sheet"]
    bow = HEROES[name]["weapon"] in ("bow", "longbow")
    n = {k: len(v) for k, v in states.items()}
    shot = "Shooting" if name == "Peloria" else "StartAttacking"
    clips = {}

    def add(clip_name, state, rate, loop, events=()):
        clips[clip_name] = clip(sheet, state, n[state], rate, loop, events)

    for state in ("idle", "walk", "run", "jump", "fall"):
        add(name + state.capitalize(), state, FRAME_RATES[state], state != "jump" and state != "fall" or True)
    add(name + "Dash", "dash", 16, False)
    add(name + "Hurt", "hurt", 8, False)
    add(name + "Parry", "parry", 8, False, [ev(n["parry"] - 1, "StopAttacking")])
    for k in (1, 2, 3, 0):
        state = "attack%d" % k
        rate = FRAME_RATES[state]
        if bow:
            add(name + "Attack%d" % k, state, rate, False, [ev(2, shot), ev(n[state] - 1, "StopAttacking")])
        else:
            add(name + "Attack%d" % k, state, rate, False, melee_events(n[state]))
    if name != "Peloria":  # the ranger family never jump-attacks
        add(name + "JumpAttack", "jumpattack", 14, False, [ev(2, "StartAttacking"), ev(3, "StopAttacking")])

    if name == "Aerolin":
        add("AerolinAbilityCharge", "charge", 10, True)
        add("AerolinAbilityShort", "short", 14, False, [ev(n["short"] - 1, "StopAttacking")])
        add("AerolinAbilityFull", "full", 12, False, [ev(n["full"] - 1, "StopAttacking")])
        add("AerolinUltimate", "ultimate", 10, False, [ev(4, "skill"), ev(n["ultimate"] - 1, "StopAttacking")])
    elif name == "Ilvane":
        add("IlvaneSkill1", "skill1", 14, False, melee_events(n["skill1"]))
        add("IlvaneSkill2", "skill2", 14, False,
            [ev(2, "teleportleiqi"), ev(4, "StartAttacking"), ev(n["skill2"] - 1, "StopAttacking")])
        add("IlvaneUltimate", "ultimate", 14, False,
            [ev(5, "StartAttacking"), ev(9, "StartAttacking"), ev(11, "StartAttacking"), ev(n["ultimate"] - 1, "StopAttacking")])
    elif name == "Traveler":
        add("旅行者技能", "skillhold", 12, True, [ev(0, "WindSword"), ev(2, "WindSword")])
        add("TravelerSkillRelease", "skillrelease", 14, False,
            [ev(2, "WindSwordrelease"), ev(n["skillrelease"] - 1, "StopAttacking")])
        add("TravelerUltimate", "ultimate", 12, False,
            [ev(3, "ReleaseTornado"), ev(5, "StartAttacking"), ev(n["ultimate"] - 1, "StopAttacking")])
    elif name == "NewBehaviourScript":
        for k in (1, 2, 3):
            add("NewBehaviourScript技能%d" % k, "skill%d" % k, 14, False, melee_events(n["skill%d" % k]))
        # The claymore's own sounds (its SoundEffects, by index): 0 the heavy swing, 1 the crash of fire.
        add("NewBehaviourScript落地斩", "landing", 14, False,
            [ev(1, "PlaySound", 1)] + melee_events(n["landing"], 1))
        add("NewBehaviourScript大招", "ultimate", 12, False,
            [ev(6, "PlaySound", 0), ev(8, "releasfirebird"), ev(8, "PlaySound", 1), ev(8, "StartAttacking"),
             ev(n["ultimate"] - 1, "StopAttacking")])
        add("NewBehaviourScriptCounter", "counter", 10, False, [ev(n["counter"] - 1, "StopAttacking")])
    elif name == "Sarokh":
        for k in (1, 2, 3):
            state = "skill%d" % k
            add("SarokhSkill%d" % k, state, 14, False,
                [ev(0, "setelement", 1), ev(0, "Praticle"), ev(2, "StartAttacking"), ev(n[state] - 1, "StopAttacking")])
        add("SarokhUltimate", "ultimate", 12, False,
            [ev(0, "Praticle"), ev(0, "setelement", 1), ev(4, "StartAttacking"), ev(8, "StartAttacking"),
             ev(10, "StartAttacking"), ev(n["ultimate"] - 1, "StopAttacking")])
    elif name == "ZhuJue":
        add("ZhuJueSkillHold", "skillhold", 8, True)
        add("ZhuJueSkillRelease", "skillrelease", 14, False, melee_events(n["skillrelease"]))
        add("ZhuJueUltimate", "ultimate", 12, False,
            [ev(2, "Enchantment"), ev(4, "StartAttacking"), ev(9, "StartAttacking"), ev(n["ultimate"] - 1, "StopAttacking")])
    elif name == "Peloria":
        add("PeloriaSkill", "skill", 12, False, [ev(3, "ThrowFuzzlet"), ev(n["skill"] - 1, "StopAttacking")])
        add("PeloriaUltimate", "ultimate", 10, False, [ev(4, "ArrowCascade"), ev(n["ultimate"] - 1, "StopAttacking")])
    return clips


# ------------------------------------------------------------------ animator controllers

PARAMETERS = ([{"name": b, "type": "bool"} for b in ("walk", "run", "jumping", "falling", "jumpattacking", "attacking")] +
              [{"name": "attackcount", "type": "int", "default": 1}, {"name": "abilitycount", "type": "int"}] +
              [{"name": t, "type": "trigger"} for t in ("attack", "dash", "ability", "Skill", "jumpingattack", "gethit")])


def cond(parameter, mode, threshold=None):
    c = {"parameter": parameter, "mode": mode}
    if threshold is not None:
        c["threshold"] = threshold
    return c


def go(to, conditions, source=None, exit_time=None, self_ok=False):
    t = {"to": to, "conditions": conditions, "duration": 0}
    if source:
        t["from"] = source
    if exit_time is not None:
        t["hasExitTime"] = True
        t["exitTime"] = exit_time
    if self_ok:
        t["canTransitionToSelf"] = True
    return t


def hero_controller(name, clips):
    nbs = name == "NewBehaviourScript"
    idle = "待机" if nbs else "Idle"
    attack_states = {1: "攻击动画名", 2: "攻击2", 3: "攻击3", 0: "突刺"} if nbs else {k: "Attack%d" % k for k in (1, 2, 3, 0)}
    states = [(idle, name + "Idle"), ("Walk", name + "Walk"), ("Run", name + "Run"), ("Jump", name + "Jump"),
              ("Fall", name + "Fall"), ("Dash", name + "Dash"), ("Hurt", name + "Hurt"), ("Parry", name + "Parry")]
    states += [(attack_states[k], name + "Attack%d" % k) for k in (1, 2, 3, 0)]
    any_state = [go("Dash", [cond("dash", "if")], self_ok=True), go("Hurt", [cond("gethit", "if")], self_ok=True)]
    any_state += [go(attack_states[k], [cond("attack", "if"), cond("attackcount", "equals", k)], self_ok=True)
                  for k in (1, 2, 3, 0)]
    trans = []
    ground = [idle, "Walk", "Run"]
    for s in ground:
        trans += [go("Jump", [cond("jumping", "if")], s), go("Fall", [cond("falling", "if")], s)]
    trans += [go("Walk", [cond("walk", "if")], idle), go(idle, [cond("walk", "ifNot")], "Walk"),
              go("Run", [cond("run", "if")], "Walk"), go("Walk", [cond("run", "ifNot")], "Run"),
              go(idle, [cond("walk", "ifNot")], "Run"),
              go("Fall", [cond("falling", "if")], "Jump"),
              go(idle, [cond("jumping", "ifNot"), cond("falling", "ifNot")], "Jump"),
              go(idle, [cond("falling", "ifNot"), cond("jumping", "ifNot")], "Fall")]
    for k in (1, 2, 3, 0):
        s = attack_states[k]
        trans += [go("Jump", [cond("jumping", "if")], s), go("Fall", [cond("falling", "if")], s), go(idle, [], s, 1)]
    for s in ("Dash", "Hurt", "Parry"):
        trans.append(go(idle, [], s, 1))

    def skill_state(state, clip_name, conditions, leave=True):
        states.append((state, clip_name))
        any_state.append(go(state, conditions, self_ok=False))
        if leave:
            trans.append(go(idle, [], state, 1))

    ult = [cond("Skill", "if")]
    if name not in ("NewBehaviourScript", "Peloria"):
        states.append(("JumpAttack", name + "JumpAttack"))
        any_state.append(go("JumpAttack", [cond("jumpingattack", "if")], self_ok=True))
        trans.append(go("Fall", [], "JumpAttack", 1))
    if name == "Aerolin":
        skill_state("AerolinAbilityCharge", "AerolinAbilityCharge", [cond("ability", "if"), cond("abilitycount", "equals", 0)], False)
        states += [("AerolinAbilityShort", "AerolinAbilityShort"), ("AerolinAbilityFull", "AerolinAbilityFull")]
        trans += [go("AerolinAbilityShort", [cond("abilitycount", "equals", 1)], "AerolinAbilityCharge"),
                  go("AerolinAbilityFull", [cond("abilitycount", "equals", 2)], "AerolinAbilityCharge"),
                  go(idle, [], "AerolinAbilityShort", 1), go(idle, [], "AerolinAbilityFull", 1)]
        skill_state("Ultimate", "AerolinUltimate", ult)
    elif name == "Ilvane":
        skill_state("Skill1", "IlvaneSkill1", [cond("ability", "if"), cond("abilitycount", "equals", 1)])
        skill_state("Skill2", "IlvaneSkill2", [cond("ability", "if"), cond("abilitycount", "equals", 2)])
        skill_state("Ultimate", "IlvaneUltimate", ult)
    elif name == "Traveler":
        skill_state("SkillHold", "旅行者技能", [cond("ability", "if")], False)
        states.append(("SkillRelease", "TravelerSkillRelease"))
        trans += [go("SkillRelease", [cond("attacking", "ifNot")], "SkillHold"), go(idle, [], "SkillRelease", 1)]
        skill_state("Ultimate", "TravelerUltimate", ult)
    elif nbs:
        for k in (1, 2, 3):
            skill_state("技能%d" % k, "NewBehaviourScript技能%d" % k, [cond("ability", "if"), cond("abilitycount", "equals", k)])
        states += [("下劈", name + "JumpAttack"), ("落地斩", "NewBehaviourScript落地斩"),
                   ("Corwen招架", "NewBehaviourScriptCounter")]
        any_state.append(go("下劈", [cond("jumpingattack", "if"), cond("attackcount", "equals", 2)]))
        trans += [go("落地斩", [cond("jumpingattack", "if")], "下劈"), go(idle, [], "落地斩", 1),
                  go(idle, [], "Corwen招架", 1)]
        skill_state("大招", "NewBehaviourScript大招", ult)
    elif name == "Sarokh":
        for k in (1, 2, 3):
            skill_state("Skill%d" % k, "SarokhSkill%d" % k, [cond("ability", "if"), cond("abilitycount", "equals", k)])
        skill_state("Ultimate", "SarokhUltimate", ult)
    elif name == "ZhuJue":
        skill_state("SkillHold", "ZhuJueSkillHold", [cond("ability", "if"), cond("abilitycount", "equals", 0)], False)
        skill_state("SkillRelease", "ZhuJueSkillRelease", [cond("ability", "if"), cond("abilitycount", "equals", 1)])
        skill_state("Ultimate", "ZhuJueUltimate", ult)
    elif name == "Peloria":
        skill_state("Skill", "PeloriaSkill", [cond("ability", "if")])
        skill_state("Ultimate", "PeloriaUltimate", ult)
    missing = [c for _, c in states if c not in clips]
    assert not missing, (name, missing)
    layer = {"name": "Base Layer", "defaultState": idle, "states": [{"name": s, "clip": c} for s, c in states],
             "anyStateTransitions": any_state, "transitions": trans}
    return {"parameters": PARAMETERS, "layers": [layer]}


# NewBehaviourScript's frames are those of its states under their own names; the sheet keeps the
# generic state names ("idle", "attack1", ...) and the clips point at them.
NBS_JUMP_ATTACK = "jumpattack"

# ------------------------------------------------------------------ templates

ELEMENT_OF_SKILL = {"Aerolin": "风", "Ilvane": "雷", "Traveler": "风", "NewBehaviourScript": "火", "Sarokh": "火",
                    "ZhuJue": "无", "Peloria": "草"}
PORTRAIT_SLOT = {name: 4 + i for i, name in enumerate(HEROES)}

# "Info" (the hero's definition, content/data/<name>.json) is each hero's own name.
BODY = {"team": "Player", "speed": 10, "height": 2.9, "baseATK": 20, "cameraeffect": 1, "hb1": "TrainingHealthBar",
        "Info": None, "Skillcooldown": 8, "abilitycooldown": 3, "MaxAttacknum": 3, "bodyCentre": 1.25, "building": ["OneWayPlatform"]}


def area(name, at, small=1.6, big=2.8):
    return {"name": name, "position": at, "components": [
        {"type": "CircleCollider2D", "radius": small, "isTrigger": True},
        {"type": "CircleCollider2D", "radius": big, "isTrigger": True},
        {"type": "attackarea"}]}


def hero_template(name):
    style = HEROES[name]
    sheet = style["sheet"]
    body = dict(BODY, Info=name, SelfElement=ELEMENT_OF_SKILL[name], portraitIndex=PORTRAIT_SLOT[name],
                abilityIcon="modebodyui/%s_e" % sheet, skillIcon="modebodyui/%s_q" % sheet)
    children = [{"name": "CMP", "position": [0, 1.5]}]
    controller = None
    body_type = name
    if name == "Aerolin":
        body.update(Arrow="AerolinArrow", Wind="AerolinWind", windhole="AerolinWindHole", attackanim=["Bow"],
                    abilitycooldown=2.5, Skillcooldown=9)
        children.append({"name": "Bow", "position": [0.8, 1.45]})
    elif name == "Ilvane":
        body.update(leiqi="IlvaneStiletto", attackarea=["BladeArea"], abilitycooldown=4)
        children.append(area("BladeArea", [1.4, 1.2], 1.8, 2.8))
    elif name == "Traveler":
        body.update(windsword="TravelerWindBlade", tornado="TravelerTornado", attackarea=["SwordArea"])
        children.append(area("SwordArea", [1.4, 1.2], 1.8, 3.4))
    elif name == "NewBehaviourScript":
        body.update(firebird="NewBehaviourScriptFirebird", flame="Flame", attackarea=["ClaymoreArea"],
                    attackanim=["Flame"], strength=12, abilitycooldown=4, speed=9,
                    SoundEffects=["swing_heavy", "shockwave"])
        children.append(area("ClaymoreArea", [1.7, 1.2], 2.1, 3.2))
        children.append({"name": "Flame", "active": False, "position": [1.2, 1.6], "components": [
            {"type": "SpriteRenderer", "sprite": "projectiles/launch_spark_1", "sortingLayerName": "Entity",
             "sortingOrder": 12, "color": [1, 0.55, 0.2, 0.9]}]})
    elif name == "Sarokh":
        body_type = "玩家主要代码"
        body.update(attackarea=["FistArea"], speed=10)
        controller = {"type": "Sarokh", "abilitytype": "Muti", "skilltype": "Special", "MaxAbilityCount": 3,
                      "flame": "FlameBurst"}
        children.append(area("FistArea", [1.3, 1.2], 1.7, 2.6))
        children.append({"name": "FlameBurst", "position": [0.9, 1.2], "components": [
            {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.3, "startLifetime": 0.4,
             "startSpeed": 4, "startSize": 0.25, "startColor": [1, 0.6, 0.15, 1], "rateOverTime": 0,
             "bursts": [{"time": 0, "count": 14}], "shapeAngle": 0, "coneAngle": 70,
             "sortingLayerName": "Effect", "sortingOrder": 8}]})
    elif name == "ZhuJue":
        body_type = "玩家主要代码"
        body.update(attackarea=["KatanaArea"])
        controller = {"type": "ZhuJue", "abilitytype": "Bounce", "skilltype": "Normal", "blade": "ZhuJueBlade",
                      "bladesprite": "modebodyfx/blade_shot"}
        children.append(area("KatanaArea", [1.5, 1.2], 1.8, 3.0))
    elif name == "Peloria":
        body_type = "玩家主要代码"
        body.update(attackarea=["Muzzle"], abilitycooldown=5, MaxAttacknum=2)
        controller = {"type": "Peloria", "abilitytype": "Normal", "Arrow": "PeloriaShot", "fuzzlet": "PeloriaFuzzlet",
                      "ArrowsinAir": "PeloriaArrowRain"}
        children.append({"name": "Muzzle", "position": [0.8, 1.4]})
    components = [
        {"type": "SpriteRenderer", "sprite": sheet + "/idle_0", "sortingLayerName": "Entity", "sortingOrder": 3},
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2]},
        {"type": "Animator", "controller": name},
        # The body's voices (attack, skill, ultimate, hurt) play here, from the game manager's
        # shared sound records.
        {"type": "AudioSource"}]
    # A controller sits before its body: it reads the body's time since its last hit before the
    # body's own physics step counts it on.
    if controller:
        components.append(controller)
    components.append(dict({"type": body_type}, **body))
    components.append({"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"})
    return {"name": name, "tag": "Player", "layer": "Player", "components": components, "children": children}


def projectile(name, sprite, radius, behaviour, animator=None, extra=(), children=None, color=None, layer="Bullet",
               rb=None):
    comps = [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": "Effect", "sortingOrder": 5}]
    if color:
        comps[0]["color"] = color
    comps.append(rb or {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True})
    comps += [{"type": "CircleCollider2D", "radius": r, "isTrigger": True} for r in radius]
    if animator:
        comps.append({"type": "Animator", "controller": animator})
    comps += list(extra)
    comps.append(behaviour)
    t = {"name": name, "layer": layer, "components": comps}
    if children:
        t["children"] = children
    return t


def projectile_templates():
    trail = {"type": "TrailRenderer", "time": 0.15, "minVertexDistance": 0.15, "startWidth": 0.18, "endWidth": 0,
             "startColor": [1, 1, 1, 0.8], "endColor": [1, 1, 1, 0], "sortingLayerName": "Effect", "sortingOrder": 4,
             "enabled": False}
    arrow_rb = {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True, "collisionDetection": "Continuous"}
    t = {
        "AerolinArrow": projectile("AerolinArrow", "projectiles/arrow", [0.9], {"type": "射弹移动轨迹"}, extra=[trail],
                                   rb=arrow_rb),
        "AerolinWind": projectile("AerolinWind", "projectiles/wind_blade_0", [1.6, 2.4], {"type": "射弹移动轨迹",
                                  "throughwall": True, "hitnum": 10}, "ProjWindBlade"),
        "AerolinWindHole": projectile("AerolinWindHole", "projectiles/vortex_0", [2.4, 6],
                                      {"type": "WindHole", "windsword": "WindShard", "hole": "Hole"}, "ProjVortex",
                                      color=[1, 1, 1, 0.85],
                                      # the rings end above the floor instead of dipping into it
                                      children=[{"name": "Hole", "position": [0, 0.375], "components": [
                                          {"type": "SpriteRenderer", "sprite": "projectiles/hole",
                                           "sortingLayerName": "Effect", "sortingOrder": 6}]}]),
        "IlvaneStiletto": projectile("IlvaneStiletto", "modebodyfx/stiletto", [0.9],
                                     {"type": "leiqi", "bulletGround": ["Ground"]},
                                     extra=[{"type": "BoxCollider2D", "size": [1.4, 0.5], "isTrigger": True}]),
        "TravelerWindBlade": {"name": "TravelerWindBlade", "layer": "Bullet", "components": [
            {"type": "SpriteRenderer", "sprite": "modebodyfx/wind_sword", "sortingLayerName": "Effect",
             "sortingOrder": 7, "color": [1, 1, 1, 0.8]},
            {"type": "Animator", "controller": "ModebodyWindSword"}, {"type": "删除"}]},
        "TravelerTornado": projectile("TravelerTornado", "projectiles/tornado_0", [1.6, 4.0],
                                      {"type": "tornado"}, "ProjTornado", color=[1, 1, 1, 0.9]),
        "NewBehaviourScriptFirebird": projectile("NewBehaviourScriptFirebird", "projectiles/firebird_0", [1.2],
                                                 {"type": "火鸟"}, "ProjFirebird"),
        "ZhuJueBlade": projectile("ZhuJueBlade", "modebodyfx/blade_shot", [0.7], {"type": "射弹移动轨迹", "hitnum": 3,
                                  "throughwall": True}, "ProjWindBlade"),
        "PeloriaShot": projectile("PeloriaShot", "projectiles/arrow", [0.9], {"type": "射弹移动轨迹"}, extra=[trail],
                                  rb=arrow_rb),
        "PeloriaArrowRain": projectile("PeloriaArrowRain", "projectiles/rain_sigil", [0.3],
                                       {"type": "射弹移动轨迹", "clone": ["PeloriaRainArrow"]}),
        "PeloriaBlast": projectile("PeloriaBlast", "modebodyfx/blast_0", [2.2],
                                   {"type": "BulletCode", "attacking": True}, "ModebodyBlast",
                                   extra=[{"type": "删除"}]),
        "PeloriaFuzzlet": {"name": "PeloriaFuzzlet", "tag": "Player", "layer": "Player", "components": [
            {"type": "SpriteRenderer", "sprite": "modebodyfx/decoy_0", "sortingLayerName": "Entity", "sortingOrder": 6},
            {"type": "Rigidbody2D", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [1.0, 1.0], "offset": [0, 0.5]},
            {"type": "Animator", "controller": "ModebodyDecoy"},
            {"type": "Mainbehavier", "team": "Friend", "health": 40, "ATK": 30, "height": 1.6,
             "hb1": "TrainingHealthBar", "Enemy": "enemy"},
            {"type": "Fuzzlet", "explosion": "PeloriaBlast", "maxtime": 4}]},
        "ModebodyLedge": {"name": "ModebodyLedge", "tag": "OneWay", "layer": "OneWayPlatform", "components": [
            {"type": "Rigidbody2D", "bodyType": "Static"},
            {"type": "BoxCollider2D", "size": [3, 0.4], "offset": [0, -0.2], "usedByEffector": True},
            {"type": "PlatformEffector2D", "colliderMask": -1},
            {"type": "OneWayPlatform", "layerI": -1, "layerAfter": ["Default", "Enemy", "Ground", "Building"],
             "platform": "Planks"}],
            "children": [{"name": "Planks", "components": [
                {"type": "SpriteRenderer", "sprite": "modebodyfx/ledge", "sortingLayerName": "Background"}]}]},
    }
    return t


FX_CLIPS = {
    "ModebodyWindSword": {"frames": ["modebodyfx/wind_sword"] * 3, "frameRate": 12, "loop": False,
                          "events": [{"frame": 2, "function": "destroy"}]},
    "ModebodyBlast": {"frames": ["modebodyfx/blast_0", "modebodyfx/blast_1", "modebodyfx/blast_2",
                                 "modebodyfx/blast_2"], "frameRate": 12, "loop": False,
                      "events": [{"frame": 3, "function": "destroy"}]},
    "ModebodyDecoy": {"frames": ["modebodyfx/decoy_0", "modebodyfx/decoy_1"], "frameRate": 4, "loop": True},
}


def fx_controller(clip_name):
    # The decoy is a creature: its body raises "gethit" when it is staggered.
    params = [{"name": "gethit", "type": "trigger"}] if clip_name == "ModebodyDecoy" else []
    return {"parameters": params, "layers": [{"name": "Base Layer", "defaultState": "Play",
                                              "states": [{"name": "Play", "clip": clip_name}]}]}


# ------------------------------------------------------------------ the HUD's portraits

def kit_hero_data(name, shown, sprite, bar, levels):
    """The definition of a hero on the kit base: its shown name, team-card picture, energy-bar style
    and its shop levels, given as (level, cost, text)."""
    return {"Id": name, "Name": shown, "sprite": sprite, "hero": name, "energyBarSpriteIndex": bar,
            "levelEffects": [{"level": lv, "cost": cost, "description": text} for lv, cost, text in levels]}


def kit_hud_portrait(name, slot, picture, shown):
    """The HUD portrait of a hero on the kit base: the painted frame with its own picture and name."""
    p = hud_portrait(name, slot)
    p["children"][0]["components"][1]["sprite"] = picture
    p["children"][1]["components"][1]["text"] = shown
    return p


def hud_portrait(name, slot):
    sheet = HEROES[name]["sheet"]
    return {"name": "Portrait%d" % slot, "active": False, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "Image", "sprite": "hud/portrait_frame", "raycastTarget": False}],
        "children": [
            {"name": "Face", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [-28, -28]},
                {"type": "Image", "sprite": "modebodyui/%s_portrait" % sheet, "preserveAspect": True,
                 "raycastTarget": False, "color": "#ffffff"}]},
            {"name": "Name", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 1],
                 "anchoredPosition": [0, -8], "sizeDelta": [40, 40]},
                {"type": "Text", "text": name, "fontSize": 26, "color": "#ffe08a", "alignment": "UpperCenter",
                 "raycastTarget": False}]}]}


def update_hud(path):
    hud_template.put_portraits(path, {s: hud_portrait(n, s) for n, s in PORTRAIT_SLOT.items()})


# ------------------------------------------------------------------ writing

def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    sprites = os.path.join(content, "sprites")
    sheets = {}
    for name in HEROES:
        sheet, states = build_sheet(name)
        sheets[name] = sheet
        write_sheet(sprites, HEROES[name]["sheet"], sheet)
        clips = hero_clips(name, states)
        for clip_name in sorted(clips):
            write_json(os.path.join(content, "clips", clip_name + ".json"), clips[clip_name])
        write_json(os.path.join(content, "animators", name + ".json"), hero_controller(name, clips))
        write_json(os.path.join(content, "templates", name + ".json"), hero_template(name))
    write_sheet(sprites, "modebodyui", build_ui(sheets))
    write_sheet(sprites, "modebodyfx", build_fx())
    for name, data in sorted(projectile_templates().items()):
        write_json(os.path.join(content, "templates", name + ".json"), data)
    for name, data in sorted(FX_CLIPS.items()):
        write_json(os.path.join(content, "clips", name + ".json"), data)
        write_json(os.path.join(content, "animators", name + ".json"), fx_controller(name))
    update_hud(os.path.join(content, "templates", "HUD.json"))


if __name__ == "__main__":
    main()

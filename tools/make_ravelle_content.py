#!/usr/bin/env python3
"""Makes Ravelle启行, the drone and mech gunner on the hero kit base, and everything it needs: the
pixel-art sheets of both forms (every animator state its kit plays has its own frames), its drones,
bullets, missiles, the end skill's crack and blast, portrait and icons, the clips with their
animation events, the animator, sounds, the hero and projectile templates, the skill-cooldown widget,
the hero's data (the shop's levels) and its portrait on the HUD.

    python3 tools/make_ravelle_content.py
    # writes content/sprites/ravelle.png/.json (the gunner), ravellemech.png/.json (the mech),
    # ravellefx.png/.json (drones, shots, crack, blast, portrait, icons), content/clips/Ravelle*.json,
    # content/animators/Ravelle*.json, content/templates/Ravelle*.json, content/sounds/ravelle_*.wav,
    # content/data/Ravelle.json and the portrait Portrait14 in content/templates/HUD.json

Ravelle is a gunner in a slate flight jacket with an orange visor and a long-barrelled pistol, its
short silver hair swept back; the drones are small orange-eyed discs on two rotors. The mech is a
6-unit walker in gunmetal and ember orange: a round cockpit dome with the pilot's visor glowing, a
heavy right arm that ends in a cannon, a left arm with a blade, missile pods on the shoulders.

The gunner is drawn with the figure painter of the mode-driven heroes (modebody_art.py) in its own
palette, 64 x 64 cells; the mech is drawn here, 96 x 96 cells; 16 px per unit, feet at the pivot.
Standard library only; running it again gives byte-identical files.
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

NAME, KIT = "Ravelle", "Ravelle启行"
SHOWN = "Ravelle启行"  # the name players see
SHEET, MECH, FX = "ravelle", "ravellemech", "ravellefx"
PORTRAIT_SLOT = 14  # 0-12 belong to the heroes before it, 13 and 15 to the two made beside it
MCELL = 96
MPIVOT = (0.5, 8.0 / MCELL)  # the mech's feet at y 88

STYLE = {
    "sheet": SHEET, "element": "火", "weapon": "none", "hair": "spiky", "cape": "scarf", "coat": "tunic", "bulk": 0,
    "palette": mb.palette(skin="eec8a8", hair="d8dce8", hair_dark="8a90a8", coat="3a4658", coat_light="5c6c84",
                          coat_dark="1e2634", accent="ff8a2a", boots="1a1e28", cape="ff8a2a", blade="ffd080",
                          blade_edge="ff6a20", effect="ff9a3a"),
}
mb.HEROES[NAME] = STYLE  # the portrait painter looks the style up by name
P = STYLE["palette"]
GUN, GUN_DARK, GLOW, GLOW_SOFT = rgba("9aa4b8"), rgba("3a4050"), rgba("ffb040"), rgba("ff7a20", 150)
METAL, METAL_LIGHT, METAL_DARK, EMBER = rgba("5a6272"), rgba("8c96aa"), rgba("2a2e3a"), rgba("ff7a20")
OUTLINE = rgba("0c0e16")


# ------------------------------------------------------------------ the gunner

def gun_pose(f, aim=0, recoil=0, **kw):
    """Both hands forward on the pistol; `recoil` pulls the hands back after a shot."""
    pose = {"fx": 3, "bx": -3, "h": (8 - recoil, 4 - aim // 15), "b": (5 - recoil, 5 - aim // 15), "aim": aim,
            "bob": [0, 0, 1, 1][f % 4]}
    pose.update(kw)
    return pose


def states():
    stand, walk, run, jump, dash, parry = mb.stand, mb.walk, mb.run, mb.jump, mb.dash, mb.parry
    return {
        "idle": [stand(f, h=(4, 10), aim=-70) for f in range(4)],
        "walk": [dict(walk(f), aim=-60) for f in range(6)],
        "run": [dict(run(f), aim=-10) for f in range(6)],
        "dash": [dict(dash(f), aim=0) for f in range(3)],
        "parry": [dict(parry(f), aim=80) for f in range(3)],
        "jump": [dict(jump(f), aim=20) for f in range(2)],
        # two shots, each with its muzzle flash and recoil
        "attack1": [gun_pose(0), gun_pose(1, fx_gun=True), gun_pose(2, recoil=2), gun_pose(3, recoil=1)],
        "attack2": [gun_pose(0, aim=10, lean=1), gun_pose(1, aim=10, lean=2, fx_gun=True),
                    gun_pose(2, aim=10, recoil=2), gun_pose(3, aim=5, recoil=1)],
        # the ultimate's call: the gun raised, a ring of embers closes in (the mech comes in "Skill2")
        "skill": [gun_pose(f, aim=80, fx_glow=4 + 3 * f, fx_charge=f + 2) for f in range(5)],
        # the held attack: a two-handed charge, then the lance of light
        "skill3": [gun_pose(0, fx_charge=3), gun_pose(1, fx_charge=5), gun_pose(2, lean=-1, fx_gun=True, fx_beam=True),
                   gun_pose(3, lean=-2, recoil=3, fx_beam=True), gun_pose(0, recoil=1)],
        # the E skill: the gun up, two missiles out of the wrist pods
        "skill4": [gun_pose(0, aim=40), gun_pose(1, aim=45, fx_charge=4), gun_pose(2, aim=45, fx_gun=True, fx_glow=6),
                   gun_pose(3, aim=40, recoil=2), gun_pose(0, aim=20)],
        # the assist entry: dropping in with a landing roll of sparks, the gun already up
        "skill5": [dict(jump(1), aim=40, fx_streak=True), dict(jump(0), aim=30), gun_pose(0, bob=3, fx_ground=8),
                   gun_pose(1, fx_gun=True), gun_pose(2, recoil=2)],
    }


def draw_gun(c, pose, frame):
    """The long-barrelled pistol in the front hand, along `aim`, and its flash and beam."""
    pose = art.resolve(pose)
    hx, hy = pose["hand"]
    aim = pose.get("aim", 0)
    tip = art.point((hx, hy), aim, 9)
    c.line(hx, hy, tip[0], tip[1], GUN, 2)
    c.line(hx, hy, tip[0], tip[1], GUN_DARK, 1)
    grip = art.point((hx, hy), aim - 90, 3)
    c.line(hx, hy, grip[0], grip[1], GUN_DARK, 2)
    c.put(int(hx), int(hy) - 1, P["accent"])
    if pose.get("fx_gun"):
        for r, col in ((3, GLOW_SOFT), (2, GLOW), (1, rgba("fff4d0"))):
            c.disc(tip[0] + 2, tip[1], r, col)
    if pose.get("fx_beam"):
        end = art.point(tip, aim, 40)
        c.line(tip[0], tip[1], end[0], end[1], GLOW_SOFT, 3)
        c.line(tip[0], tip[1], end[0], end[1], rgba("fff4d0"), 1)


def draw_visor(c, pose):
    pose = art.resolve(pose)
    hx, hy = art.head_origin(STYLE, pose)
    c.rect(hx - 1, hy + 3, 6, 2, P["accent"])
    c.put(hx + 4, hy + 3, rgba("fff0c0"))


def build_gunner():
    def draw(s, x, y, pose, f):
        art.draw_figure(s, x, y, STYLE, pose, f)
        c = art.Canvas(s, x, y)
        draw_visor(c, pose)
        draw_gun(c, pose, f)

    st = states()
    return kit.figure_sheet(st, draw), st


# ------------------------------------------------------------------ the mech

class Big(art.Canvas):
    """A canvas of a 96 x 96 cell."""

    def put(self, x, y, c):
        if 0 <= x < MCELL and 0 <= y < MCELL:
            self.s.put(self.ox + int(x), self.oy + int(y), c)

    def outline(self, colour):
        s = self.s
        filled = {(x, y) for y in range(MCELL) for x in range(MCELL)
                  if s.pixels[(self.oy + y) * s.width + self.ox + x][3] > 0}
        for (x, y) in sorted(filled):
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (x + dx, y + dy)
                if n not in filled and 0 <= n[0] < MCELL and 0 <= n[1] < MCELL:
                    s.pixels[(self.oy + n[1]) * s.width + self.ox + n[0]] = colour


def mech_pose(**kw):
    """A mech pose: body lift/lean, stride of the two legs, right (cannon) and left (blade) arm angles."""
    pose = {"lift": 0, "lean": 0, "stride": 0, "cannon": -10, "blade": -70, "crouch": 0, "fx": None, "open": 1.0,
            "f": 0}
    pose.update(kw)
    return pose


def draw_leg(c, hip, stride, crouch, lift, front):
    col, dark = (METAL, METAL_DARK) if front else (METAL_DARK, OUTLINE)
    knee = (hip[0] + stride // 2 + 3, hip[1] + 14 - crouch // 2 - lift // 2)
    foot = (hip[0] + stride, 88 - lift)
    c.line(hip[0], hip[1], knee[0], knee[1], col, 7)
    c.line(knee[0], knee[1], foot[0], foot[1] - 3, col, 6)
    c.disc(knee[0], knee[1], 4, METAL_LIGHT if front else METAL)
    c.rect(foot[0] - 7, foot[1] - 4, 15, 4, dark)
    c.rect(foot[0] - 6, foot[1] - 5, 12, 2, col)


def draw_mech(s, ox, oy, pose, frame):
    c = Big(s, ox, oy)
    lift, lean, crouch = pose["lift"], pose["lean"], pose["crouch"]
    cx, top = 46 + lean, 28 + crouch - lift
    hip = (cx, top + 32)
    openness = pose["open"]
    # legs: the back one first
    if openness > 0.3:
        draw_leg(c, (hip[0] - 5, hip[1]), -pose["stride"], crouch, lift, False)
    # missile pods on the shoulders
    for dx in (-17, 9):
        c.rect(cx + dx, top - 2, 10, 8, METAL_DARK)
        for k in range(3):
            c.put(cx + dx + 2 + 3 * k, top, EMBER if pose["fx"] == "missiles" and (k + frame) % 2 == 0 else GUN)
    # the hull: a wide rounded box with a chest vent glowing ember
    c.rect(cx - 16, top + 4, 32, 26, METAL)
    c.rect(cx - 14, top + 6, 28, 3, METAL_LIGHT)
    c.rect(cx - 16, top + 26, 32, 4, METAL_DARK)
    vent = EMBER if frame % 2 == 0 else GLOW
    c.rect(cx - 6, top + 18, 12, 4, vent)
    c.rect(cx - 4, top + 19, 8, 2, rgba("fff0c0"))
    # cockpit dome with the pilot's visor
    c.disc(cx + 2, top + 2, 9 * openness + 1, METAL_LIGHT)
    c.disc(cx + 3, top + 2, 6 * openness + 1, rgba("23303e"))
    if openness > 0.5:
        c.rect(cx + 2, top + 1, 6, 2, P["accent"])
    if openness > 0.3:
        draw_leg(c, (hip[0] + 6, hip[1]), pose["stride"], crouch, lift, True)
    # the left arm with its blade, behind the hull's front edge
    sh = (cx - 14, top + 10)
    el = art.point(sh, pose["blade"] - 30, 10)
    c.line(sh[0], sh[1], el[0], el[1], METAL_DARK, 5)
    bt = art.point(el, pose["blade"], 22 * openness)
    c.line(el[0], el[1], bt[0], bt[1], rgba("e8eef8"), 3)
    c.line(el[0], el[1], bt[0], bt[1], EMBER, 1)
    # the right arm, a heavy cannon
    sh2 = (cx + 14, top + 12)
    c.disc(sh2[0], sh2[1], 5, METAL_LIGHT)
    muzzle = art.point(sh2, pose["cannon"], 26 * openness + 4)
    c.line(sh2[0], sh2[1], muzzle[0], muzzle[1], METAL, 8)
    c.line(sh2[0], sh2[1], muzzle[0], muzzle[1], METAL_DARK, 2)
    c.disc(muzzle[0], muzzle[1], 3, GUN_DARK)
    c.outline(OUTLINE)
    fx = pose["fx"]
    if fx in ("shot", "beam"):
        for r, col in ((6, GLOW_SOFT), (4, GLOW), (2, rgba("fff4d0"))):
            c.disc(muzzle[0] + 3, muzzle[1], r, col)
    if fx == "beam":
        end = art.point(muzzle, pose["cannon"], 60)
        c.line(muzzle[0], muzzle[1], end[0], end[1], GLOW_SOFT, 7)
        c.line(muzzle[0], muzzle[1], end[0], end[1], GLOW, 3)
        c.line(muzzle[0], muzzle[1], end[0], end[1], rgba("fff4d0"), 1)
    if fx == "slash":
        c.arc(cx - 4, top + 14, 30, pose["blade"] - 40, pose["blade"] + 70, GLOW_SOFT, 3)
        c.arc(cx - 4, top + 14, 30, pose["blade"] - 30, pose["blade"] + 60, rgba("fff4d0"), 1)
    if fx == "missiles":
        for k in range(4):
            x, y = cx - 14 + 8 * k, top - 8 - (frame * 5 + k * 3) % 14
            c.line(x, y, x + 2, y - 5, GLOW, 2)
            c.put(x, y + 2, GLOW_SOFT)
    if fx == "charge":
        for k in range(8):
            q = art.point((muzzle[0], muzzle[1]), frame * 45 + k * 45, 8 + (k % 2) * 3)
            c.put(int(q[0]), int(q[1]), GLOW)
        c.disc(muzzle[0], muzzle[1], 2 + frame % 3, GLOW_SOFT)
    if fx == "thrust":
        for k in range(5):
            c.rect(cx - 12 + 6 * k, 88 - lift + 2, 3, 4 + (frame + k) % 3, GLOW if k % 2 else GLOW_SOFT)
    if fx == "assemble":
        for k in range(10):
            q = art.point((cx, top + 16), k * 36 + frame * 20, 40 * (1 - openness) + 6)
            c.rect(int(q[0]), int(q[1]), 3, 3, METAL_LIGHT if k % 2 else EMBER)


def mech_states():
    M = mech_pose
    return {
        "mechidle": [M(lift=[0, 1, 1, 0][f], f=f) for f in range(4)],
        "mechwalk": [M(stride=[10, 5, 0, -10, -5, 0][f], lift=[0, 1, 2, 0, 1, 2][f], lean=1, f=f) for f in range(6)],
        "mechjump": [M(lift=4, crouch=-2, stride=4, fx="thrust", f=0), M(lift=6, stride=2, fx="thrust", f=1)],
        # in the air with jump held: a downward cannon shot and a blade sweep
        "mechattack": [M(lift=6, cannon=-40, fx="charge", f=0), M(lift=6, cannon=-40, fx="shot", f=1),
                       M(lift=6, blade=-10, fx="slash", f=2), M(lift=6, blade=-60, f=3)],
        # the held missile burst from the shoulder pods
        "mechattack2": [M(crouch=2, fx="missiles", cannon=20, f=f) for f in range(5)],
        # the three grounded melee steps: blade cut, cannon bash, rising cleave
        "mechmelee1": [M(blade=60, lean=-2), M(blade=10, lean=3, fx="slash", f=1), M(blade=-40, lean=4, fx="slash", f=2),
                       M(blade=-70, lean=1, f=3)],
        "mechmelee2": [M(cannon=30, lean=-3), M(cannon=0, lean=5, stride=6, fx="shot", f=1),
                       M(cannon=-5, lean=6, stride=8, fx="shot", f=2), M(cannon=-10, lean=2, f=3)],
        "mechmelee3": [M(blade=-80, crouch=4), M(blade=-20, crouch=2, lift=2, fx="slash", f=1),
                       M(blade=70, lift=6, fx="slash", f=2), M(blade=90, lift=3, f=3)],
        # the mech skill: the squad leaves the pods, then a burst of fire
        "mechskill1": [M(fx="missiles", f=f, cannon=10 + 5 * (f % 2)) for f in range(4)] +
                      [M(fx="shot", cannon=0, f=4), M(fx="charge", f=5), M(fx="shot", f=6), M(f=7)],
        # the end skill: the cannon charges, three beams sweep, the mech braces through the blast
        "mechskill2": ([M(crouch=3, cannon=60, fx="charge", f=f) for f in range(5)] +
                       [M(crouch=3, cannon=60 - 25 * k, fx="beam", f=k) for k in range(5)] +
                       [M(crouch=4, cannon=-30 + 20 * k, fx="beam", f=k) for k in range(3)] +
                       [M(crouch=2, cannon=-10, fx="charge", f=k) for k in range(3)]),
        # the transformation's second half: the parts fly in and close around the pilot
        "skill2": [M(open=0.15 + 0.17 * f, fx="assemble", f=f) for f in range(6)],
    }


def build_mech():
    st = mech_states()
    total = sum(len(v) for v in st.values())
    cols = 8
    s = Sheet(MCELL * cols, MCELL * ((total + cols - 1) // cols))
    i = 0
    for state in sorted(st):
        for f, pose in enumerate(st[state]):
            x, y = (i % cols) * MCELL, (i // cols) * MCELL
            draw_mech(s, x, y, pose, f)
            s.slice("%s_%d" % (state, f), x, y, MCELL, MCELL, MPIVOT)
            i += 1
    return s, st


# ------------------------------------------------------------------ drones, shots, crack, blast, HUD

def build_fx(gunner):
    s = Sheet(256, 128)
    for f in range(2):  # the drone: a disc with an orange eye and two rotors
        c = art.Canvas(s, 16 * f, 0)
        c.disc(8, 9, 5, METAL)
        c.disc(8, 9, 3, METAL_DARK)
        c.disc(9, 9, 1.5, EMBER)
        w = 6 if f == 0 else 3
        c.rect(8 - 6 - w // 2, 3, w, 1, METAL_LIGHT)
        c.rect(8 + 6 - w // 2, 3, w, 1, METAL_LIGHT)
        c.line(3, 4, 5, 6, METAL_DARK)
        c.line(13, 4, 11, 6, METAL_DARK)
        s.slice("drone_%d" % f, 16 * f, 0, 16, 16, (0.5, 0.5))
    c = art.Canvas(s, 32, 0)  # the bullet: an ember slug with a hot core
    c.rect(2, 6, 10, 4, GLOW_SOFT)
    c.rect(5, 7, 8, 2, GLOW)
    c.rect(10, 7, 3, 2, rgba("fff4d0"))
    s.slice("bullet", 32, 0, 16, 16, (0.5, 0.5))
    c = art.Canvas(s, 48, 0)  # the homing missile: a grey body, orange fins, a flame
    c.rect(4, 7, 8, 3, GUN)
    c.rect(11, 7, 2, 3, EMBER)
    c.rect(3, 5, 2, 2, EMBER)
    c.rect(3, 10, 2, 2, EMBER)
    c.rect(0, 8, 3, 1, GLOW)
    s.slice("missile", 48, 0, 16, 16, (0.5, 0.5))
    c = art.Canvas(s, 64, 0)  # a laser segment, stretched by the beam's line
    for y in range(16):
        a = max(0, 255 - abs(y - 8) * 40)
        c.rect(0, y, 16, 1, rgba("ffb040", a))
    c.rect(0, 7, 16, 2, rgba("fff4d0"))
    s.slice("laser", 64, 0, 16, 16, (0.5, 0.5))
    # the crack: a glowing fissure 64 px long
    c = art.Canvas(s, 0, 16)
    for x in range(64):
        y = 8 + int(2 * math.sin(x * 0.7) + math.sin(x * 1.9))
        c.rect(x, y - 1, 1, 3, rgba("7a1808"))
        c.put(x, y, EMBER if x % 5 else rgba("fff0c0"))
    s.slice("crack", 0, 16, 64, 16, (0.5, 0.5))
    # the blast along the crack: a band of fire 64 x 32
    c = art.Canvas(s, 64, 16)
    for x in range(64):
        h = 10 + int(5 * math.sin(x * 0.45) + 3 * math.sin(x * 1.3))
        for y in range(16 - h, 16 + h):
            d = abs(y - 16) / max(h, 1)
            col = rgba("fff4d0") if d < 0.3 else GLOW if d < 0.6 else GLOW_SOFT
            c.put(x, y, col)
    s.slice("blast", 64, 16, 64, 32, (0.5, 0.5))
    for f in range(4):  # a chain particle of the blast: a puff of fire
        c = art.Canvas(s, 128 + 16 * f, 16)
        c.disc(8, 8, 6 - f, GLOW_SOFT)
        c.disc(8, 8, 4 - f, GLOW)
        c.disc(8, 8, max(1, 2 - f), rgba("fff4d0"))
        s.slice("puff_%d" % f, 128 + 16 * f, 16, 16, 16, (0.5, 0.5))
    mb.portrait(s, 0, 64, NAME, gunner)
    s.slice("portrait", 0, 64, 48, 48, (0.5, 0.5))
    for which in (0, 1):  # the skill icon (two missiles) and the ultimate icon (the mech's dome)
        c = art.Canvas(s, 48 + 24 * which, 64)
        c.disc(12, 12, 11, rgba("141820"))
        c.ring(12, 12, 11, 2, EMBER)
        if which == 0:
            for k in (0, 1):
                c.line(6 + 6 * k, 17, 10 + 6 * k, 7, GUN, 2)
                c.put(10 + 6 * k, 6, EMBER)
        else:
            c.disc(12, 13, 6, METAL_LIGHT)
            c.rect(10, 12, 6, 2, EMBER)
        s.slice("icon_%d" % which, 48 + 24 * which, 64, 24, 24, (0.5, 0.5))
    c = art.Canvas(s, 96, 64)  # the widget's gauge
    c.rect(0, 0, 32, 8, rgba("141820"))
    c.rect(0, 8, 32, 8, EMBER)
    s.slice("gauge_back", 96, 64, 32, 8, (0.5, 0.5))
    s.slice("gauge_fill", 96, 72, 32, 8, (0.5, 0.5))
    return s


# ------------------------------------------------------------------ clips and the animator

ev = kit.ev


ATTACK, SKILL, SPECIAL = 2, 3, 12  # the kit's states handed to Animtrigger


# (animator state, clip name, sheet, sheet state, frame rate, loop, events)
def clip_table():
    return [
        ("Idle", "RavelleIdle", SHEET, "idle", 6, True, []),
        ("Walk", "RavelleWalk", SHEET, "walk", 10, True, []),
        ("Run", "RavelleRun", SHEET, "run", 14, True, []),
        ("Dash", "RavelleDash", SHEET, "dash", 16, False, []),
        ("Parry", "RavelleParry", SHEET, "parry", 8, False, []),
        ("Jump", "RavelleJump", SHEET, "jump", 8, True, []),
        ("Attack1", "RavelleAttack1", SHEET, "attack1", 12, False, [ev(1, "Animtrigger", ATTACK)]),
        ("Attack2", "RavelleAttack2", SHEET, "attack2", 12, False, [ev(1, "Animtrigger", ATTACK)]),
        ("Skill", "RavelleSkill", SHEET, "skill", 8, False, [ev(0, "PlaySelfSound", 2)]),
        ("Skill2", "RavelleSkill2", MECH, "skill2", 8, False, [ev(0, "PlaySelfSound", 3)]),
        ("Skill3", "RavelleSkill3", SHEET, "skill3", 8, False, [ev(2, "Skill3")]),
        ("Skill4", "RavelleSkill4", SHEET, "skill4", 10, False, [ev(2, "Animtrigger", SKILL)]),
        ("Skill5", "RavelleSkill5", SHEET, "skill5", 10, False, [ev(2, "RavelleSendDrawn"), ev(3, "Animtrigger", ATTACK)]),
        ("机甲idle", "RavelleMechIdle", MECH, "mechidle", 5, True, []),
        ("机甲walk", "RavelleMechWalk", MECH, "mechwalk", 10, True, []),
        ("机甲jump", "RavelleMechJump", MECH, "mechjump", 8, True, []),
        ("机甲attack", "RavelleMechAttack", MECH, "mechattack", 10, False,
         [ev(1, "Animtrigger", ATTACK), ev(2, "StartAttacking"), ev(3, "StopAttacking")]),
        ("机甲attack2", "RavelleMechAttack2", MECH, "mechattack2", 6, False, [ev(0, "PlaySelfSound", 4)]),
        ("机甲melee1", "RavelleMechMelee1", MECH, "mechmelee1", 10, False, [ev(1, "StartAttacking"), ev(3, "StopAttacking")]),
        ("机甲melee2", "RavelleMechMelee2", MECH, "mechmelee2", 10, False, [ev(1, "StartAttacking"), ev(3, "StopAttacking")]),
        ("机甲melee3", "RavelleMechMelee3", MECH, "mechmelee3", 10, False, [ev(1, "StartAttacking"), ev(3, "StopAttacking")]),
        # the mech skill sends the squad of seven, moves it to its strike points and lets it fire
        ("机甲skill1", "RavelleMechSkill1", MECH, "mechskill1", 8, False,
         [ev(0, "SendMultiDrawnToTarget"), ev(2, "Animtrigger", SKILL), ev(4, "ActivateDrawns"),
          ev(7, "CommandDrawnsToAttack")]),
        ("机甲skill2", "RavelleMechSkill2", MECH, "mechskill2", 10, False, [ev(0, "PlaySelfSound", 5)]),
    ]


def fx_clips():
    return {
        "RavelleDroneSpin": {"frames": [FX + "/drone_0", FX + "/drone_1"], "frameRate": 12, "loop": True},
        "RavellePuff": {"frames": ["%s/puff_%d" % (FX, f) for f in range(4)], "frameRate": 6, "loop": False},
    }


# ------------------------------------------------------------------ sounds

def zap(length, f0, f1, seed):
    """A short falling tone over a burst of noise: a shot."""
    n, out, phase = snd.Noise(seed), [], 0.0
    count = int(snd.RATE * length)
    for i in range(count):
        t = i / snd.RATE
        f = f0 + (f1 - f0) * t / length
        phase += 2 * math.pi * f / snd.RATE
        out.append((0.6 * math.sin(phase) + 0.4 * n.next()) * snd.envelope(t, 0.003, length))
    return out


def hum(length, f0, f1, seed):
    """A rising machine hum with a grain of noise: the mech powering up."""
    n, out, phase = snd.Noise(seed), [], 0.0
    count = int(snd.RATE * length)
    for i in range(count):
        t = i / snd.RATE
        f = f0 + (f1 - f0) * (t / length) ** 2
        phase += 2 * math.pi * f / snd.RATE
        s = math.copysign(1, math.sin(phase)) * 0.3 + 0.3 * math.sin(phase * 2) + 0.2 * n.next()
        out.append(s * snd.envelope(t, 0.05, length))
    return out


# Index 1 the shot (gated by the kit), 2 the call of the mech, 3 its assembling, 4 the missile
# salvo, 5 the end skill's charge; 0 the assist entry's whoosh.
SOUNDS = [("ravelle_entry", lambda: snd.swing(0.3, 300, 2600, 71)),
          ("ravelle_shot", lambda: zap(0.09, 1800, 500, 72)),
          ("ravelle_call", lambda: hum(0.7, 120, 520, 73)),
          ("ravelle_assemble", lambda: hum(0.6, 80, 260, 74)),
          ("ravelle_salvo", lambda: zap(0.25, 900, 200, 75)),
          ("ravelle_charge", lambda: hum(1.0, 200, 1200, 76))]


# ------------------------------------------------------------------ templates and data

def hero_template():
    return {"name": NAME, "tag": "Player", "layer": "Player", "components": [
        {"type": "SpriteRenderer", "sprite": SHEET + "/idle_0", "sortingLayerName": "Entity", "sortingOrder": 3},
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2]},
        {"type": "Animator", "controller": NAME},
        {"type": "Controlable", "team": "Player", "speed": 8, "height": 2.9, "baseATK": 20, "cameraeffect": 1,
         "hb1": "TrainingHealthBar", "gethiteffect": ["HitSpark", None], "attackarea": ["MechArea"],
         "SelfElement": "火", "Info": NAME, "building": ["OneWayPlatform"],
         "skillIcon": FX + "/icon_0", "ultIcon": FX + "/icon_1"},
        {"type": KIT, "bullets": ["RavelleBullet", "RavelleMissile", "RavelleLaser", "RavelleDrone"],
         "Attackpivot": "Attackpivot", "SoundEffects": [name for name, _ in SOUNDS],
         "Effects": [None, "RavelleChargeGlow"], "SkillCooldownUITemplate": "RavelleSkillCooldownUI",
         "EndSkillLaserTemplate": "RavelleSweepLaser", "EndSkillRiftTemplate": "RavelleRift",
         "portraitIndex": PORTRAIT_SLOT},
        {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        {"type": "AudioSource"}],
        "children": [
            {"name": "CMP", "position": [0, 1.5]},
            # the pistol's muzzle; the mech's cannon fires from the same point
            {"name": "Attackpivot", "position": [1.2, 1.5]},
            # the mech's melee reach, in front of it
            {"name": "MechArea", "position": [2.2, 1.6], "components": [
                {"type": "CircleCollider2D", "radius": 2.4, "isTrigger": True},
                {"type": "CircleCollider2D", "radius": 3.4, "isTrigger": True}, {"type": "attackarea"}]}]}


def bullet_template():
    return {"name": "RavelleBullet", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": FX + "/bullet", "sortingLayerName": "Effect", "sortingOrder": 6},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": 0.25, "isTrigger": True},
        {"type": "NormalBullet", "bulletGround": ["Ground"], "particle_name": "发射"}]}


def missile_template():
    return {"name": "RavelleMissile", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": FX + "/missile", "sortingLayerName": "Effect", "sortingOrder": 6},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
        {"type": "TrailRenderer", "time": 0.25, "minVertexDistance": 0.15, "startWidth": 0.18, "endWidth": 0,
         "startColor": [1, 0.55, 0.15, 0.9], "endColor": [1, 0.3, 0.05, 0], "sortingLayerName": "Effect",
         "sortingOrder": 4},
        {"type": "HomingBullet", "bulletGround": ["Ground"], "particle_name": "冲击", "turnSpeed": 6}]}


def laser_template():
    return {"name": "RavelleLaser", "layer": "Bullet", "components": [
        {"type": "BoxCollider2D", "size": [14, 0.6], "offset": [7, 0], "isTrigger": True},
        {"type": "LineRenderer", "useWorldSpace": False, "positions": [[0, 0, 0], [14, 0, 0]], "startWidth": 0.6,
         "endWidth": 0.35, "startColor": [1, 0.95, 0.7, 1], "endColor": [1, 0.45, 0.1, 0.8],
         "sortingLayerName": "Effect", "sortingOrder": 7},
        {"type": "Laser", "delay": 0.1, "lifetime": 0.45, "hitcd": 0.15}]}


def drone_template():
    return {"name": "RavelleDrone", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": FX + "/drone_0", "sortingLayerName": "Effect", "sortingOrder": 5},
        {"type": "Animator", "controller": "RavelleDroneSpin"},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True, "bodyType": "Kinematic"},
        {"type": "RavelleDrown", "hitnum": 0}]}


def sweep_laser_template():
    return {"name": "RavelleSweepLaser", "components": [{"type": "RavelleSweepLaser", "maxWidth": 0.9}]}


def rift_template():
    return {"name": "RavelleRift", "components": [
        {"type": "RavelleRift", "riftTexture": FX + "/crack", "explosionTexture": FX + "/blast",
         "explosionParticleTemplate": "RavelleBlastPuff", "compositeExplosionTemplate": "RavelleBigBlast"}]}


def puff_template(name, scale, order):
    return {"name": name, "scale": [scale, scale, 1], "components": [
        {"type": "SpriteRenderer", "sprite": FX + "/puff_0", "sortingLayerName": "Effect", "sortingOrder": order},
        {"type": "Animator", "controller": "RavellePuff"},
        {"type": "Light2D", "color": "#ff8a30", "intensity": 0.9, "sortingLayerName": "Effect", "sortingOrder": 1,
         "size": 3 * scale}]}


def charge_glow_template():
    return {"name": "RavelleChargeGlow", "components": [
        {"type": "Light2D", "color": "#ffa040", "intensity": 1.2, "sortingLayerName": "Effect", "sortingOrder": 1,
         "size": 5}]}


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def widget_template():
    # Child 2 the gauge slider (assist charges, or mech attacks left), child 3 its caption; the kit
    # shows those two and hides the rest.
    return {"name": "RavelleSkillCooldownUI", "components": [rect((0, 1), (0, 1), (0, 1), (220, -186), (240, 56))],
            "children": [
                {"name": "Backing", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                                                   {"type": "Image", "color": "#0a0f2066", "raycastTarget": False}]},
                {"name": "Unused", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))]},
                {"name": "Gauge", "components": [
                    rect((0, 0), (1, 0), (0.5, 0), (0, 6), (-12, 14)),
                    {"type": "Image", "sprite": FX + "/gauge_back", "raycastTarget": False},
                    {"type": "Slider", "fillRect": "Gauge/Fill", "minValue": 0, "maxValue": 1, "value": 1,
                     "interactable": False}],
                 "children": [{"name": "Fill", "components": [
                     rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                     {"type": "Image", "sprite": FX + "/gauge_fill", "raycastTarget": False}]}]},
                {"name": "Caption", "components": [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 30)),
                                                   {"type": "Text", "text": "支援", "fontSize": 24,
                                                    "color": "#ffb060"}]}]}


# The shop's levels; what each does is in roster/ravelle/ (read from the body's level at use).
LEVELS = [(60, "技能冷却缩短至 4 秒（原为 5 秒）。"),
          (120, "造成伤害的 4% 转化为专属大招能量（原为 3%）。"),
          (200, "技能的攻击力加成持续 14 秒（原为 10 秒）。"),
          (300, "登场支援不再消耗支援次数。"),
          (420, "机甲形态受到的伤害降至 5%（原为 10%）。"),
          (600, "终结技裂隙爆炸的伤害提升至攻击力的 300%（原为 220%）。")]


def main():
    content = kit.content_folder()
    gunner, st = build_gunner()
    mech, mst = build_mech()
    sprites = os.path.join(content, "sprites")
    write_sheet(sprites, SHEET, gunner)
    write_sheet(sprites, MECH, mech)
    write_sheet(sprites, FX, build_fx(gunner))
    counts = {k: len(v) for k, v in st.items()}
    counts.update({k: len(v) for k, v in mst.items()})
    kit.write_hero_animator(content, NAME, [(state, clip_name, kit.clip(kit.frames(sheet, sheet_state, counts[sheet_state]),
                                                                        rate, loop, events))
                                            for state, clip_name, sheet, sheet_state, rate, loop, events in clip_table()])
    kit.write_effect_animators(content, fx_clips())
    templates = {NAME: hero_template(), "RavelleBullet": bullet_template(), "RavelleMissile": missile_template(),
                 "RavelleLaser": laser_template(), "RavelleDrone": drone_template(),
                 "RavelleSweepLaser": sweep_laser_template(), "RavelleRift": rift_template(),
                 "RavelleBlastPuff": puff_template("RavelleBlastPuff", 1.5, 21),
                 "RavelleBigBlast": puff_template("RavelleBigBlast", 6, 22),
                 "RavelleChargeGlow": charge_glow_template(), "RavelleSkillCooldownUI": widget_template()}
    for name, data in templates.items():
        mb.write_json(os.path.join(content, "templates", name + ".json"), data)
    levels = [(i + 1, cost, text) for i, (cost, text) in enumerate(LEVELS)]
    kit.write_hero_files(content, NAME, SHOWN, FX + "/portrait", 3, levels, SOUNDS, PORTRAIT_SLOT, FX + "/portrait")


if __name__ == "__main__":
    main()

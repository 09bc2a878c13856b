#!/usr/bin/env python3
"""Makes Miraxa, the gear-drone gunner on the hero kit base, and everything she needs: her pixel-art
sheet (every state the kit plays has its own frames, the overheated barrage too), her ice bullet,
flying sword, gear drone and laser, her portrait and icons, the clips with their animation events,
the animators, her sounds, the hero and projectile templates, her data (the shop's upgrade levels),
her portrait on the HUD, and her entry in the training zone's upgrade shop.

    python3 tools/make_miraxa_content.py
    # writes content/sprites/miraxa.png/.json, content/sprites/miraxafx.png/.json,
    # content/clips/Miraxa*.json, content/animators/Miraxa*.json,
    # content/templates/Miraxa.json, MiraxaBullet.json, MiraxaSword.json, MiraxaDrone.json,
    # MiraxaLaser.json, content/data/Miraxa.json, content/sounds/miraxa_*.wav, the portrait
    # Portrait15 in content/templates/HUD.json and "Miraxa" in the shop list of 实战模拟区

Miraxa is drawn with the figure painter of the mode-driven heroes (modebody_art.py) in a palette and
silhouette of her own: a silver ponytail under brass goggles, a navy long coat with copper trim, a
gear pack on her back and a six-barrelled hand gatling instead of a blade. Every frame is a 64 x 64
cell, 16 px per unit, feet at the cell's pivot. Standard library only; running it again gives
byte-identical files.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit_hero_content as kit  # noqa: E402
import make_modebody_content as mb  # noqa: E402
import make_sounds as snd  # noqa: E402
import modebody_art as art  # noqa: E402
from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

NAME, SHEET, FX = "Miraxa", "miraxa", "miraxafx"
SHOWN = "米拉克莎"  # the name players see
# HUD portraits 0-3 are the training heroes', 4-10 the mode-driven heroes', 11 Corwen's, 12
# Selvaran's, 13 and 14 the other kit heroes'.
PORTRAIT_SLOT = 15

STYLE = {
    "sheet": SHEET, "element": "冰", "weapon": "gatling", "hair": "ponytail", "coat": "long",
    "palette": mb.palette(skin="f2d6c4", hair="d4dce8", hair_dark="8a96ac", coat="23304e", coat_light="3e5684",
                          coat_dark="141c30", accent="c8863a", boots="2a2230", sleeve="2c3c60", sleeve_dark="182240",
                          blade="cfe8ff", blade_edge="7ab8e8", effect="9ee4ff", grip="4a3a30"),
}
mb.HEROES[NAME] = STYLE  # the portrait painter looks the style up by name

P = STYLE["palette"]
BRASS, BRASS_DARK, STEEL, STEEL_DARK = rgba("d8a848"), rgba("8a6420"), rgba("b8c0cc"), rgba("5a6270")
HOT, HOTTER = rgba("ff7a30"), rgba("ffd080")
ICE, ICE_PALE = rgba("9ee4ff"), rgba("e8f8ff")

parry = mb.parry
ev = kit.ev


# ------------------------------------------------------------------ her poses

def aimed(f, aim=0, **kw):
    """The gatling held level at the hip, the back hand on its grip; `kick` pushes it back."""
    kick = kw.pop("kick", 0)
    pose = {"fx": 3, "bx": -4, "h": (7 - kick, 6 - aim // 15), "b": (3 - kick, 7), "aim": aim,
            "bob": [0, 0, 1, 1][f % 4]}
    pose.update(kw)
    return pose


def barrage(f, hot):
    """The barrage: braced wide, the barrels spinning, a flash on every other frame."""
    return aimed(f, 0, kick=f % 2, fx=5, bx=-6, lean=-1, spin=f, flash=f % 2 == 0, hot=hot,
                 steam=hot and f % 3 == 1)


def states():
    return {
        "idle": [aimed(f, -25, spin=0) for f in range(4)],
        "run": [dict(mb.run(f), aim=-20, h=(5, 8), b=(1, 8), spin=f % 2) for f in range(6)],
        "jump": [dict(mb.jump(f), aim=-30, h=(6, 4), spin=0) for f in range(2)] +
                [dict(mb.fall(f), aim=-40, spin=0) for f in range(2)],
        "dash": [dict(mb.dash(f), aim=-10, spin=0) for f in range(3)],
        "parry": [dict(parry(f), aim=90, h=(4, -2), spin=0) for f in range(3)],
        # the combo: a snap shot, a rising burst, a charged ice shot
        "attack1": [aimed(0, 0, spin=0), aimed(1, 0, kick=2, flash=True, spin=1), aimed(2, 0, kick=1, spin=2),
                    aimed(3, 0, spin=3)],
        "attack2": [aimed(0, 20, spin=0), aimed(1, 35, kick=2, flash=True, spin=1),
                    aimed(2, 45, kick=1, spin=2, fx_spark=(art.FOOT_X + 4, 6)), aimed(3, 30, spin=3),
                    aimed(0, 10, spin=0)],
        "attack3": [aimed(0, 0, spin=f, fx_charge=2 + 2 * f) for f in range(3)] +
                   [aimed(1, 0, kick=3, flash=True, spin=3, icy=True), aimed(2, 0, kick=2, spin=4, icy=True),
                    aimed(3, 0, spin=5)],
        "barrage": [barrage(f, False) for f in range(6)],
        "barrage_hot": [barrage(f, True) for f in range(6)],
        # the skill: airborne on the pack's rotor, knees up, two gears spinning off
        "eskill": [dict(aimed(f, -15, spin=f % 2), fx=4, bx=-1, fl=6, bl=5, rotor=f, bob=-1 + f % 2) for f in range(4)],
        # the ultimate: gun raised, the pack opens, the swarm takes off
        "ult": [dict(aimed(f % 4, 60 + 5 * f, spin=f), rotor=f, swarm=f, fx_glow=4 + 2 * f) for f in range(6)] +
               [aimed(f % 4, 10, spin=f, flash=f % 2 == 0, rotor=f, swarm=6) for f in range(4)],
    }


# ------------------------------------------------------------------ drawing her

def draw_gun(c, pose, frame):
    """A six-barrelled hand gatling: a brass housing at the hand, a drum below it, a barrel cluster
    whose lit barrel walks around as it spins, glowing orange when it is overheated."""
    hand, aim = pose["hand"], pose.get("aim", 0)
    back = art.point(hand, aim + 180, 4)
    c.line(back[0], back[1], hand[0], hand[1], BRASS_DARK, 4)
    c.line(back[0], back[1], hand[0], hand[1], BRASS, 2)
    drum = art.point(art.point(hand, aim + 180, 1), aim - 90, 3)
    c.disc(drum[0], drum[1], 2, STEEL_DARK)
    c.put(int(drum[0]), int(drum[1]), BRASS)
    spin = pose.get("spin", 0)
    hot = pose.get("hot")
    for k, side in enumerate((-1, 0, 1)):
        root = art.point(hand, aim + 90 * side, 1) if side else hand
        tip = art.point(root, aim, 11)
        lit = (spin + k) % 3 == 0
        colour = (HOTTER if lit else HOT) if hot else (STEEL if lit else STEEL_DARK)
        c.line(root[0], root[1], tip[0], tip[1], colour, 1)
    ring = art.point(hand, aim, 7)
    c.line(*art.point(ring, aim + 90, 2), *art.point(ring, aim - 90, 2), BRASS, 1)


def draw_pack(c, pose, frame):
    """The gear pack on her back: a brass cog, with the rotor's blur above it in flight."""
    x, y, w, h = art.torso_box(STYLE, pose)
    cx, cy = x - 2, y + 5
    teeth = 8
    for i in range(teeth):
        a = i * 360 / teeth + pose.get("spin", 0) * 12
        q = art.point((cx, cy), a, 4)
        c.put(int(round(q[0])), int(round(q[1])), BRASS_DARK)
    c.disc(cx, cy, 3, BRASS)
    c.put(cx, cy, BRASS_DARK)
    if "rotor" in pose:
        r = pose["rotor"]
        half = 7 - (r % 2) * 2
        c.rect(cx - half, cy - 8, 2 * half, 1, art.with_alpha(STEEL, 170))
        c.rect(cx - 1, cy - 7, 2, 3, STEEL_DARK)


def draw_goggles(c, pose):
    hx, hy = art.head_origin(STYLE, pose)
    c.rect(hx - 3, hy - 1, 7, 1, BRASS_DARK)
    c.rect(hx - 1, hy - 2, 2, 2, BRASS)
    c.rect(hx + 2, hy - 2, 2, 2, BRASS)
    c.put(hx + 2, hy - 2, ICE_PALE)


def draw_extras(c, pose, frame):
    hand, aim = pose["hand"], pose.get("aim", 0)
    tip = art.point(hand, aim, 13)
    if pose.get("flash"):
        colour = HOTTER if pose.get("hot") else ICE_PALE
        for d in range(4):
            q = art.point(tip, aim, d)
            c.put(int(q[0]), int(q[1]), colour)
        for side in (-1, 1):
            q = art.point(art.point(tip, aim, 1), aim + 60 * side, 2)
            c.put(int(q[0]), int(q[1]), ICE if not pose.get("hot") else HOT)
    if pose.get("icy"):
        for d in range(0, 20, 2):
            q = art.point(tip, aim, d)
            c.put(int(q[0]), int(q[1]) - (d // 2) % 2, ICE)
    if pose.get("steam"):
        for i in range(5):
            q = art.point(hand, aim, 4 + 2 * i)
            c.put(int(q[0]) + i % 2, int(q[1]) - 3 - i, art.with_alpha(rgba("e0e0e8"), 180 - 25 * i))
    if pose.get("hot"):
        c.put(int(hand[0]) - 1, int(hand[1]) - 2, HOT)
    if "swarm" in pose:
        n = pose["swarm"]
        for i in range(min(n + 1, 7)):
            gx, gy = 10 + i * 7, 10 - (i % 3) * 3 - (frame % 2)
            c.disc(gx, gy, 2, BRASS)
            c.put(gx, gy, BRASS_DARK)
            c.put(gx - 2, gy - 2, STEEL)
            c.put(gx + 2, gy - 2, STEEL)


def draw_miraxa(sheet, ox, oy, pose, frame):
    c = art.Canvas(sheet, ox, oy)
    pose = art.resolve(pose)
    draw_pack(c, pose, frame)
    art.draw_arm(c, STYLE, pose, "back")
    art.draw_legs(c, STYLE, pose)
    art.draw_torso(c, STYLE, pose)
    art.draw_head(c, STYLE, pose)
    draw_goggles(c, pose)
    art.draw_arm(c, STYLE, pose, "front")
    draw_gun(c, pose, frame)
    c.outline_pass(P["outline"])
    art.draw_effects(c, STYLE, pose, frame)
    draw_extras(c, pose, frame)


def build_sheet():
    st = states()
    return kit.figure_sheet(st, draw_miraxa), st


# ------------------------------------------------------------------ bullet, sword, drone, portrait, icons

def draw_bullet(c, f):
    """An ice round, 12 x 6, pointing right."""
    c.rect(2, 2, 7, 2, ICE)
    c.rect(8, 2, 2, 2, ICE_PALE)
    c.put(10, 3, ICE_PALE)
    c.rect(0 + f, 3, 2, 1, art.with_alpha(ICE, 120))


def draw_sword(c, f):
    """The flying sword, 32 x 8, pointing right: a pale ice blade with a brass guard."""
    c.rect(2, 3, 6, 2, P["grip"])
    c.rect(8, 1, 2, 6, BRASS)
    c.rect(10, 3, 19, 2, P["blade"])
    c.line(10, 3, 28, 3, ICE_PALE, 1)
    c.put(29, 4, ICE_PALE)
    c.put(30, 4, ICE)
    if f:
        for k in range(0, 18, 4):
            c.put(11 + k, 5, ICE)


def draw_drone(c, f):
    """A gear drone, 24 x 24: a brass cog body with a steel eye, two little rotors that blur."""
    cx, cy = 12, 13
    for i in range(10):
        q = art.point((cx, cy), i * 36 + f * 9, 7)
        c.rect(int(round(q[0])) - 1, int(round(q[1])) - 1, 2, 2, BRASS_DARK)
    c.disc(cx, cy, 6, BRASS)
    c.disc(cx, cy, 3, STEEL_DARK)
    c.disc(cx, cy, 1, ICE)
    for side in (-1, 1):
        x = cx + side * 8
        half = 4 - (f % 2) * 2
        c.rect(x - half, 3, 2 * half, 1, STEEL)
        c.rect(x, 4, 1, 3, STEEL_DARK)


def draw_icon(c, which):
    c.disc(12, 12, 11, art.mix(P["coat_dark"], rgba("101018"), 0.3))
    c.ring(12, 12, 11, 2, ICE)
    if which == 0:  # the skill: a gear with wings of wind
        for i in range(8):
            q = art.point((12, 12), i * 45, 6)
            c.rect(int(q[0]) - 1, int(q[1]) - 1, 2, 2, BRASS)
        c.disc(12, 12, 4, BRASS)
        c.disc(12, 12, 2, STEEL_DARK)
        c.line(3, 16, 7, 14, ICE_PALE, 1)
        c.line(21, 16, 17, 14, ICE_PALE, 1)
    else:  # the ultimate: three drones over a burst
        for gx, gy in ((7, 9), (12, 6), (17, 9)):
            c.disc(gx, gy, 2, BRASS)
            c.put(gx, gy, STEEL_DARK)
        for d in range(-2, 3):
            c.line(12, 13, 12 + 3 * d, 20, ICE, 1)


def build_fx(hero_sheet):
    s = Sheet(192, 96)
    for f in range(2):
        draw_bullet(art.Canvas(s, 12 * f, 0), f)
        s.slice("bullet_%d" % f, 12 * f, 0, 12, 6, (0.5, 0.5))
    for f in range(2):
        draw_sword(art.Canvas(s, 32 + 32 * f, 0), f)
        s.slice("sword_%d" % f, 32 + 32 * f, 0, 32, 8, (0.5, 0.5))
    for f in range(4):
        draw_drone(art.Canvas(s, 24 * f, 8), f)
        s.slice("drone_%d" % f, 24 * f, 8, 24, 24, (0.5, 0.5))
    mb.portrait(s, 96, 32, NAME, hero_sheet)
    s.slice("portrait", 96, 32, 48, 48, (0.5, 0.5))
    for which in (0, 1):
        draw_icon(art.Canvas(s, 144 + 24 * which, 32), which)
        s.slice("icon_%d" % which, 144 + 24 * which, 32, 24, 24, (0.5, 0.5))
    # the laser's muzzle: a ring of frost, three frames
    for f in range(3):
        c = art.Canvas(s, 16 * f, 40)
        c.ring(8, 8, 3 + 2 * f, 1, art.with_alpha(ICE, 230 - 60 * f))
        c.disc(8, 8, 2 - f // 2, ICE_PALE)
        s.slice("frost_%d" % f, 16 * f, 40, 16, 16, (0.5, 0.5))
    return s


# ------------------------------------------------------------------ clips and the animator



def seq(state, n, repeat=1):
    return ["%s_%d" % (state, f % n) for f in range(n * repeat)]


# Sound indexes: 0-2 the combo's shots, 3 the rotor, 4 the swarm, 5 the overheated shot (the kit's
# own), 6 the barrage's rattle.
SHOT, ROTOR, SWARM, OVERHEATED, RATTLE = 0, 3, 4, 5, 6

# The barrage's clip starts again while attack is held once 90 % of it has played, which restarts
# its shot clock: 27 frames at 20 a second (1.35 s) let that fall just after a shot, both at the
# normal and at the overheated rate, so the rhythm holds across the restarts.
BARRAGE_FRAMES, BARRAGE_RATE = 27, 20


def clip_table(n):
    rattle = [ev(f, "PlaySelfSound", RATTLE) for f in range(0, BARRAGE_FRAMES, 6)]
    return [
        ("Idle", "MiraxaIdle", seq("idle", n["idle"]), 6, True, []),
        ("Run", "MiraxaRun", seq("run", n["run"]), 12, True, []),
        ("Parry", "MiraxaParry", seq("parry", n["parry"]), 8, False, []),
        ("Jump", "MiraxaJump", seq("jump", n["jump"]), 6, False, []),
        ("Dash", "MiraxaDash", seq("dash", n["dash"]), 16, False, []),
        # the blows are the body's attack areas, struck on the frame the gun fires
        ("Attack1", "MiraxaAttack1", seq("attack1", n["attack1"]), 12, False,
         [ev(1, "PlaySelfSound", SHOT), ev(1, "StartAttacking"), ev(3, "StopAttacking")]),
        # the second shot drops the flying sword on the nearest foe
        ("Attack2", "MiraxaAttack2", seq("attack2", n["attack2"]), 12, False,
         [ev(1, "PlaySelfSound", SHOT + 1), ev(1, "StartAttacking"), ev(2, "Animtrigger", 12),
          ev(4, "StopAttacking")]),
        # the third charges and fires the ice laser, at the target that frame's blow has just found
        ("Attack3", "MiraxaAttack3", seq("attack3", n["attack3"]), 12, False,
         [ev(3, "PlaySelfSound", SHOT + 2), ev(3, "StartAttacking"), ev(3, "Skill3"), ev(5, "StopAttacking")]),
        ("Special_Attack", "MiraxaBarrage", seq("barrage", n["barrage"], 5)[:BARRAGE_FRAMES], BARRAGE_RATE, False,
         rattle),
        ("Special_Attack_Overheat", "MiraxaBarrageOverheat", seq("barrage_hot", n["barrage_hot"], 5)[:BARRAGE_FRAMES],
         BARRAGE_RATE, False, []),
        ("Eskill", "MiraxaEskill", seq("eskill", n["eskill"]), 10, True, [ev(0, "PlaySelfSound", ROTOR)]),
        # the swarm flies out, takes its strike points and fires; the clip's end is the ultimate's
        ("Ult", "MiraxaUlt", seq("ult", n["ult"]) + ["ult_%d" % (n["ult"] - 1)] * 8, 10, False,
         [ev(1, "PlaySelfSound", SWARM), ev(2, "SendMultiDrawnToTarget"), ev(7, "ActivateDrawns"),
          ev(11, "CommandDrawnsToAttack"), ev(17, "OnAnimationEnd")]),
    ]




def fx_clips():
    return {
        "MiraxaDroneSpin": {"frames": ["%s/drone_%d" % (FX, f) for f in range(4)], "frameRate": 16, "loop": True},
        "MiraxaSwordGlint": {"frames": ["%s/sword_%d" % (FX, f) for f in range(2)], "frameRate": 8, "loop": True},
        "MiraxaBulletFly": {"frames": ["%s/bullet_%d" % (FX, f) for f in range(2)], "frameRate": 12, "loop": True},
        "MiraxaFrost": {"frames": ["%s/frost_%d" % (FX, f) for f in range(3)], "frameRate": 10, "loop": False},
    }




# ------------------------------------------------------------------ sounds

def gun_shot(length, thump, seed, crack):
    return snd.impact(length, thump, seed, crack)


def rotor():
    """The pack's rotor spinning up: a buzzing square that rises."""
    out = []
    count = int(snd.RATE * 0.5)
    phase = 0.0
    for i in range(count):
        t = i / snd.RATE
        phase += 2 * math.pi * (70 + 90 * t / 0.5) / snd.RATE
        out.append((0.35 if math.sin(phase * 3) >= 0 else -0.35) * snd.envelope(t, 0.1, 0.5))
    return snd.lowpass(out, 0.3)


def swarm():
    """The swarm: a rising whirr over small clicks."""
    whirr = snd.chirp(300, 900, 0.7)
    clicks = snd.impact(0.7, 1800, 93, 0.2)
    return [0.7 * a + 0.3 * b for a, b in zip(whirr, clicks)]


def overheated_shot():
    """A coughing, strained shot with a hiss of steam after it."""
    shot = snd.impact(0.12, 90, 71, 0.9)
    hiss, y, n = [], 0.0, snd.Noise(72)
    for i in range(int(snd.RATE * 0.25)):
        t = i / snd.RATE
        y += (n.next() - y) * 0.6
        hiss.append(y * 0.3 * snd.envelope(t, 0.02, 0.25))
    return snd.concat(shot, hiss)


SOUNDS = [("miraxa_shot_1", lambda: gun_shot(0.12, 320, 61, 0.7)),
          ("miraxa_shot_2", lambda: gun_shot(0.12, 360, 62, 0.7)),
          ("miraxa_shot_3", lambda: snd.concat(snd.chirp(1400, 500, 0.1), gun_shot(0.2, 200, 63, 0.8))),
          ("miraxa_rotor", rotor),
          ("miraxa_swarm", swarm),
          ("miraxa_overheat_shot", overheated_shot),
          ("miraxa_rattle", lambda: gun_shot(0.06, 520, 64, 0.5))]


# ------------------------------------------------------------------ templates and data

def hero_template():
    return {"name": NAME, "tag": "Player", "layer": "Player", "components": [
        {"type": "SpriteRenderer", "sprite": SHEET + "/idle_0", "sortingLayerName": "Entity", "sortingOrder": 3},
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2]},
        {"type": "Animator", "controller": NAME},
        {"type": "Controlable", "team": "Player", "speed": 9, "height": 2.9, "baseATK": 20, "strength": 6,
         "cameraeffect": 1, "hb1": "TrainingHealthBar", "gethiteffect": ["HitSpark", None],
         "attackarea": ["ShotArea"], "Info": NAME, "skillIcon": FX + "/icon_0", "ultIcon": FX + "/icon_1"},
        {"type": NAME, "bladeScript": ["MiraxaBullet", "MiraxaSword", "MiraxaDrone", "MiraxaLaser"],
         "portraitIndex": PORTRAIT_SLOT, "SoundEffects": [name for name, _ in SOUNDS]},
        {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        {"type": "AudioSource"}],
        "children": [
            {"name": "CMP", "position": [0, 1.5]},
            # the combo's shots at point-blank range: what stands in front of the muzzle is struck
            {"name": "ShotArea", "position": [1.9, 1.1], "components": [
                {"type": "CircleCollider2D", "radius": 1.8, "isTrigger": True},
                {"type": "CircleCollider2D", "radius": 2.6, "isTrigger": True}, {"type": "attackarea"}]}]}


def bullet_template():
    return {"name": "MiraxaBullet", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": FX + "/bullet_0", "sortingLayerName": "Effect", "sortingOrder": 6},
        {"type": "Animator", "controller": "MiraxaBulletFly"},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": 0.2, "isTrigger": True},
        {"type": "TrailRenderer", "time": 0.06, "minVertexDistance": 0.15, "startWidth": 0.1, "endWidth": 0,
         "startColor": [0.62, 0.9, 1, 0.9], "endColor": [0.62, 0.9, 1, 0], "sortingLayerName": "Effect",
         "sortingOrder": 4},
        {"type": "NormalBullet", "bulletGround": ["Ground"], "particle_name": "冲击"}]}


def sword_template():
    return {"name": "MiraxaSword", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": FX + "/sword_0", "sortingLayerName": "Effect", "sortingOrder": 6},
        {"type": "Animator", "controller": "MiraxaSwordGlint"},
        {"type": "BoxCollider2D", "size": [1.8, 0.4], "isTrigger": True},
        {"type": "TrailRenderer", "time": 0.2, "minVertexDistance": 0.15, "startWidth": 0.3, "endWidth": 0,
         "startColor": [0.8, 0.93, 1, 0.9], "endColor": [0.8, 0.93, 1, 0], "sortingLayerName": "Effect",
         "sortingOrder": 4},
        {"type": "飞剑射弹", "bulletGround": ["Ground"]}]}


def drone_template():
    return {"name": "MiraxaDrone", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": FX + "/drone_0", "sortingLayerName": "Effect", "sortingOrder": 7},
        {"type": "Animator", "controller": "MiraxaDroneSpin"},
        {"type": "Light2D", "color": "#9ee4ff", "intensity": 0.5, "sortingLayerName": "Effect", "sortingOrder": 1,
         "size": 2},
        {"type": "Drown", "moveTime": 0.45}]}


def laser_template():
    beam = {"type": "LineRenderer", "useWorldSpace": False, "positions": [[0, 0, 0], [14, 0, 0]],
            "startWidth": 0.6, "endWidth": 0.4, "startColor": [0.62, 0.9, 1, 0.95], "endColor": [0.5, 0.8, 1, 0.55],
            "sortingLayerName": "Effect", "sortingOrder": 5}
    core = dict(beam, startWidth=0.2, endWidth=0.12, startColor=[0.95, 1, 1, 1], endColor=[0.9, 0.98, 1, 0.85],
                sortingOrder=6)
    return {"name": "MiraxaLaser", "layer": "Bullet", "components": [
        {"type": "BoxCollider2D", "size": [14, 0.6], "offset": [7, 0], "isTrigger": True}, beam,
        {"type": "Laser", "lifetime": 0.6, "delay": 0.1, "hitcd": 0.2}],
        "children": [
            {"name": "Core", "components": [core]},
            {"name": "Frost", "components": [
                {"type": "SpriteRenderer", "sprite": FX + "/frost_0", "sortingLayerName": "Effect", "sortingOrder": 7},
                {"type": "Animator", "controller": "MiraxaFrost"}]}]}


LEVELS = [(1, 40, "扫射子弹伤害提升至攻击力的 25%（原为 20%）。"),
          (2, 80, "扫射时热量每秒只上升 24 点（原为 30 点）。"),
          (3, 120, "过热只持续 4 秒（原为 6 秒）。"),
          (4, 200, "技能冷却缩短为 3 秒（原为 4 秒）。"),
          (5, 300, "命中伤害的 35% 转为大招能量（原为 25%）。"),
          (6, 450, "冰霜激光伤害提升至攻击力的 550%（原为 460%）。")]


def offer_in_shop(path):
    """Adds the hero to the end of the training zone's upgrade-shop list, touching nothing else of
    the scene file (other heroes' tools add theirs the same way)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    at = text.find('"type": "HeroUpgradeShop"')
    if at < 0:
        return
    opening = text.index('"heroInfos": [', at) + len('"heroInfos": [')
    closing = text.index("]", opening)
    names = json.loads("[" + text[opening:closing] + "]")
    if NAME in names:
        return
    body = text[opening:closing].rstrip()
    last = body.rfind("\n")
    indent = body[last + 1:len(body) - len(body[last + 1:].lstrip())] if last >= 0 else " "
    text = text[:opening] + body + ",\n" + indent + json.dumps(NAME) + text[opening + len(body):]
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    content = kit.content_folder()
    sheet, st = build_sheet()
    write_sheet(os.path.join(content, "sprites"), SHEET, sheet)
    write_sheet(os.path.join(content, "sprites"), FX, build_fx(sheet))
    n = {k: len(v) for k, v in st.items()}
    kit.write_hero_animator(content, NAME, [(state, clip_name, kit.clip(["%s/%s" % (SHEET, f) for f in frames], rate,
                                                                        loop, events))
                                            for state, clip_name, frames, rate, loop, events in clip_table(n)])
    kit.write_effect_animators(content, fx_clips())
    templates = {"Miraxa": hero_template(), "MiraxaBullet": bullet_template(), "MiraxaSword": sword_template(),
                 "MiraxaDrone": drone_template(), "MiraxaLaser": laser_template()}
    for name, data in templates.items():
        mb.write_json(os.path.join(content, "templates", name + ".json"), data)
    kit.write_hero_files(content, NAME, SHOWN, SHEET + "/idle_0", 2, LEVELS, SOUNDS, PORTRAIT_SLOT, FX + "/portrait")
    offer_in_shop(os.path.join(content, "scenes", "实战模拟区.json"))


if __name__ == "__main__":
    main()

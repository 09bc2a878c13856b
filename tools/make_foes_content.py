#!/usr/bin/env python3
"""Writes the game's own small enemies and the two scenes built around them:

    python3 tools/make_foes_content.py

- the sprite sheet content/sprites/foes.png (+ .json; the art is in tools/foes_art.py);
- the clips (with their events), animator controllers and templates of the shielded caster
  `Gloamcaster` (with its shield, bolt and summoner), the patrolling shooter `Tamsik` (with its
  energy ball and its two patrol markers), the melee grub `Grubkin`, and the creature shadow;
- their room and tower variants (the same creatures, waking when a hero comes into sight, the
  caster behind a lighter shield), which the roguelike's rooms and the tower spawn;
- the shield shader's material and the enemies' sounds (content/sounds/*.wav);
- the scenes "SampleScene" (one hero beside one of every enemy kind: the fight a content maker copies
  from) and "爬塔" (the tower: four floors stacked upward, each one's way up barred until its enemies
  are gone, the battle summary when the top floor is cleared).

Standard library only; every run writes the same bytes.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import foes_art as art  # noqa: E402
import make_sounds as snd  # noqa: E402
from pixelsheet import Sheet, write_sheet  # noqa: E402

ROOT = os.path.join(HERE, "..", "content")


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, ensure_ascii=False, indent=1) + "\n")


# ------------------------------------------------------------------ the sheet

# creature: (cell w, h, draw, {state: frame count}, pivot)
CREATURES = {
    "gloamcaster": (art.GLOAM_W, art.GLOAM_H, art.draw_gloamcaster,
                    {"idle": 4, "walk": 4, "shot": 6, "summon": 6, "hurt": 2, "weak": 4, "death": 5}),
    "tamsik": (art.TAMSIK_W, art.TAMSIK_H, art.draw_tamsik, {"idle": 4, "walk": 4, "shoot": 5, "hurt": 2, "death": 5}),
    "grubkin": (art.GRUB_W, art.GRUB_H, art.draw_grubkin,
                {"idle": 4, "walk": 4, "run": 4, "bite": 5, "claw": 6, "hurt": 2, "death": 5}),
}


class CellSheet(Sheet):
    """A sheet whose drawing stays inside the cell being drawn, so no frame bleeds into its neighbours."""

    clip = None

    def put(self, x, y, rgba):
        c = self.clip
        if c is None or (c[0] <= x < c[2] and c[1] <= y < c[3]):
            Sheet.put(self, x, y, rgba)


def build_sheet():
    s = CellSheet(512, 960)
    y = 0
    for name, (w, h, draw, states) in CREATURES.items():
        for state, count in states.items():
            for f in range(count):
                s.clip = (f * w, y, f * w + w, y + h)
                draw(s, f * w, y, state, f)
                s.clip = None
                # the feet stand on the row above the cell's last
                s.slice("%s_%s_%d" % (name, state, f), f * w, y, w, h, [0.5, round(1 / h, 4)])
            y += h
    for state, count in (("idle", 4), ("hit", 3)):
        for f in range(count):
            art.draw_shield(s, f * 64, y, state, f)
            s.slice("gloam_shield_%s_%d" % (state, f), f * 64, y, 64, 64, [0.5, 0.5])
        y += 64
    x = 0
    for f in range(2):
        art.draw_bolt(s, x, y, f)
        s.slice("gloam_bolt_%d" % f, x, y, 16, 16, [0.5, 0.5])
        x += 16
    for f in range(3):
        art.draw_burst(s, x, y, 16, f, art.WHITE)
        s.slice("gloam_bolt_burst_%d" % f, x, y, 16, 16, [0.5, 0.5])
        x += 16
    for f in range(2):
        art.draw_energy_ball(s, x, y, f)
        s.slice("tamsik_ball_%d" % f, x, y, 12, 12, [0.5, 0.5])
        x += 12
    for f in range(3):
        art.draw_burst(s, x, y, 12, f, art.WHITE)
        s.slice("tamsik_ball_burst_%d" % f, x, y, 12, 12, [0.5, 0.5])
        x += 12
    art.draw_shadow(s, x, y)
    s.slice("shadow", x, y, 32, 8, [0.5, 0.5])
    x += 32
    art.draw_bars(s, x, y)
    s.slice("bars", x, y, 16, 16, [0.5, 0])
    x += 16
    art.draw_banner(s, x, y)
    s.slice("banner", x, y, 48, 24, [0.5, 1])
    return s


# ------------------------------------------------------------------ clips and controllers

def frames(creature, state, order=None):
    count = CREATURES[creature][3][state]
    return ["foes/%s_%s_%d" % (creature, state, i) for i in (order or range(count))]


def clip(name, frame_list, rate, loop, events=None):
    c = {"frames": frame_list, "frameRate": rate, "loop": loop}
    if events:
        c["events"] = events
    write("clips/%s.json" % name, c)


def ev(frame, function, **arg):
    e = {"frame": frame, "function": function}
    e.update(arg)
    return e


def any_to(state, *conditions):
    return {"to": state, "conditions": list(conditions), "duration": 0}


def cond(parameter, mode, threshold=None):
    c = {"parameter": parameter, "mode": mode}
    if threshold is not None:
        c["threshold"] = threshold
    return c


def back(state, to="Idle"):
    return {"from": state, "to": to, "hasExitTime": True, "exitTime": 1, "duration": 0}


def when(frm, to, *conditions):
    return {"from": frm, "to": to, "conditions": list(conditions), "duration": 0}


def controller(name, parameters, states, any_state, transitions, default="Idle"):
    write("animators/%s.json" % name, {
        "parameters": parameters,
        "layers": [{"name": "Base Layer", "defaultState": default,
                    "states": [{"name": n, "clip": c} for n, c in states],
                    "anyStateTransitions": any_state, "transitions": transitions}]})


def trigger(n):
    return {"name": n, "type": "trigger"}


def boolean(n):
    return {"name": n, "type": "bool"}


def integer(n, default=0):
    return {"name": n, "type": "int", "default": default}


def gloamcaster_animation():
    clip("GloamcasterIdle", frames("gloamcaster", "idle"), 6, True)
    clip("GloamcasterWalk", frames("gloamcaster", "walk"), 7, True)
    # The bolt leaves at the thrust; the cast is over once the staff has settled.
    clip("GloamcasterShot", frames("gloamcaster", "shot"), 9, False,
         [ev(2, "PlaySound", string="暗咒"), ev(3, "ShootBullet"), ev(5, "StopAttacking")])
    clip("GloamcasterSummon", frames("gloamcaster", "summon"), 7, False,
         [ev(1, "PlaySound", string="召唤"), ev(4, "SummonGrubkin"), ev(5, "StopAttacking")])
    clip("GloamcasterHurt", frames("gloamcaster", "hurt"), 8, False)
    clip("GloamcasterWeak", frames("gloamcaster", "weak"), 4, True)
    controller("Gloamcaster",
               [trigger("gethit"), trigger("attack"), boolean("walk"), boolean("isweak"), integer("attackcount", 1)],
               [("Idle", "GloamcasterIdle"), ("Walk", "GloamcasterWalk"), ("Shot", "GloamcasterShot"),
                ("Summon", "GloamcasterSummon"), ("Hurt", "GloamcasterHurt"), ("Weak", "GloamcasterWeak")],
               [any_to("Weak", cond("isweak", "if")),
                any_to("Hurt", cond("gethit", "if")),
                any_to("Shot", cond("attack", "if"), cond("attackcount", "equals", 1)),
                any_to("Summon", cond("attack", "if"), cond("attackcount", "equals", 2))],
               [when("Idle", "Walk", cond("walk", "if")), when("Walk", "Idle", cond("walk", "ifNot")),
                back("Shot"), back("Summon"), back("Hurt"), when("Weak", "Idle", cond("isweak", "ifNot"))])
    # the shield bubble: a slow shimmer, and a flash when a blow lands on it
    clip("GloamShieldIdle", ["foes/gloam_shield_idle_%d" % i for i in range(4)], 5, True)
    clip("GloamShieldHit", ["foes/gloam_shield_hit_%d" % i for i in range(3)], 12, False)
    controller("GloamShield", [trigger("gethit")], [("Idle", "GloamShieldIdle"), ("Hit", "GloamShieldHit")],
               [any_to("Hit", cond("gethit", "if"))], [back("Hit")])
    shot_animation("GloamBolt", "gloam_bolt", 10)


def shot_animation(name, art, rate):
    """A shot's two clips and its animator: two frames of flight looping at `rate`, then, on its
    trigger "Destroy", a three-frame burst whose event removes it."""
    clip(name + "Fly", ["foes/%s_%d" % (art, i) for i in range(2)], rate, True)
    clip(name + "End", ["foes/%s_burst_%d" % (art, i) for i in range(3)], 16, False, [{"time": 0.18, "function": "Destroy"}])
    controller(name, [trigger("Destroy")], [("Fly", name + "Fly"), ("End", name + "End")],
               [any_to("End", cond("Destroy", "if"))], [], default="Fly")


def tamsik_animation():
    clip("TamsikIdle", frames("tamsik", "idle"), 6, True)
    clip("TamsikWalk", frames("tamsik", "walk"), 10, True)
    clip("TamsikShoot", frames("tamsik", "shoot"), 10, False, [ev(2, "PlaySound", string="能量弹"), ev(3, "ability1")])
    clip("TamsikHurt", frames("tamsik", "hurt"), 8, False)
    controller("Tamsik", [trigger("gethit"), trigger("Attacking"), boolean("Walking"), integer("AN", 0)],
               [("Idle", "TamsikIdle"), ("Walk", "TamsikWalk"), ("Shoot", "TamsikShoot"), ("Hurt", "TamsikHurt")],
               [any_to("Hurt", cond("gethit", "if")), any_to("Shoot", cond("Attacking", "if"), cond("AN", "equals", 1))],
               [when("Idle", "Walk", cond("Walking", "if")), when("Walk", "Idle", cond("Walking", "ifNot")),
                back("Shoot"), back("Hurt")])
    shot_animation("TamsikBall", "tamsik_ball", 12)


def grubkin_animation():
    clip("GrubkinIdle", frames("grubkin", "idle"), 6, True)
    clip("GrubkinWalk", frames("grubkin", "walk"), 9, True)
    clip("GrubkinRun", frames("grubkin", "run"), 14, True)
    # Both attacks warn first (a hero can parry or dodge), land at the snap and end with the recoil.
    # Each lunges at its target (a push ahead that dies away over some 2 units) as it strikes.
    clip("GrubkinBite", frames("grubkin", "bite"), 10, False,
         [ev(0, "ParryWarning", float=0.3), ev(1, "moveforword", float=1), ev(2, "PlaySound", string="啃咬"),
          ev(2, "StartAttacking"), ev(4, "StopAttacking")])
    clip("GrubkinClaw", frames("grubkin", "claw"), 10, False,
         [ev(1, "ParryWarning", float=0.35), ev(2, "moveforword", float=1.2), ev(3, "PlaySound", string="啃咬"),
          ev(3, "StartAttacking"), ev(4, "Move", float=0), ev(5, "StopAttacking")])
    clip("GrubkinHurt", frames("grubkin", "hurt"), 8, False)
    controller("Grubkin",
               [trigger("gethit"), trigger("attack"), boolean("walk"), boolean("run"), integer("attackcount", 1)],
               [("Idle", "GrubkinIdle"), ("Walk", "GrubkinWalk"), ("Run", "GrubkinRun"), ("Bite", "GrubkinBite"),
                ("Claw", "GrubkinClaw"), ("Hurt", "GrubkinHurt")],
               [any_to("Hurt", cond("gethit", "if")),
                any_to("Bite", cond("attack", "if"), cond("attackcount", "equals", 1)),
                any_to("Claw", cond("attack", "if"), cond("attackcount", "equals", 2))],
               [when("Idle", "Walk", cond("walk", "if")), when("Walk", "Idle", cond("walk", "ifNot")),
                when("Walk", "Run", cond("run", "if")), when("Run", "Walk", cond("run", "ifNot")),
                when("Run", "Idle", cond("walk", "ifNot")), when("Idle", "Run", cond("run", "if")),
                back("Bite"), back("Claw"), back("Hurt")])


# ------------------------------------------------------------------ templates

def sprite(name, order=1, layer="Entity"):
    return {"type": "SpriteRenderer", "sprite": name, "sortingLayerName": layer, "sortingOrder": order}


def sound(name, clip_name, volume, kind):
    return {"name": name, "clip": clip_name, "volume": volume, "pitch": 1, "type": kind}


def death_pose(creature, rate=8):
    return {"type": "DeathPose", "frames": frames(creature, "death"), "frameRate": rate}


def area(name, at, reach, pull):
    return {"name": name, "position": at,
            "components": [{"type": "CircleCollider2D", "radius": reach, "isTrigger": True},
                           {"type": "CircleCollider2D", "radius": pull, "isTrigger": True}, {"type": "attackarea"}]}


def creature(name, kind, box, body, extra=(), death_rate=8, sight=None, children=()):
    """An enemy of the tower and the sample fight: its idle art, a rigid body that does not turn, a
    box of `box` (width, height) standing on its feet, its animator (named `kind`, as its art is),
    an audio source, its `body` and `extra` behaviours, the hit flash and its fall; facing left.
    With a `sight` it waits asleep until a hero comes that near."""
    comps = [
        sprite("foes/%s_idle_0" % kind.lower()),
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": list(box), "offset": [0, box[1] / 2]},
        {"type": "Animator", "controller": kind},
        {"type": "AudioSource"},
        body,
        *extra,
        {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        death_pose(kind.lower(), death_rate),
    ]
    if sight:
        comps.append({"type": "WakeOnSight", "sight": sight})
    return {"name": name, "tag": "enemy", "layer": "Enemy", "scale": [-1, 1, 1], "components": comps,
            "children": list(children)}


def gloamcaster_template(name, element="雷", shield=None, wake=False, health=120, summon="Grubkin", children=3):
    caster = {"type": "Gloamcaster", "attackCDMax": 3, "selfElement": element, "bullet": "GloamcasterBolt",
              "BulletTexture": "foes/gloam_bolt_0", "Shield": name + "/Shield", "SummorCode": name,
              "SummonMonster": summon}
    if shield is not None:
        caster["shieldStrength"] = shield
    # Its own poise stays pinned at 10 behind the shield: a limit above 12 keeps its own aura's touch
    # from staggering it.
    body = {"type": "Enemy", "team": "Enemy", "health": health, "ATK": 14, "strength": 4, "speed": 2, "height": 3.6,
            "restriction": 1, "toughnessmax": 24, "hb1": "TrainingHealthBar", "attackarea": [name + "/Staff"],
            "gethiteffect": ["ElementHitSpark", None],
            "sounds": [sound("暗咒", "gloam_cast", 0.6, "ability"), sound("召唤", "gloam_summon", 0.7, "skill")]}
    return creature(name, "Gloamcaster", (1.2, 2.6), body, [caster, {"type": "Summor", "maxcount": children}],
                    death_rate=7, sight=11 if wake else None, children=[
                        {"name": "Warn", "position": [0, 3.3]},
                        # the staff's crystal, where the bolt leaves
                        {"name": "Staff", "position": [1.0, 2.1]},
                        {"name": "Shield", "position": [0, 1.4],
                         "components": [dict(sprite("foes/gloam_shield_idle_0", 3), material="Vellorin/Shield"),
                                        {"type": "Animator", "controller": "GloamShield"}]}])


def shot_template(name, controller, art, radius):
    """A flying shot: a trigger circle on a rigid body without gravity, its own clips, the physics
    projectile (its kind and element are given by whoever fires it)."""
    return {"name": name, "layer": "Bullet",
            "components": [sprite(art, 5, "Effect"),
                           {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True, "collisionDetection": "Continuous"},
                           {"type": "CircleCollider2D", "radius": radius, "isTrigger": True},
                           {"type": "Animator", "controller": controller},
                           {"type": "射弹移动轨迹", "groundImpactFxName": "落地尘"}]}


def tamsik_template(name, wake=False, health=70, patrol=4):
    body = {"type": "Tamsik", "team": "Enemy", "health": health, "ATK": 8, "strength": 3, "speed": 2.5, "height": 2.2,
            "restriction": 1, "toughnessmax": 16, "hb1": "TrainingHealthBar", "gethiteffect": ["ElementHitSpark", None],
            "pointleft": name + "/PatrolLeft", "pointright": name + "/PatrolRight", "energyball": "TamsikBall",
            "sounds": [sound("能量弹", "tamsik_shot", 0.55, "attack")]}
    # The patrol's ends, read and removed when it starts (the template's scale mirrors them, so they
    # sit either side of it).
    return creature(name, "Tamsik", (1.5, 1.2), body, sight=10 if wake else None,
                    children=[{"name": "Warn", "position": [0, 2.0]},
                              {"name": "PatrolLeft", "position": [patrol, 0]},
                              {"name": "PatrolRight", "position": [-patrol, 0]}])


def grubkin_template(name, wake=False, health=60):
    # Each of its attacks adds 5 to its poise: a limit of 30 lets it strike some six times before its
    # own fury staggers it.
    body = {"type": "Grubkin", "team": "Enemy", "health": health, "ATK": 6, "strength": 3, "speed": 2.2, "height": 1.9,
            "restriction": 0.5, "toughnessmax": 30, "hb1": "TrainingHealthBar", "attackarea": [name + "/Jaws"],
            "gethiteffect": ["ElementHitSpark", None], "sounds": [sound("啃咬", "grubkin_bite", 0.6, "attack")]}
    # its box is narrower than its art, so that it closes within a unit of a hero it runs at
    return creature(name, "Grubkin", (1.0, 1.1), body, sight=9 if wake else None,
                    children=[{"name": "Warn", "position": [0, 1.7]}, area("Jaws", [1.1, 0.6], 0.9, 1.8)])


def shadow_template():
    return {"name": "CreatureShadow", "position": [0, 0.02],
            "components": [sprite("foes/shadow", -1)]}


def templates():
    write("templates/Gloamcaster.json", gloamcaster_template("Gloamcaster"))
    write("templates/GloamcasterBolt.json", shot_template("GloamcasterBolt", "GloamBolt", "foes/gloam_bolt_0", 0.3))
    write("templates/Tamsik.json", tamsik_template("Tamsik"))
    write("templates/TamsikBall.json", shot_template("TamsikBall", "TamsikBall", "foes/tamsik_ball_0", 0.25))
    write("templates/Grubkin.json", grubkin_template("Grubkin"))
    write("templates/CreatureShadow.json", shadow_template())
    # The rooms' and the tower's: the same creatures, awake as a hero comes into sight, the caster
    # behind a shield a team of training heroes can break.
    write("templates/RoomGloamcaster.json", gloamcaster_template("RoomGloamcaster", "冰", shield=120, wake=True, health=90,
                                                                     summon="RoomGrubkin", children=2))
    write("templates/RoomTamsik.json", tamsik_template("RoomTamsik", wake=True, health=60, patrol=3))
    write("templates/RoomGrubkin.json", grubkin_template("RoomGrubkin", wake=True, health=70))


def shield_material():
    write("materials/Vellorin/Shield.json", {"shader": "Vellorin/Shield", "colors": {"_Color": "#ffa200"}})


# ------------------------------------------------------------------ sounds

def cast_sound():
    return snd.concat(snd.chirp(420, 1400, 0.18), snd.tone([1400, 2100], 0.22, "sine", vibrato=0.004))


def summon_sound():
    low = snd.tone([110, 165], 0.6, "sine")
    chime = snd.tone([880, 1320], 0.6, "sine", vibrato=0.003)
    return [0.6 * a + 0.35 * b for a, b in zip(low, chime)]


def shot_sound():
    return snd.chirp(1600, 500, 0.14)


def bite_sound():
    return snd.impact(0.16, 180, 31, crack=0.9)


def sounds():
    out = os.path.join(ROOT, "sounds")
    for name, make in (("gloam_cast", cast_sound), ("gloam_summon", summon_sound), ("tamsik_shot", shot_sound),
                       ("grubkin_bite", bite_sound)):
        snd.write(out, name, make())


def main():
    write_sheet(os.path.join(ROOT, "sprites"), "foes", build_sheet())
    gloamcaster_animation()
    tamsik_animation()
    grubkin_animation()
    templates()
    shield_material()
    sounds()
    import foes_scenes  # noqa: E402  (the scenes use the templates above)
    foes_scenes.write_scenes(write)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes Corwen, the fire-claymore hero on the hero kit base, and everything it needs: its pixel-art
sheet (every state the kit plays has its own frames), its portrait, its firebird and the flame on
its blade, the clips with their animation events, the animator, its swing sounds, the hero and
firebird templates, its data (the shop's upgrade levels) and its portrait on the HUD.

    python3 tools/make_corwen_content.py
    # writes content/sprites/corwen.png/.json, content/sprites/corwenfx.png/.json,
    # content/clips/Corwen*.json, content/animators/Corwen.json, CorwenFirebird.json,
    # content/templates/Corwen.json, CorwenFirebird.json, content/data/Corwen.json,
    # content/sounds/corwen_*.wav and the portrait Portrait11 in content/templates/HUD.json

Corwen is drawn with the figure painter of the mode-driven heroes (modebody_art.py) in a palette and
silhouette of its own: auburn topknot, a charcoal long coat with ember trim, a short crimson cape
and a broad claymore. Every frame is a 64 x 64 cell, 16 px per unit, feet at the cell's pivot.
Standard library only; running it again gives byte-identical files.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit_hero_content as kit  # noqa: E402
import make_modebody_content as mb  # noqa: E402
import make_sounds as snd  # noqa: E402
import modebody_art as art  # noqa: E402
from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

NAME, SHEET, FX = "Corwen", "corwen", "corwenfx"
SHOWN = "科尔文"  # the name players see
PORTRAIT_SLOT = 11  # HUD portraits 0-3 are the training heroes', 4-10 the mode-driven heroes'

STYLE = {
    "sheet": SHEET, "element": "火", "weapon": "claymore", "hair": "topknot", "cape": "cape", "coat": "long",
    "bulk": 1,
    "palette": mb.palette(skin="e6b898", hair="8a2e1a", hair_dark="4e160c", coat="2e2a30", coat_light="5a4e58",
                          coat_dark="18141a", accent="ff8a20", boots="201418", cape="a01c24", blade="f8e8d0",
                          blade_edge="d06828", effect="ffa040"),
}
mb.HEROES[NAME] = STYLE  # the portrait painter looks the style up by name

swing, stand, parry = mb.swing, mb.stand, mb.parry


def states():
    st = {
        "idle": [stand(f, aim=70) for f in range(4)],
        "run": mb.frames_of(mb.run, 6),
        "jump": mb.frames_of(mb.jump, 2),
        "fall": mb.frames_of(mb.fall, 2),
        "dash": mb.frames_of(mb.dash, 3),
        "parry": mb.frames_of(parry, 3),
        # the ground combo: a cut, a rising cut, an overhead smash, a lunging thrust
        "a0": mb.frames_of(swing, 5, "slash"),
        "a1": mb.frames_of(swing, 5, "rise"),
        "a2": mb.frames_of(swing, 5, "smash"),
        "a3": mb.frames_of(swing, 4, "thrust"),
        # the launcher: a rising cut off the ground
        "launch": [dict(p, bob=-1 - i, fx_streak=i > 1) for i, p in enumerate(mb.frames_of(swing, 5, "rise"))],
        # the jump attack held in the air, then the slam where it lands
        "jumpattack": mb.frames_of(swing, 4, "plunge"),
        "slam": [dict(p, fx_ground=8 + 3 * i) for i, p in enumerate(mb.frames_of(swing, 5, "smash"))],
        # the three fire cuts of the skill
        "e1": [dict(p, fx_flame=True) for p in mb.frames_of(swing, 5, "slash")],
        "e2": [dict(p, fx_flame=True) for p in mb.frames_of(swing, 5, "rise")],
        "e3": [dict(p, fx_flame=True, fx_ground=10 if i > 2 else 0) for i, p in enumerate(mb.frames_of(swing, 5, "smash"))],
        # the ultimate: the blade raised and kindled, then two burning blows
        "ult": ([dict(stand(0), h=(3, -8), aim=90, fx_glow=4 + 3 * f, fx_flame=f > 1) for f in range(4)] +
                [dict(p, fx_flame=True) for p in mb.frames_of(swing, 5, "slash")] +
                [dict(p, fx_flame=True, fx_ground=14) for p in mb.frames_of(swing, 5, "smash")]),
    }
    return st


def build_sheet():
    st = states()
    return kit.figure_sheet(st, lambda s, x, y, pose, f: art.draw_figure(s, x, y, STYLE, pose, f)), st


# ------------------------------------------------------------------ portrait, firebird, flame

BIRD = [rgba("fff4c8"), rgba("ffc040"), rgba("ff6a20"), rgba("b01c20")]


def draw_bird(c, f):
    """Corwen's firebird, 32 x 24, facing right: a long-necked bird of pale-gold fire, crimson wing tips."""
    lift = [-6, -2, 3, -2][f]
    c.disc(17, 12, 4, BIRD[1])
    c.disc(17, 12, 2, BIRD[0])
    c.line(20, 11, 25, 8, BIRD[1], 2)
    c.disc(26, 8, 2, BIRD[0])
    c.put(27, 7, rgba("3a1408"))
    c.line(28, 8, 30, 9, BIRD[2], 1)
    for i in range(10):
        y = 11 + int(lift * (i + 1) / 10)
        c.rect(15 - i, y - 1, 1, 2, BIRD[1 + min(2, i // 4)])
        c.put(15 - i, y - 2, BIRD[0] if i < 5 else BIRD[3])
    for i in range(11):
        c.put(13 - i, 13 + (i + f) % 3 - 1, BIRD[min(3, i // 3)])
        c.put(13 - i, 14 + (i + f) % 2, BIRD[min(3, 1 + i // 3)])


def draw_flame(c, f):
    """The flame that licks the blade while it burns, 16 x 24, three frames."""
    for i in range(6):
        r = 4 - i * 0.6
        c.disc(8 + ((i + f) % 3 - 1), 20 - i * 3, max(1, r), BIRD[min(3, 3 - i // 2)])
    for i in range(4):
        c.put(8 + ((i * 2 + f) % 3 - 1), 18 - i * 4, BIRD[0])


def build_fx(hero_sheet):
    s = Sheet(192, 64)
    for f in range(4):
        draw_bird(art.Canvas(s, 32 * f, 0), f)
        s.slice("firebird_%d" % f, 32 * f, 0, 32, 24, (0.5, 0.5))
    for f in range(3):
        c = art.Canvas(s, 128 + 16 * f, 0)
        draw_flame(c, f)
        s.slice("flame_%d" % f, 128 + 16 * f, 0, 16, 24, (0.5, 0.2))
    for f in range(3):  # the bird burning out
        c = art.Canvas(s, 32 * f, 24)
        for k in range(12 - 4 * f):
            c.put(6 + (k * 7) % 20, 6 + (k * 5) % 12 - f, BIRD[min(3, f + k % 2)])
        s.slice("firebird_fade_%d" % f, 32 * f, 24, 32, 24, (0.5, 0.5))
    mb.portrait(s, 96, 16, NAME, hero_sheet)
    s.slice("portrait", 96, 16, 48, 48, (0.5, 0.5))
    for which in (0, 1):  # the skill and ultimate icons: a burning cut, the firebird
        c = art.Canvas(s, 144 + 24 * which, 24)
        p = STYLE["palette"]
        c.disc(12, 12, 11, art.mix(p["coat_dark"], rgba("101018"), 0.3))
        c.ring(12, 12, 11, 2, p["effect"])
        if which == 0:
            c.arc(12, 12, 7, 200, 340, BIRD[1], 2)
            c.arc(12, 12, 5, 210, 330, BIRD[2], 1)
        else:
            c.line(5, 14, 12, 10, BIRD[1], 2)
            c.line(12, 10, 19, 7, BIRD[0], 2)
            c.line(9, 12, 7, 6, BIRD[2], 1)
        s.slice("icon_%d" % which, 144 + 24 * which, 24, 24, 24, (0.5, 0.5))
    return s


# ------------------------------------------------------------------ clips and the animator

ev, blow = kit.ev, kit.blow


# (animator state, clip name, sheet state, frame rate, loop, events)
def clip_table(n):
    return [
        ("Idle", "CorwenIdle", "idle", 6, True, []),
        ("R", "CorwenRun", "run", 12, True, []),
        ("P", "CorwenParry", "parry", 8, False, []),
        ("J", "CorwenJump", "jump", 8, False, []),
        ("F", "CorwenFall", "fall", 8, True, []),
        ("D", "CorwenDash", "dash", 16, False, []),
        ("A 0", "CorwenA0", "a0", 14, False, blow(n["a0"])),
        ("A 1", "CorwenA1", "a1", 14, False, blow(n["a1"])),
        ("A 2", "CorwenA2", "a2", 12, False, blow(n["a2"])),
        ("A 3", "CorwenA3", "a3", 12, False, blow(n["a3"], 1)),
        ("JA2", "CorwenLauncher", "launch", 14, False, blow(n["launch"])),
        ("JA", "CorwenJumpAttack", "jumpattack", 14, False, [ev(1, "StartAttacking"), ev(3, "StopAttacking")]),
        ("JA1", "CorwenSlam", "slam", 12, False, blow(n["slam"], 3)),
        ("E 1", "CorwenE1", "e1", 14, False, blow(n["e1"])),
        ("E 2", "CorwenE2", "e2", 14, False, blow(n["e2"])),
        # the third cut looses the firebird
        ("E 3", "CorwenE3", "e3", 12, False, [ev(2, "StartAttacking"), ev(3, "releasfirebird"), ev(n["e3"] - 1, "StopAttacking")]),
        ("ULT", "CorwenULT", "ult", 12, False,
         [ev(3, "PlaySelfSound", 0), ev(6, "StartAttacking"), ev(7, "releasfirebird"), ev(11, "StartAttacking"),
          ev(12, "releasfirebird"), ev(n["ult"] - 1, "StopAttacking")]),
    ]


def fx_clips():
    fly = ["%s/firebird_%d" % (FX, f % 4) for f in range(20)] + ["%s/firebird_fade_%d" % (FX, f) for f in (0, 1, 2, 2)]
    return {
        "CorwenFirebirdFly": {"frames": fly, "frameRate": 10, "loop": False, "events": [{"time": 2.3, "function": "Destroy"}]},
        "CorwenFlame": {"frames": ["%s/flame_%d" % (FX, f) for f in range(3)], "frameRate": 10, "loop": True},
    }


# ------------------------------------------------------------------ sounds

# Index 0 the ultimate's roar of fire; 1-7 the swings the kit picks from at random.
SOUNDS = [("corwen_blaze", lambda: mb_blaze())] + [
    ("corwen_swing_%d" % i, (lambda i=i: snd.swing(0.22 + 0.02 * i, 260 + 40 * i, 2400 + 300 * i, 60 + i)))
    for i in range(1, 8)]


def mb_blaze():
    """A low roar of noise rising in pitch: the blade catching fire."""
    n, out, y = snd.Noise(59), [], 0.0
    count = int(snd.RATE * 0.6)
    for i in range(count):
        t = i / snd.RATE
        cut = (200 + 1800 * t / 0.6) / snd.RATE
        y += (n.next() - y) * min(cut * 6.0, 1.0)
        out.append(y * snd.envelope(t, 0.08, 0.6) * 1.2)
    return out


# ------------------------------------------------------------------ templates and data

def hero_template():
    return {"name": NAME, "tag": "Player", "layer": "Player", "components": [
        {"type": "SpriteRenderer", "sprite": SHEET + "/idle_0", "sortingLayerName": "Entity", "sortingOrder": 3},
        {"type": "Rigidbody2D", "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2]},
        {"type": "Animator", "controller": NAME},
        {"type": "Controlable", "team": "Player", "speed": 9, "height": 2.9, "baseATK": 20, "strength": 12,
         "cameraeffect": 1, "hb1": "TrainingHealthBar", "gethiteffect": ["HitSpark", None],
         "attackarea": ["ClaymoreArea"], "attackanim": ["Blade"], "Info": NAME,
         "skillIcon": FX + "/icon_0", "ultIcon": FX + "/icon_1"},
        {"type": NAME, "flame": "Blade/Flame", "firebird": "CorwenFirebird", "portraitIndex": PORTRAIT_SLOT,
         "SoundEffects": [name for name, _ in SOUNDS]},
        {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"},
        {"type": "AudioSource"}],
        "children": [
            {"name": "CMP", "position": [0, 1.5]},
            {"name": "ClaymoreArea", "position": [1.7, 1.2], "components": [
                {"type": "CircleCollider2D", "radius": 2.1, "isTrigger": True},
                {"type": "CircleCollider2D", "radius": 3.2, "isTrigger": True}, {"type": "attackarea"}]},
            # the blade's glow: lit while the weapon burns
            {"name": "Blade", "position": [1.0, 1.6], "components": [
                {"type": "Light2D", "color": "#ff9a3a", "intensity": 0, "sortingLayerName": "Effect", "sortingOrder": 1,
                 "size": 4}],
             "children": [{"name": "Flame", "active": False, "position": [0.2, 0], "components": [
                 {"type": "SpriteRenderer", "sprite": FX + "/flame_0", "sortingLayerName": "Entity", "sortingOrder": 12},
                 {"type": "Animator", "controller": "CorwenFlame"}]}]}]}


def firebird_template():
    return {"name": "CorwenFirebird", "layer": "Bullet", "components": [
        {"type": "SpriteRenderer", "sprite": FX + "/firebird_0", "sortingLayerName": "Effect", "sortingOrder": 5},
        {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": 1.2, "isTrigger": True},
        {"type": "Animator", "controller": "CorwenFirebird"},
        {"type": "Light2D", "color": "#ffb040", "intensity": 0.8, "sortingLayerName": "Effect", "sortingOrder": 1, "size": 3},
        {"type": "火鸟"}]}


LEVELS = [(1, 40, "技能斩击后剑刃燃烧 6 秒（原为 4 秒）。"), (2, 80, "火鸟伤害提升至攻击力的 30%（原为 20%）。"),
          (3, 120, "技能每段只消耗 15 点能量（原为 20 点）。"), (4, 200, "大招充能只需在场 8 秒（原为 10 秒）。"),
          (5, 300, "招架成功获得 20 点能量（原为 10 点）。"), (6, 450, "招架不再消耗招架值。")]


def main():
    content = kit.content_folder()
    sheet, st = build_sheet()
    write_sheet(os.path.join(content, "sprites"), SHEET, sheet)
    write_sheet(os.path.join(content, "sprites"), FX, build_fx(sheet))
    n = {k: len(v) for k, v in st.items()}
    kit.write_hero_animator(content, NAME, [(state, clip_name, kit.clip(kit.frames(SHEET, sheet_state, n[sheet_state]),
                                                                        rate, loop, events))
                                            for state, clip_name, sheet_state, rate, loop, events in clip_table(n)])
    kit.write_effect_animators(content, fx_clips(), lambda clip_name: clip_name.replace("Fly", ""))
    mb.write_json(os.path.join(content, "templates", NAME + ".json"), hero_template())
    mb.write_json(os.path.join(content, "templates", "CorwenFirebird.json"), firebird_template())
    kit.write_hero_files(content, NAME, SHOWN, SHEET + "/idle_0", 0, LEVELS, SOUNDS, PORTRAIT_SLOT, FX + "/portrait")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the challenge scene "KaltheriArena" (content/scenes/KaltheriArena.json): Kaltheri's hall.

    python3 tools/make_kaltheri_arena.py     # also run by make_kaltheri_content.py

A hall 72 units long between two walls: the hero team comes in at the west end (x -22), the door
back to the town behind it, Kaltheri waits at x 22 and wakes when the hero on the field comes within 40
units (a few steps in). Dark stone, pillars and crimson banners behind; the boss bar names her
"卡尔瑟莉"; her theme plays from "BGMSource" once she shows up. The scene carries what a fight needs:
the game manager with the scene's own team (a picked team replaces it), the HUD and touch controls,
the camera controller and rig, the effect, sound, number and aura-icon services, the scene service
and the battle summary of the game manager.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SCENE = "KaltheriArena"
WEST, EAST = -40, 32
FLOOR_Y = -0.5  # the floor's top
# How far the camera may look: up to the hall's roof, and down to 7 units under the floor's top, so
# that the floor stands where every fight scene has it, above the HUD's team cards in the bottom band.
ROOF_Y = 20
BOUNDS_BOTTOM = FLOOR_Y - 7
# The team starts far enough from the west wall for the camera to follow it at once.
HERO_X, BOSS_X, DOOR_X = -22, 22, -36
BOSS_NAME = "卡尔瑟莉"

FX_LIST = [("金币", "FXCoin"), ("锁定", "FXLockMarker"), ("ShockWave", "FXShockWave"), ("预热", "FXWarmUp"),
           ("落地尘", "FXDust"), ("跑动粒子", "FXRunning"), ("ParryWarning", "WarningParry"),
           ("DangerWarning", "WarningDanger"), ("发射", "FXMuzzle"), ("冲击", "FXImpact"), ("蓄力", "FXCharge"),
           ("齿轮特效", "FXGear"), ("大齿轮特效", "FXGearLarge"), ("BulletTime", "BulletTimeFlash")]

SOUNDS = [{"name": "挥砍", "clip": "swing", "volume": 0.7, "pitch": 1, "type": "attack"},
          {"name": "重斩", "clip": "swing_heavy", "volume": 0.8, "pitch": 1, "type": "heavyattack"},
          {"name": "技能", "clip": "ability", "volume": 0.7, "pitch": 1, "type": "ability"},
          {"name": "终结技", "clip": "ability", "volume": 0.8, "pitch": 0.8, "type": "skill"},
          {"name": "受击", "clip": "hit", "volume": 0.8, "pitch": 1, "type": "hited"},
          {"name": "剑鸣", "clip": "parry", "volume": 0.6, "pitch": 1, "type": "sword"}]


def obj(name, components, **extra):
    o = {"name": name}
    o.update(extra)
    o["components"] = components
    return o


def sprite(name, sprite_name, position, layer="Background", order=0, scale=None, color=None):
    sr = {"type": "SpriteRenderer", "sprite": sprite_name, "sortingLayerName": layer, "sortingOrder": order}
    if color:
        sr["color"] = color
    o = obj(name, [sr], position=position)
    if scale:
        o["scale"] = scale
    return o


def boss_bar():
    rt = {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
          "anchoredPosition": [0, -60], "sizeDelta": [900, 36]}

    def fill(name, colour, extra=None):
        comps = [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                  "anchoredPosition": [6, 0], "sizeDelta": [888, -12]},
                 {"type": "Image", "sprite": "elements/bossbar_fill", "color": colour, "raycastTarget": False,
                  "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0}]
        if extra:
            comps.append(extra)
        return obj(name, comps)

    bar = obj("BossHealthBar", [rt, {"type": "Image", "sprite": "elements/bossbar_back", "color": "#140f20",
                                     "raycastTarget": False},
                                {"type": "HealthBar", "slider2": "BossHealthUI/BossHealthBar/Fill",
                                 "fill": "BossHealthUI/BossHealthBar/Fill", "HFX": "BossHealthUI/BossHealthBar/Trail"}],
              tag="UI-BossHealthBar", active=False)
    bar["children"] = [
        fill("Trail", "#f6e7b0", {"type": "HealthBarFX", "slider": "BossHealthUI/BossHealthBar/Trail"}),
        fill("Fill", "#c23a58"),
        obj("Name", [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0],
                      "anchoredPosition": [0, 4], "sizeDelta": [600, 40]},
                     {"type": "Text", "text": BOSS_NAME, "fontSize": 30, "color": "#ffd0dc", "alignment": "LowerCenter",
                      "raycastTarget": False}]),
    ]
    ui = obj("BossHealthUI", [{"type": "RectTransform"},
                              {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 4},
                              {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                               "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
                              {"type": "UIManagerCommon", "_BossHealthBar": "BossHealthUI/BossHealthBar",
                               "InventoryText": "HUD/Skills/UltimateEnergy", "ultLowColor": "#8890a8",
                               "ultMiddleColor": "#7ee8f0", "ultFullColor": "#ffffff"},
                              {"type": "BattleUI"}], layer="UI")
    ui["children"] = [bar]
    return ui


def hall():
    """The backdrop: wall stones, pillars every 10 units with a banner between each pair."""
    out = []
    for row in range(4):
        for i in range((EAST - WEST) // 4):
            x = WEST + 2 + i * 4
            out.append(sprite(f"HallWall{row}_{i}", "kaltheri/wall", [x, FLOOR_Y + 2 + row * 4], order=-2))
    for i, x in enumerate(range(WEST + 5, EAST, 10)):
        out.append(sprite(f"HallPillar{i}", "kaltheri/pillar", [x, FLOOR_Y], order=0))
        if x + 5 < EAST:
            out.append(sprite(f"HallBanner{i}", "kaltheri/banner", [x + 5, FLOOR_Y + 11], order=1))
    for i in range((EAST - WEST) // 4):
        out.append(sprite(f"Floor{i}", "kaltheri/floor", [WEST + 2 + i * 4, FLOOR_Y], order=2))
    return out


def write_scene():
    width = EAST - WEST
    objects = [
        obj("Main Camera", [{"type": "Camera", "orthographicSize": 10, "backgroundColor": "#120e1c"},
                            {"type": "CameraBrain"}, {"type": "Cameramain", "cameraRig": "CameraRig"}],
            tag="MainCamera", position=[HERO_X, 4, -10]),
        obj("CameraRig", [{"type": "VirtualCamera", "priority": 10, "lens": {"orthographicSize": 10}},
                          {"type": "FramingBody", "cameraDistance": 10, "xDamping": 0.25, "yDamping": 0.35,
                           "trackedObjectOffset": [0, 2, 0]},
                          {"type": "CameraConfiner"}, {"type": "CameraShake"}], position=[HERO_X, 4, -10]),
        obj("ArenaBounds", [{"type": "BoxCollider2D", "size": [width, ROOF_Y - BOUNDS_BOTTOM], "isTrigger": True}],
            tag="MainScene", layer="Ignore Raycast", position=[(WEST + EAST) / 2, (ROOF_Y + BOUNDS_BOTTOM) / 2]),
        obj("GameManager", [{"type": "gamemanager", "ice": "Vellorin/Creature", "Particle": ["CreatureBurst"],
                             "colliders": [["Water"], 0, ["Ground"]],
                             "character": ["TrainingHero", "TrainingHero2", "Oriselle"], "ISTesting": True,
                             "UI": [None, None, "Main Camera", None, "HUD"], "BattleSummaryTemplate": "BattleSummary",
                             "PlayerDataTemplate": "PlayerData",
                             "ElementReaction": ["ReactionArc", "ReactionOverload", "ReactionSwirl"],
                             "sounds": SOUNDS}],
            tag="GameController", position=[HERO_X, FLOOR_Y]),
        obj("CombatServices", [{"type": "AttackSense"},
                               {"type": "FXManager", "Fxlist": [{"name": n, "gameObject": t} for n, t in FX_LIST]},
                               {"type": "SoundManager"}]),
        obj("NumberPool", [{"type": "NumberPool", "ElementPrefrab": "DamageNumber", "Count": 16}]),
        obj("ElementPool", [{"type": "ElementPool", "ElementPrefrab": "ElementIcon", "Count": 16}]),
        obj("Title", [{"type": "TextRenderer", "text": "影剑之厅", "fontSize": 32, "color": "#ffd0dc",
                       "sortingLayerName": "UI"}], position=[HERO_X + 4, 9]),
        *hall(),
        # One collider under the slabs, and a wall at each end, a unit inside the camera's bounds:
        # a hero stopped by a wall on the bounds' edge stood half out of the picture.
        obj("Ground", [{"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [width, 1]}],
            layer="Ground", position=[(WEST + EAST) / 2, FLOOR_Y - 0.5]),
        obj("WestWall", [{"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [1, 30]}],
            layer="Ground", position=[WEST + 0.5, 14]),
        obj("EastWall", [{"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [1, 30]}],
            layer="Ground", position=[EAST - 0.5, 14]),
        {"template": "Kaltheri", "name": "Kaltheri", "position": [BOSS_X, FLOOR_Y]},
        # Her theme, started when she shows up.
        obj("BGMSource", [{"type": "AudioSource", "clip": "kaltheri_theme", "loop": True, "playOnAwake": False,
                           "volume": 0.35}]),
        {"template": "TouchControls", "name": "TouchControls"},
        {"template": "HUD", "name": "HUD"},
        boss_bar(),
        obj("ScenesManager", [{"type": "ScenesManager"}]),
        # The bubble the door's sign speaks through.
        {"template": "SpeechBubble", "name": "SpeechBubble"},
        obj("TownGate", [{"type": "SpriteRenderer", "sprite": "world/door_town", "sortingLayerName": "Default",
                          "sortingOrder": 3},
                         {"type": "Sign", "dialogueLine": "布雷夫霍姆  [F]", "Fontsize": 16},
                         {"type": "BoxCollider2D", "isTrigger": True, "size": [2, 3], "offset": [0, 1.5]},
                         {"type": "Interaction", "scene": "Brevholm", "playerStorage": "PlayerSpawn",
                          "playerPosition": [72, 0.05]}],
            layer="Trigger", position=[DOOR_X, FLOOR_Y]),
    ]
    path = os.path.join(ROOT, "scenes", SCENE + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"settings": {}, "objects": objects}, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write_scene()

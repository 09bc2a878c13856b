"""The scenes of tools/make_foes_content.py: "SampleScene" (a hero beside one of every enemy kind,
the fight a content maker copies from) and the tower "爬塔" (four floors stacked upward, each one's
way up barred until its enemies are gone, the battle summary once the top floor is cleared)."""

# The fight scenes' shared services, as the training arena has them: the game manager and its
# reaction blasts and hero sounds, the effect list (coin, lock marker, shock wave, ... the two attack
# warnings at entries 6 and 7), the numbers, the aura icons, the HUD and the touch controls.
FX = [("金币", "FXCoin"), ("锁定", "FXLockMarker"), ("ShockWave", "FXShockWave"), ("预热", "FXWarmUp"),
      ("落地尘", "FXDust"), ("跑动粒子", "FXRunning"), ("ParryWarning", "WarningParry"),
      ("DangerWarning", "WarningDanger"), ("发射", "FXMuzzle"), ("冲击", "FXImpact"), ("蓄力", "FXCharge"),
      ("齿轮特效", "FXGear"), ("大齿轮特效", "FXGearLarge"), ("BulletTime", "BulletTimeFlash")]

HERO_SOUNDS = [
    {"name": "挥砍", "clip": "swing", "volume": 0.7, "pitch": 1, "type": "attack"},
    {"name": "重斩", "clip": "swing_heavy", "volume": 0.8, "pitch": 1, "type": "heavyattack"},
    {"name": "技能", "clip": "ability", "volume": 0.7, "pitch": 1, "type": "ability"},
    {"name": "终结技", "clip": "ability", "volume": 0.8, "pitch": 0.8, "type": "skill"},
    {"name": "受击", "clip": "hit", "volume": 0.8, "pitch": 1, "type": "hited"},
    {"name": "剑鸣", "clip": "parry", "volume": 0.6, "pitch": 1, "type": "sword"}]


def fight_services(hero_at, roster, bounds_at, bounds_size, background, shadow=False):
    gm = {"type": "gamemanager", "ice": "Vellorin/Creature", "Particle": ["CreatureBurst"],
          "colliders": [["Water"], 0, ["Ground"]], "character": roster, "ISTesting": True,
          "UI": [None, None, "Main Camera", None, "HUD"], "BattleSummaryTemplate": "BattleSummary",
          "PlayerDataTemplate": "PlayerData", "ElementReaction": ["ReactionArc", "ReactionOverload", "ReactionSwirl"],
          "sounds": HERO_SOUNDS}
    scenes = {"type": "ScenesManager"}
    if shadow:
        scenes["Shadow"] = "CreatureShadow"
    cam_at = [hero_at[0], hero_at[1] + 3.5, -10]
    return [
        {"name": "Main Camera", "tag": "MainCamera", "position": cam_at,
         "components": [{"type": "Camera", "orthographicSize": 10, "backgroundColor": background},
                        {"type": "CameraBrain"}, {"type": "Cameramain", "cameraRig": "CameraRig"}]},
        {"name": "CameraRig", "position": cam_at,
         "components": [{"type": "VirtualCamera", "priority": 10, "lens": {"orthographicSize": 10}},
                        {"type": "FramingBody", "cameraDistance": 10, "xDamping": 0.25, "yDamping": 0.35,
                         "trackedObjectOffset": [0, 2, 0]},
                        {"type": "CameraConfiner"}, {"type": "CameraShake"}]},
        {"name": "ArenaBounds", "tag": "MainScene", "layer": "Ignore Raycast", "position": bounds_at,
         "components": [{"type": "BoxCollider2D", "size": bounds_size, "isTrigger": True}]},
        {"name": "GameManager", "tag": "GameController", "position": hero_at, "components": [gm]},
        {"name": "CombatServices",
         "components": [{"type": "AttackSense"},
                        {"type": "FXManager", "Fxlist": [{"name": n, "gameObject": t} for n, t in FX]},
                        {"type": "SoundManager"}]},
        {"name": "NumberPool", "components": [{"type": "NumberPool", "ElementPrefrab": "DamageNumber", "Count": 8}]},
        {"name": "ElementPool", "components": [{"type": "ElementPool", "ElementPrefrab": "ElementIcon", "Count": 12}]},
        {"name": "ScenesManager", "components": [scenes]},
        {"name": "AudioManager",
         "components": [{"type": "AudioSource", "clip": "training_theme", "loop": True, "playOnAwake": True, "volume": 0.3},
                        {"type": "AudioManager",
                         "sounds": [{"name": "战斗", "clip": "training_theme", "volume": 0.3, "pitch": 1, "type": "ability"}]}]},
        {"template": "TouchControls", "name": "TouchControls"},
        {"template": "HUD", "name": "HUD"},
    ]


def label(name, at, text, size=20, colour="#ffe08a"):
    return {"name": name, "position": at,
            "components": [{"type": "TextRenderer", "text": text, "fontSize": size, "color": colour, "sortingLayerName": "UI"}]}


def slab(name, at, width, sprite="training/ground_strip"):
    return {"name": name, "layer": "Ground", "position": at, "scale": [width, 1, 1],
            "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": "Background"},
                           {"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [1, 1]}]}


def wall(name, at, height=8):
    return {"name": name, "layer": "Ground", "position": at,
            "components": [{"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [1, height]}],
            "children": [{"name": "Stone%d" % i, "position": [0, -height / 2 + 1.75 + 3.5 * i],
                          "components": [{"type": "SpriteRenderer", "sprite": "elements/wall_low",
                                          "sortingLayerName": "Background"}]}
                         for i in range(int(height // 3.5) + 1)]}


# ------------------------------------------------------------------ SampleScene

def sample_scene():
    """One hero and, to its right, one of every enemy kind, each with its name over it, asleep until
    a blow wakes it: the Grubkin, the Tamsik (patrolling between its two markers), the shielded caster
    with its summoner, a slime and a fighter on the generic melee behaviour."""
    hero_at = [-14, -0.5]
    objects = fight_services(hero_at, ["TrainingHero"], [0, 4], [52, 22], "#1f1c2e")
    objects += [
        label("Title", [0, 8], "SampleScene · 敌人样例", 30),
        slab("Ground", [0, -1], 52),
        wall("WestWall", [-25, 3]),
        wall("EastWall", [25, 3]),
        {"template": "Grubkin", "name": "Grubkin", "position": [-9, -0.5]},
        label("GrubkinLabel", [-9, 3.2], "Grubkin"),
        {"template": "Tamsik", "name": "Tamsik", "position": [-3, -0.5]},
        label("TamsikLabel", [-3, 3.4], "Tamsik"),
        {"template": "Gloamcaster", "name": "Gloamcaster", "position": [5, -0.5]},
        label("CasterLabel", [5, 5.2], "Gloamcaster · Summor"),
        {"template": "FireSlime", "name": "FireSlime", "position": [13, -0.5], "scale": [-1, 1, 1]},
        label("SlimeLabel", [13, 3.0], "Slime"),
        {"template": "Shieldbearer", "name": "Shieldbearer", "position": [19, -0.5], "scale": [-1, 1, 1]},
        label("MeleeLabel", [19, 4.2], "Melee_AI"),
    ]
    return {"settings": {}, "objects": objects}


# ------------------------------------------------------------------ 爬塔

WIDTH = 36           # the floors' inside, in cells (x 0 ... 35)
STOREY = 10          # a floor's ground every 10 units upward
FLOORS = 4
SHAFT = 5            # the way up: a 5-wide gap, barred until the floor is cleared
SIDE = 14            # the rock either side of the tower
# The rock under the ground floor: the camera may look this far below it, so that the ground floor
# stands where every fight scene has its floor, above the HUD's team cards in the bottom band.
BELOW = 7
FLOOR_NAMES = ["第一层", "第二层", "第三层", "顶层"]


def shaft_cols(k):
    """The columns of floor k's way up: the right end on even floors, the left end on odd ones."""
    return list(range(WIDTH - SHAFT, WIDTH)) if k % 2 == 0 else list(range(0, SHAFT))


def gate_col(k):
    return WIDTH - SHAFT - 1 if k % 2 == 0 else SHAFT


def tower_tiles():
    """The tower's rock, its planks (the steps up each shaft, across its width two units apart, which a
    jump passes from below, the last one flush with the floor above) and the wall behind."""
    rock, planks, back = {}, {}, {}
    top = FLOORS * STOREY
    # thick walls, so that a camera following the hero along a floor sees rock beside the tower
    for y in range(-BELOW - 1, top + 4):
        for x in list(range(-SIDE, 0)) + list(range(WIDTH, WIDTH + SIDE)):
            rock[(x, y)] = "M" if (x * 5 + y * 3) % 13 == 0 else "#"
    for x in range(-SIDE, WIDTH + SIDE):
        for y in list(range(-BELOW - 1, 0)) + [top, top + 1, top + 2, top + 3]:
            rock[(x, y)] = "#"
    for k in range(1, FLOORS):  # the slab under floor k, open over the shaft of the floor below
        for x in range(WIDTH):
            if x not in shaft_cols(k - 1):
                rock[(x, k * STOREY - 1)] = "M" if (x * 7 + k) % 5 == 0 else "#"
    for k in range(FLOORS - 1):
        for row in range(1, STOREY, 2):
            for x in shaft_cols(k):
                planks[(x, k * STOREY + row)] = "="
    for y in range(-1, top):
        for x in range(WIDTH):
            back[(x, y)] = "m" if (x * 13 + y * 7) % 11 == 0 else "b"
    return rock, planks, back


def tilemap(cells, palette):
    """Cells {(x, y): char} as row blocks (y grows upward in the world, rows go down in a block)."""
    if not cells:
        return {"palette": palette, "blocks": []}
    xs = [c[0] for c in cells]
    ys = [c[1] for c in cells]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    rows = ["".join(cells.get((x, y), ".") for x in range(x0, x1 + 1)) for y in range(y1, y0 - 1, -1)]
    return {"palette": palette, "blocks": [{"at": [x0, y1], "rows": rows}]}


def tilemap_object(name, layer, sorting, order, tiles, collide=False, one_way=False, tag=None):
    comps = [{"type": "Tilemap", "tiles": tiles}, {"type": "TilemapRenderer", "sortingLayerName": sorting, "sortingOrder": order}]
    if collide:
        comps.append({"type": "TilemapCollider2D", "usedByEffector": one_way})
    if one_way:
        comps.append({"type": "PlatformEffector2D", "surfaceArc": 160})
        comps.append({"type": "OneWayPlatform", "layerI": -1, "layerAfter": ~(1 << 8)})
    o = {"name": name, "layer": layer, "components": comps}
    if tag:
        o["tag"] = tag
    return o


def gate(k):
    x = gate_col(k) + 0.5
    y = k * STOREY
    return {"name": "Gate%d" % (k + 1), "layer": "Ground", "position": [x, y],
            "components": [{"type": "Rigidbody2D", "bodyType": "Static"},
                           {"type": "BoxCollider2D", "size": [1, STOREY - 1], "offset": [0, (STOREY - 1) / 2]}],
            "children": [{"name": "Bars%d" % i, "position": [0, i],
                          "components": [{"type": "SpriteRenderer", "sprite": "foes/bars", "sortingLayerName": "Default",
                                          "sortingOrder": 2}]} for i in range(STOREY - 1)]}


def floor(k, top):
    f = {"type": "TowerFloor", "size": [WIDTH - 0.5, STOREY - 1.5], "floorName": FLOOR_NAMES[k], "isTop": top}
    if not top:
        f["Hatch"] = ["Gate%d" % (k + 1)]
    return {"name": "Floor%d" % (k + 1), "position": [WIDTH / 2, k * STOREY + (STOREY - 1) / 2], "components": [f]}


def banner(k):
    x = WIDTH / 2
    y = k * STOREY + STOREY - 1.2
    return {"name": "Banner%d" % (k + 1), "position": [x, y],
            "components": [{"type": "SpriteRenderer", "sprite": "foes/banner", "sortingLayerName": "Background", "sortingOrder": 3}],
            "children": [{"name": "Text", "position": [0, -0.75],
                          "components": [{"type": "TextRenderer", "text": FLOOR_NAMES[k], "fontSize": 16,
                                          "color": "#ffe08a", "sortingLayerName": "Background", "sortingOrder": 4}]}]}


def woken(template, name, at, facing_left=True):
    """A creature of the tower: it wakes when a hero comes into sight."""
    o = {"template": template, "name": name, "position": at}
    if not facing_left:
        o["scale"] = [1, 1, 1]
    if not template.startswith("Room"):
        o["components"] = [{"type": "WakeOnSight", "sight": 10}]
    return o


def tower_scene():
    hero_at = [4, 0.05]
    height = FLOORS * STOREY
    # The camera keeps to the tower's height (from BELOW under the ground floor to the roof) and
    # follows the hero along a floor.
    objects = fight_services(hero_at, ["TrainingHero", "TrainingHero2", "Oriselle"],
                             [WIDTH / 2, (height + 4 - BELOW) / 2], [WIDTH + 2 * SIDE, height + 4 + BELOW],
                             "#0e0b16", shadow=True)
    rock, planks, back = tower_tiles()
    objects += [
        tilemap_object("TowerRock", "Ground", "Default", 0, tilemap(rock, {"#": "dungeon_stone", "M": "dungeon_moss"}),
                       collide=True),
        tilemap_object("TowerPlanks", "Ground", "Default", 1, tilemap(planks, {"=": "dungeon_plank"}), collide=True,
                       one_way=True, tag="OneWay"),
        tilemap_object("TowerWall", "Default", "Background", 0, tilemap(back, {"b": "dungeon_bg", "m": "dungeon_bg_moss"})),
    ]
    for k in range(FLOORS):
        objects += [floor(k, k == FLOORS - 1), banner(k)]
        if k < FLOORS - 1:
            objects.append(gate(k))
    y = [k * STOREY for k in range(FLOORS)]
    objects += [
        # 一层: two grubs
        woken("RoomGrubkin", "Grubkin1", [16, y[0]]),
        woken("RoomGrubkin", "Grubkin2", [22, y[0]]),
        # 二层: a Tamsik on its patrol and a grub (arriving at the right, leaving at the left)
        woken("RoomTamsik", "Tamsik1", [16, y[1]]),
        woken("RoomGrubkin", "Grubkin3", [10, y[1]]),
        # 三层: a slime and a Tamsik (arriving at the left, leaving at the right)
        woken("FireSlime", "FireSlime", [14, y[2]], facing_left=False),
        woken("RoomTamsik", "Tamsik2", [24, y[2]]),
        # 顶层: the shielded caster and the grubs it calls
        woken("RoomGloamcaster", "Gloamcaster", [14, y[3]], facing_left=False),
        label("Title", [WIDTH / 2, -2.2], "爬塔", 26),
        # the way back out, at the foot of the tower, and the bubble its sign speaks through
        {"template": "SpeechBubble", "name": "SpeechBubble"},
        {"name": "TownGate", "layer": "Trigger", "position": [1.5, 0],
         "components": [{"type": "SpriteRenderer", "sprite": "world/door_town", "sortingLayerName": "Default", "sortingOrder": 0},
                        {"type": "Sign", "dialogueLine": "布雷夫霍姆  [F]", "Fontsize": 16},
                        {"type": "BoxCollider2D", "isTrigger": True, "size": [2, 3], "offset": [0, 1.5]},
                        {"type": "Interaction", "scene": "Brevholm", "playerStorage": "PlayerSpawn", "playerPosition": [81, 0.05]}]},
    ]
    return {"settings": {}, "objects": objects}


def write_scenes(write):
    write("scenes/SampleScene.json", sample_scene())
    write("scenes/爬塔.json", tower_scene())

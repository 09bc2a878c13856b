#!/usr/bin/env python3
"""Writes the world's scenes and the content they name, from the room and street drawings below.

    python3 tools/make_world_scenes.py

Writes content/scenes/RougelikeRoom.json (the roguelike level: room templates drawn in three
template tilemaps, the generator and the level maps), the enemy templates the level spawns, the
clips and animators of the world's props, and the timelines the scenes play. Output is
byte-identical on every run; the art is tools/make_world_sprites.py's.

Room drawings, one character per cell, top row first:
    #  stone (solid; the top of a surface gets moss)      X  boss-room stone (solid)
    =  wooden plank (one-way platform)                    .  open (the level's rock stays unless carved)
    L  left door: the first open cell above the floor at the room's left edge
    R  right door: the same at the room's right edge
    e  enemy spawn marker      t  torch      B  the boss      S  stairs down
The level is rock (the marker tile "rock", solid) out of which each room carves six cells of air
above its surfaces, so unjoined doors end in rock.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, ensure_ascii=False, indent=1) + "\n")


# ------------------------------------------------------------------ shared objects

def camera_rig(follow, at, background):
    """`follow` names the object the rig follows; None leaves it to the camera controller on the main
    camera (the game manager's UI entry 2), which follows whichever hero is on the field."""
    camera = [{"type": "Camera", "orthographicSize": 10, "backgroundColor": background}, {"type": "CameraBrain"}]
    virtual = {"type": "VirtualCamera", "follow": follow, "lens": {"orthographicSize": 10}}
    if follow is None:
        camera.append({"type": "Cameramain", "cameraRig": "CameraRig"})
        del virtual["follow"]
    return [
        {"name": "Main Camera", "tag": "MainCamera", "position": [at[0], at[1], -10], "components": camera},
        {"name": "CameraRig", "tag": "Camera", "position": [at[0], at[1], -10],
         "components": [virtual, {"type": "FramingBody", "xDamping": 0.25, "yDamping": 0.4, "trackedObjectOffset": [0, 2.5, 0]}]},
    ]


def services(manager_at, fields=None):
    gm = {"type": "gamemanager", "ice": "Vellorin/Creature", "Particle": ["CreatureBurst"],
          "colliders": [["Water"], 0, ["Ground"]], "ISTesting": True,
          "UI": [None, None, None, None, "HUD"], "BattleSummaryTemplate": "BattleSummary"}
    gm.update(fields or {})
    return [
        {"name": "GameManager", "tag": "GameController", "position": manager_at, "components": [gm]},
        {"name": "CombatServices", "components": [{"type": "AttackSense"}, {"type": "FXManager"}, {"type": "SoundManager"}]},
        {"name": "NumberPool", "components": [{"type": "NumberPool"}]},
        {"template": "TouchControls", "name": "TouchControls"},
        {"template": "HUD", "name": "HUD"},
    ]


def hero(at):
    return {"template": "TrainingHero", "name": "Hero", "position": at}


def tilemap_object(name, layer, sorting, order, tiles, collide=False, one_way=False, tag=None, surface_arc=None):
    comps = [{"type": "Tilemap", "tiles": tiles}, {"type": "TilemapRenderer", "sortingLayerName": sorting, "sortingOrder": order}]
    if collide:
        comps.append({"type": "TilemapCollider2D", "usedByEffector": one_way})
    if one_way:
        # Bodies pass from below; a hero holding down drops through (every layer but the heroes' for 0.4 s).
        effector = {"type": "PlatformEffector2D"}
        if surface_arc is not None:
            effector["surfaceArc"] = surface_arc
        comps.append(effector)
        comps.append({"type": "OneWayPlatform", "layerI": -1, "layerAfter": ~(1 << 8)})
    o = {"name": name, "layer": layer, "components": comps}
    if tag:
        o["tag"] = tag
    return o


class Blocks:
    """Cells of one tilemap, gathered as text blocks with a palette."""

    def __init__(self, palette):
        self.palette = palette
        self.blocks = []

    def add(self, x, y_top, rows):
        if any(ch not in ". " for row in rows for ch in row):
            self.blocks.append({"at": [x, y_top], "rows": rows})

    def tiles(self):
        return {"palette": self.palette, "blocks": self.blocks}


# ------------------------------------------------------------------ the rooms

ROOMS = [
    # name, type, weight, drawing
    ("hall", "normal", 3, [
        "..................",
        "..................",
        "..................",
        "......=====.......",
        "..................",
        "..t..........t....",
        "L...e.....e......R",
        "##################",
    ]),
    ("bridge", "normal", 2, [
        "................",
        "................",
        "................",
        "...====..====...",
        "................",
        "..t..........t..",
        "L....e....e....R",
        "################",
    ]),
    ("fork", "normal", 2, [
        "....................",
        "....................",
        "..................t.",
        "...................R",
        "..............######",
        "....................",
        ".........=====......",
        "....................",
        "....=====...........",
        "....................",
        "..##................",
        "L.##.e.........e...R",
        "####################",
    ]),
    ("stairs_up", "Up", 2, [
        "................",
        "................",
        "................",
        "...............R",
        "............####",
        "............####",
        ".........#######",
        ".......t.#######",
        "......##########",
        "....e.##########",
        "...#############",
        "L..#############",
        "################",
    ]),
    ("climb", "Up", 1, [
        "..............",
        "..............",
        "..............",
        ".............R",
        "...........###",
        "..............",
        "........===...",
        "..............",
        "....====......",
        "..............",
        "..##..........",
        "L.##...e..t...",
        "##############",
    ]),
    ("stairs_down", "Down", 2, [
        "................",
        "................",
        "L...............",
        "####............",
        "####............",
        "####...t........",
        "########........",
        "########........",
        "########...e....",
        "############....",
        "############....",
        "############...R",
        "################",
    ]),
    ("drop", "Down", 1, [
        "............",
        "............",
        "L...........",
        "####........",
        "............",
        "............",
        "....====....",
        "............",
        "..t.........",
        "........===.",
        "............",
        "......e....R",
        "############",
    ]),
    ("arena", "BoosRoom", 1, [
        "........................",
        "........................",
        "........................",
        ".....====......====.....",
        "........................",
        "...t................t...",
        "........................",
        "L...............B......R",
        "XXXXXXXXXXXXXXXXXXXXXXXX",
    ]),
    ("stairwell", "StairRoom", 1, [
        "..........",
        "..........",
        "..........",
        "..........",
        "..t....t..",
        "..........",
        "L....S...R",
        "##########",
    ]),
]

HEADROOM = 6
# The hero's body as the level test (tests/game/roguelike/rougelike_reach_test.cpp) measures it over every hero
# the level can field: a collider of 0.8 x 2.4, and the lowest single jump, the mode-driven bodies'
# 3.21 units. A body keeps a quarter unit over its head, and a jump lands on a ledge only when it
# lifts the feet a whole unit over it: pressed against a wall a body rises less than over open ground.
HERO_HEIGHT = 2.4
HERO_JUMP = 3.2
HEAD_SPARE = 0.25
LANDING = 1.0
BODY_ROWS = math.ceil(HERO_HEIGHT + HEAD_SPARE)


def pad_top(drawing):
    """Open rows on top, so the air a surface carves lies inside the room (and gets its backdrop)."""
    need = 0
    for c in range(len(drawing[0])):
        open_above = True
        for r, row in enumerate(drawing):
            if row[c] in "#X=":
                if open_above:
                    need = max(need, HEADROOM - r)
                open_above = False
            else:
                open_above = True
    return ["." * len(drawing[0])] * need + list(drawing)


def carve(drawing):
    """The room as the level shows it when painted into rock: True where a body can be."""
    rows, width = len(drawing), len(drawing[0])
    top = -HEADROOM - 1
    air = {}
    for c in range(width):
        for r in range(top, rows):
            air[(c, r)] = False
        open_above = True
        for r in range(rows):
            ch = drawing[r][c]
            if ch in "#X=":
                if open_above:
                    for i in range(1, HEADROOM + 1):
                        if drawing[r - i][c] not in "#X" if r - i >= 0 else True:
                            air[(c, r - i)] = True
                open_above = False
                air[(c, r)] = ch == "="
            else:
                open_above = True
    return air


def check_room(name, drawing):
    """Every door must be reachable from the left door by the hero's body, with the rules of the
    level test: walk a column where the body fits (not off a plank onto solid ground level with
    it), fall straight down, or jump straight up as far as the jump and the ceiling allow and step
    one column sideways at any level it rises past with a unit to spare. Cells outside the room and
    rock the room does not carve are solid; planks hold from above only."""
    rows, width = len(drawing), len(drawing[0])
    air = carve(drawing)
    solid = lambda c, r: not air.get((c, r), False) if 0 <= c < width else True
    plank = lambda c, r: 0 <= c < width and 0 <= r < rows and drawing[r][c] == "="
    fits = lambda c, r: all(not solid(c, r - k) for k in range(BODY_ROWS))
    floor = lambda c, r: solid(c, r + 1) or plank(c, r + 1)
    stand = lambda c, r: fits(c, r) and floor(c, r)
    # Off a plank onto solid ground level with it the body's corner catches on the seam.
    seam = lambda c, r, dc: not solid(c, r + 1) and solid(c + dc, r + 1)
    doors = [(c, r) for r in range(rows) for c in range(width) if drawing[r][c] in "LR"]
    start = next(d for d in doors if drawing[d[1]][d[0]] == "L")
    for d in doors:
        if not stand(*d):
            raise SystemExit("room %s: door at %s has no floor or no headroom" % (name, d))

    def fall(c, r):
        while r < rows and fits(c, r):
            if floor(c, r):
                return (c, r)
            r += 1
        return None

    def highest(c, r):
        rise = HERO_JUMP
        for top in range(r - BODY_ROWS, r - math.ceil(HERO_JUMP + HERO_HEIGHT) - 2, -1):
            if solid(c, top):
                rise = min(rise, (r - top) - HERO_HEIGHT)
                break
        return math.floor(rise - LANDING)

    seen, todo = {start}, [start]
    while todo:
        c, r = todo.pop()
        nexts = [fall(c + dc, r) for dc in (-1, 1) if fits(c + dc, r) and not seam(c, r, dc)]
        for up in range(1, highest(c, r) + 1):
            if not fits(c, r - up):
                break
            nexts += [fall(c + dc, r - up) for dc in (-1, 1) if fits(c + dc, r - up)]
        for n in nexts:
            if n and n not in seen:
                seen.add(n)
                todo.append(n)
    for d in doors:
        if d not in seen:
            raise SystemExit("room %s: door at %s cannot be reached from the left door" % (name, d))
    return air


def show_room(name, drawing):
    air = carve(drawing)
    width = len(drawing[0])
    lines = []
    for r in range(-HEADROOM - 1, len(drawing)):
        line = ""
        for c in range(width):
            ch = drawing[r][c] if r >= 0 else "."
            line += ch if ch in "#X=LReBtS" else (" " if air.get((c, r)) else "%")
        lines.append(line)
    return name + "\n" + "\n".join(lines)


TEMPLATE_X = 1000  # templates are drawn far to the right of the level
TEMPLATE_GAP = 40
START_DOOR = (170, 30)  # the cell of the level's start door (before its right-door move)


def room_objects(name, kind, weight, drawing, ox, oy, solid, platform, back):
    rows = len(drawing)
    width = len(drawing[0])
    assert all(len(r) == width for r in drawing), name
    boss = kind == "BoosRoom"
    solid_rows, plank_rows, back_rows = [], [], []
    for r, row in enumerate(drawing):
        srow, prow, brow = "", "", ""
        for c, ch in enumerate(row):
            is_solid = ch in "#X"
            above = drawing[r - 1][c] if r > 0 else "."
            if is_solid:
                srow += "X" if ch == "X" else ("M" if above not in "#X" else "#")
            else:
                srow += "."
            prow += "=" if ch == "=" else "."
            brow += "x" if boss else ("m" if (c * 7 + r * 3 + len(name)) % 11 == 0 else "b")
        solid_rows.append(srow)
        plank_rows.append(prow)
        back_rows.append(brow)
    solid.add(ox, oy, solid_rows)
    platform.add(ox, oy, plank_rows)
    back.add(ox, oy, back_rows)

    path = "Room " + name
    children = [{"name": "TL", "position": [0, 0]}, {"name": "DR", "position": [width - 1, -(rows - 3)]}]
    doors = []
    for r, row in enumerate(drawing):
        for c, ch in enumerate(row):
            at = [c, -r]
            if ch in "LR":
                door = "Door" + str(len(doors))
                doors.append(path + "/" + door)
                children.append({"name": door, "position": at,
                                 "components": [{"type": "Point", "isDoor": True, "doorDir": "left" if ch == "L" else "right"}]})
            elif ch == "e":
                children.append({"name": "Spawn%d_%d" % (c, r), "tag": "EnemyPoint", "position": at})
            elif ch == "t":
                children.append({"name": "Torch", "tag": "Environment", "active": False, "position": [c, -r - 0.5],
                                 "components": [{"type": "SpriteRenderer", "sprite": "world/torch_0", "sortingLayerName": "Default", "sortingOrder": 2},
                                                {"type": "Animator", "controller": "WorldTorch"}]})
            elif ch == "S":
                # Down the stairs: a new level, built by the generator (the clone keeps this reference).
                children.append({"name": "Stairs", "tag": "Environment", "active": False, "position": [c, -r - 0.5],
                                 "components": [{"type": "SpriteRenderer", "sprite": "world/stairs_down", "sortingLayerName": "Default", "sortingOrder": 2},
                                                {"type": "InteractiveEditor", "interactionDistance": 2,
                                                 "interactionMethods": [{"methodName": "NewRougelikeLevel", "targetObject": "Generator"}]}]})
            elif ch == "B":
                children.append(boss_object(path, c, r))
    if boss:
        children.append(boss_gate(path, width, rows))
    point = {"type": "Point", "_roomType": kind, "TopLeft": path + "/TL", "DownRight": path + "/DR", "Door": doors,
             "hascell": False, "weight": weight}
    return {"name": path, "tag": "Point", "position": [ox + 0.5, oy + 0.5], "components": [point], "children": children}


def boss_object(room_path, c, r):
    me = room_path + "/Warden"
    return {"name": "Warden", "tag": "enemy", "layer": "Enemy", "active": False, "position": [c, -r - 0.5], "scale": [-1.8, 1.8, 1],
            "components": [
                {"type": "SpriteRenderer", "sprite": "training/swordsman_idle_0", "color": "#b58cff", "sortingLayerName": "Entity", "sortingOrder": 1},
                {"type": "Rigidbody2D", "freezeRotation": True},
                {"type": "BoxCollider2D", "size": [0.8, 2.4], "offset": [0, 1.2]},
                {"type": "Animator", "controller": "RoomSwordsman"},
                # 24 in scene data: (1 + 0.5 x 24) x level 1 = 13, then x20 for a boss, 260 at difficulty 0.
                {"type": "Enemy", "team": "Enemy", "enemyType": "Boss", "health": 24, "ATK": 12, "strength": 3, "speed": 2.5, "height": 2.9,
                 "toughnessmax": 60, "direction": -1, "hb1": "TrainingHealthBar", "attackarea": [me + "/SwordArea"]},
                # It sees across its whole arena, and strikes from further off with its longer reach.
                {"type": "Melee_AI", "range": 0.8, "sight": 14},
                {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"}],
            "children": [attack_area("SwordArea", [1.3, 1.1], 1.4, 2.6)]}


def boss_gate(room_path, width, rows):
    """A trigger over the arena's floor; its bars close both doorways while an enemy is inside."""
    gate = room_path + "/Gate"
    inner = width - 4
    bars = []
    for i, x in enumerate((-(inner / 2) - 0.5, inner / 2 + 0.5)):
        bars.append({"name": "Bars%d" % i, "layer": "Ground", "position": [x, 0], "scale": [1, 6, 1],
                     "components": [{"type": "SpriteRenderer", "sprite": "world/bars", "sortingLayerName": "Default", "sortingOrder": 3},
                                    {"type": "BoxCollider2D", "size": [1, 1]}]})
    # Centre over the floor row band: the room's air is rows 1 .. rows - 2, the doors on row rows - 2.
    centre = [width / 2 - 0.5, -(rows - 2) + 2.5]
    return {"name": "Gate", "active": False, "position": centre, "layer": "Trigger",
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [inner, 6]},
                           {"type": "Point", "BossRoomDetection": True, "Door": [gate + "/Bars0", gate + "/Bars1"]}],
            "children": bars}


def start_chamber():
    """The fixed chamber left of the start door: rock around a corridor that opens into the level.

    Its floor lies one cell above the level's first floor, so a hero walks off it and drops into the
    level: two tilemaps' floors level with each other would meet edge to edge, and a body's corner
    catches on that seam."""
    x0, x1 = START_DOOR[0] - 34, START_DOOR[0]  # up to the start door's cell; the level starts right of it
    floor_y = START_DOOR[1]
    rock_rows, stone_rows, back_rows = [], [], []
    top = floor_y + 16
    for y in range(top, floor_y - 12, -1):
        rock, stone, back = "", "", ""
        for x in range(x0, x1 + 1):
            air = floor_y < y <= floor_y + 6 and x >= x0 + 14
            on_floor = y == floor_y and x >= x0 + 14
            rock += "." if air or on_floor else "#"
            stone += "M" if on_floor else "."
            back += "b" if air else "."
        rock_rows.append(rock)
        stone_rows.append(stone)
        back_rows.append(back)
    solid = Blocks({"#": "rock", "M": "dungeon_moss"})
    solid.add(x0, top, [("".join(s if s != "." else r for r, s in zip(rr, sr))) for rr, sr in zip(rock_rows, stone_rows)])
    back = Blocks({"b": "dungeon_bg"})
    back.add(x0, top, back_rows)
    return [tilemap_object("StartChamber", "Ground", "Default", 0, solid.tiles(), collide=True),
            tilemap_object("StartChamberBack", "Default", "Background", 0, back.tiles())]


# The room enemies and the warden fight with the generic melee behaviour: asleep until a hero comes
# into sight (or hits them), then they face it, walk at it and swing, warning first.
ROOM_SIGHT = 9


def attack_area(name, at, reach, pull):
    # No slash of its own: the training arena's slash loops with its swordsman's endless swing, and
    # these swing only when they strike (their attack frames show the blow).
    return {"name": name, "position": at, "components": [
        {"type": "CircleCollider2D", "radius": reach, "isTrigger": True},
        {"type": "CircleCollider2D", "radius": pull, "isTrigger": True},
        {"type": "attackarea"}]}


def enemy_template(name, sprite, animator, health, atk, size, area, melee, color=None):
    """`area`: (position, hit reach, pull reach) of the weapon's attack area; `melee`: the behaviour's
    range (a swing starts within range + 2.5 units)."""
    comps = [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": "Entity", "sortingOrder": 1},
             {"type": "Rigidbody2D", "freezeRotation": True},
             {"type": "BoxCollider2D", "size": size, "offset": [0, size[1] / 2]},
             {"type": "Animator", "controller": animator},
             {"type": "Enemy", "team": "Enemy", "health": health, "ATK": atk, "strength": 2, "speed": 3, "height": size[1] + 0.5,
              "restriction": 0.6, "toughnessmax": 8, "direction": -1, "hb1": "TrainingHealthBar", "attackarea": ["Weapon"]},
             {"type": "Melee_AI", "range": melee, "sight": ROOM_SIGHT},
             {"type": "SimpleFlash", "flashMaterial": "Vellorin/HitFlash"}]
    if color:
        comps[0]["color"] = color
    # Asleep, it looks left, the way the hero comes in (the art faces right).
    return {"name": name, "tag": "enemy", "layer": "Enemy", "scale": [-1, 1, 1], "components": comps,
            "children": [attack_area("Weapon", *area)]}


def melee_animator(name, idle, walk, attack, hurt):
    """An animator for the melee behaviour: "walk" walks, the trigger "attack" swings once, "gethit"
    flinches; the swing and the flinch go back to idle."""
    write("animators/%s.json" % name, {
        "parameters": [{"name": "gethit", "type": "trigger"}, {"name": "attack", "type": "trigger"},
                       {"name": "walk", "type": "bool"}, {"name": "attackcount", "type": "int", "default": 1}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
                    "states": [{"name": "Idle", "clip": idle}, {"name": "Walk", "clip": walk},
                               {"name": "Attack", "clip": attack}, {"name": "Hurt", "clip": hurt}],
                    "anyStateTransitions": [
                        {"to": "Hurt", "conditions": [{"parameter": "gethit", "mode": "if"}], "duration": 0},
                        {"to": "Attack", "conditions": [{"parameter": "attack", "mode": "if"}], "duration": 0}],
                    "transitions": [
                        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walk", "mode": "if"}], "duration": 0},
                        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "walk", "mode": "ifNot"}], "duration": 0},
                        {"from": "Attack", "to": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0},
                        {"from": "Hurt", "to": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0}]}]})


def room_enemy_animations():
    write("clips/RoomSwordsmanWalk.json", {"frames": ["training/swordsman_walk_%d" % f for f in range(4)], "frameRate": 8, "loop": True})
    # The warning opens the attack window a quarter second before the blow lands; the gates reopen
    # only after a recovery, so a swing comes about once a second and a hero can answer it.
    recover = ["training/swordsman_idle_0"] * 8
    write("clips/RoomSwordsmanAttack.json", {
        "frames": ["training/swordsman_attack_%d" % f for f in range(6)] + recover,
        "frameRate": 12, "loop": False,
        "events": [{"frame": 0, "function": "ParryWarning", "float": 0.25}, {"frame": 3, "function": "StartAttacking"},
                   {"frame": 13, "function": "StopAttacking"}]})
    write("clips/RoomGoblinWalk.json", {"frames": ["training/goblin_walk_%d" % f for f in range(4)], "frameRate": 8, "loop": True})
    write("clips/RoomGoblinAttack.json", {
        "frames": ["training/goblin_attack_0", "training/goblin_attack_1", "training/goblin_attack_1", "training/goblin_attack_1",
                   "training/goblin_attack_2", "training/goblin_attack_3", "training/goblin_attack_3"] + ["training/goblin_idle_0"] * 7,
        "frameRate": 12, "loop": False,
        "events": [{"frame": 1, "function": "ParryWarning", "float": 0.25}, {"frame": 4, "function": "StartAttacking"},
                   {"frame": 13, "function": "StopAttacking"}]})
    melee_animator("RoomSwordsman", "TrainingSwordsmanIdle", "RoomSwordsmanWalk", "RoomSwordsmanAttack", "TrainingSwordsmanHurt")
    melee_animator("RoomGoblin", "TrainingGoblinIdle", "RoomGoblinWalk", "RoomGoblinAttack", "TrainingGoblinHurt")


def boss_bar_ui(boss_name):
    """The HUD's boss bar (and the inventory panel and ultimate counter it serves), as the training
    arena has them: the level's boss shows its bar on the first step it is awake."""
    rect = lambda **k: dict({"type": "RectTransform"}, **k)
    bar = "BossHealthUI/BossHealthBar"
    fill = lambda name, color, extra: {"name": name, "components": [
        rect(anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5], anchoredPosition=[6, 0], sizeDelta=[888, -12]),
        {"type": "Image", "sprite": "elements/bossbar_fill", "color": color, "raycastTarget": False, "imageType": "Filled",
         "fillMethod": "Horizontal", "fillOrigin": 0}] + extra}
    return [
        {"name": "BossHealthUI", "layer": "UI", "components": [
            rect(), {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 4},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
            {"type": "UIManagerCommon", "_BossHealthBar": bar, "Inventory": "InventoryCanvas/Inventory",
             "InventoryText": "HUD/Skills/UltimateEnergy", "ultLowColor": "#8890a8", "ultMiddleColor": "#7ee8f0", "ultFullColor": "#ffffff"},
            {"type": "BattleUI"}],
         "children": [{"name": "BossHealthBar", "tag": "UI-BossHealthBar", "active": False, "components": [
             rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -60], sizeDelta=[900, 36]),
             {"type": "Image", "sprite": "elements/bossbar_back", "color": "#101420", "raycastTarget": False},
             {"type": "HealthBar", "slider2": bar + "/Fill", "fill": bar + "/Fill", "HFX": bar + "/Trail"}],
             "children": [
                 fill("Trail", "#f6e7b0", [{"type": "HealthBarFX", "slider": bar + "/Trail"}]),
                 fill("Fill", "#c9a0ff", []),
                 {"name": "Name", "components": [
                     rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 0], anchoredPosition=[0, 4], sizeDelta=[600, 40]),
                     {"type": "Text", "text": boss_name, "fontSize": 30, "color": "#e4d4ff", "alignment": "LowerCenter", "raycastTarget": False}]}]}]},
        {"template": "InventoryCanvas", "name": "InventoryCanvas"},
        {"name": "ElementPool", "components": [{"type": "ElementPool", "ElementPrefrab": "ElementIcon", "Count": 8}]},
    ]


def prop_animations():
    write("clips/WorldTorch.json", {"frames": ["world/torch_0", "world/torch_1"], "frameRate": 6, "loop": True})
    write("animators/WorldTorch.json", {"layers": [{"name": "Base Layer", "defaultState": "Burn",
                                                    "states": [{"name": "Burn", "clip": "WorldTorch"}]}]})


def roguelike_scene():
    for name, _, _, drawing in ROOMS:
        check_room(name, pad_top(drawing))
    solid = Blocks({"#": "dungeon_stone", "M": "dungeon_moss", "X": "boss_stone"})
    platform = Blocks({"=": "dungeon_plank"})
    back = Blocks({"b": "dungeon_bg", "m": "dungeon_bg_moss", "x": "boss_bg"})
    rooms = [room_objects(n, k, w, pad_top(d), TEMPLATE_X + i * TEMPLATE_GAP, 0, solid, platform, back)
             for i, (n, k, w, d) in enumerate(ROOMS)]
    empty = {"palette": {}, "blocks": []}
    hero_at = [START_DOOR[0] - 12, START_DOOR[1] + 1.05]  # on the chamber's floor
    # The camera follows the hero on the field, the scene's own or one of a team picked for the run.
    objects = camera_rig(None, hero_at, "#0c0a12")
    objects += services(hero_at, {"UI": [None, None, "Main Camera", None, "HUD"]})
    objects += [
        {"name": "ScenesManager", "components": [{"type": "ScenesManager"}]},
        {"template": "SpeechBubble", "name": "SpeechBubble"},
        door("TownDoor", "door_town", [START_DOOR[0] - 17, START_DOOR[1] + 1], "Brevholm", "回到布雷夫霍姆", spawn=(-23, 0.05)),
        {"name": "Generator", "components": [
            {"type": "RougelikeManager", "RoomStartPoint": "StartDoor", "StartPoint": "HeroStart", "RoomNumber": 12, "Level": 1},
            {"type": "MapManager", "tilemap": "TemplateSolid", "platform": "TemplatePlatform", "BackgroundTileMap": "TemplateBackground",
             "MainMap": "LevelMap", "MainPlatForm": "LevelPlatforms", "MainBackgroundTileMap": "LevelBackground",
             "BaseTile": "rock", "Enemy": ["RoomGoblin", "RoomSwordsman"]}]},
        {"name": "LevelDirector", "components": [
            {"type": "PlayableDirector", "playableAsset": "RougelikeStart", "bindings": [{"track": "Signals", "target": "Generator"}]}]},
        {"name": "StartDoor", "position": [START_DOOR[0] + 0.5, START_DOOR[1] + 0.5],
         "components": [{"type": "Point", "isDoor": True, "doorDir": "right"}]},
        {"name": "HeroStart", "position": hero_at},
        tilemap_object("LevelMap", "Ground", "Default", 0, empty, collide=True),
        # The level's planks hold only from above: a body that meets one from the side walks on through.
        tilemap_object("LevelPlatforms", "Ground", "Default", 1, empty, collide=True, one_way=True, tag="OneWay", surface_arc=160),
        tilemap_object("LevelBackground", "Default", "Background", 0, empty),
        {"name": "TemplateSolid", "components": [{"type": "Tilemap", "tiles": solid.tiles()}]},
        {"name": "TemplatePlatform", "components": [{"type": "Tilemap", "tiles": platform.tiles()}]},
        {"name": "TemplateBackground", "components": [{"type": "Tilemap", "tiles": back.tiles()}]},
    ]
    objects += boss_bar_ui("地牢守卫")
    objects += start_chamber()
    objects += rooms
    objects.append(hero(hero_at))
    write("scenes/RougelikeRoom.json", {"settings": {}, "objects": objects})
    write("timelines/RougelikeStart.json",
          {"tracks": [{"type": "SignalTrack", "name": "Signals", "markers": [{"time": 0, "method": "NewRougelikeLevel"}]}]})
    # A level has no healing: blows that a team of two can take across some seven rooms and the boss.
    write("templates/RoomGoblin.json", enemy_template("RoomGoblin", "training/goblin_idle_0", "RoomGoblin", 100, 4, [0.8, 2.0],
                                                      ([0.8, 0.8], 1.0, 2.0), -0.6))
    write("templates/RoomSwordsman.json",
          enemy_template("RoomSwordsman", "training/swordsman_idle_0", "RoomSwordsman", 80, 6, [0.8, 2.4],
                         ([1.3, 1.1], 1.4, 2.6), 0, color="#ffb070"))
    room_enemy_animations()


# ------------------------------------------------------------------ dialogue UI, shared by the world's scenes

def ui_templates():
    rect = lambda **k: dict({"type": "RectTransform"}, **k)
    stretch = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    # The bubble fits its line (TextSign): the label wraps inside it, and the name plate sits on its
    # top edge, left, over lines that have a speaker.
    write("templates/SpeechBubble.json", {
        "name": "SpeechBubble", "scale": [0.032, 0.032, 1],
        "components": [rect(sizeDelta=[362, 82], pivot=[0.5, 0]),
                       {"type": "Canvas", "renderMode": "WorldSpace", "sortingLayerName": "UI", "sortingOrder": 10},
                       {"type": "TextSign", "Image": "Image", "text": "Text", "namePlate": "NamePlate",
                        "nameText": "NamePlate/Name", "maxWidth": 420}],
        "children": [
            {"name": "Image", "components": [rect(**stretch), {"type": "Image", "sprite": "world/bubble", "raycastTarget": False}]},
            # The label keeps clear of the frame, which widens as the bubble's picture stretches.
            {"name": "Text", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, 0], sizeDelta=[-60, -34]),
                                             {"type": "Text", "text": "", "fontSize": 15, "color": "#2a1c10", "alignment": "MiddleCenter",
                                              "horizontalOverflow": "Wrap", "raycastTarget": False}]},
            {"name": "NamePlate", "active": False, "components": [
                rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 0], anchoredPosition=[12, -8], sizeDelta=[120, 26]),
                {"type": "Image", "color": "#2a1c10", "raycastTarget": False}],
             "children": [{"name": "Name", "components": [rect(**stretch),
                                                          {"type": "Text", "text": "", "fontSize": 14, "color": "#ffd36b",
                                                           "alignment": "MiddleCenter", "raycastTarget": False}]}]}]})
    # What a chest gave, floating up over it for a moment (Chest).
    write("templates/LootText.json", {
        "name": "LootText",
        "components": [{"type": "TextRenderer", "text": "", "fontSize": 36, "characterSize": 0.32, "color": "#ffd36b",
                        "sortingLayerName": "UI", "sortingOrder": 21}],
        "children": [{"name": "Shadow", "position": [0.04, -0.04, 0], "components": [
            {"type": "TextRenderer", "text": "", "fontSize": 36, "characterSize": 0.32, "sortingLayerName": "UI", "sortingOrder": 20},
            {"type": "TextShadow"}]}]})
    write("templates/CutsceneBox.json", {
        "name": "CutsceneBox",
        "components": [rect(**stretch),
                       {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 20},
                       {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
                       {"type": "UImanage", "dialogueBox": "Box", "characterNameText": "Box/Name", "DialogueLineText": "Box/Line", "spacebar": "Space"}],
        "children": [
            {"name": "Box", "active": False, "components": [
                rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 40], sizeDelta=[1500, 260]),
                {"type": "Image", "sprite": "world/dialogue_box", "raycastTarget": False}],
             "children": [
                {"name": "Name", "components": [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[48, -26], sizeDelta=[600, 50]),
                                                 {"type": "Text", "text": "", "fontSize": 36, "color": "#ffd36b", "alignment": "UpperLeft", "raycastTarget": False}]},
                {"name": "Line", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, -24], sizeDelta=[-96, -100]),
                                                 {"type": "Text", "text": "", "fontSize": 34, "color": "#f4efe0", "alignment": "UpperLeft", "raycastTarget": False}]}]},
            {"name": "Space", "active": False, "components": [
                rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[1, 0], anchoredPosition=[720, 60], sizeDelta=[260, 60]),
                {"type": "Image", "sprite": "world/space_hint", "raycastTarget": False}],
             "children": [{"name": "Label", "components": [rect(**stretch),
                                                           {"type": "Text", "text": "空格 / F  继续", "fontSize": 28, "color": "#202020",
                                                            "alignment": "MiddleCenter", "raycastTarget": False}]}]}]})


def world_services(manager_at, spawn=True):
    # The save-data owner comes with the manager: the chests pay into the currency and the
    # challenge list reads the cleared stages.
    fields = {"PlayerDataTemplate": "PlayerData"}
    if spawn:
        fields["startposition"] = "PlayerSpawn"
    objs = services(manager_at, fields)
    objs[0]["components"][0]["UI"] = [None, None, None, None, "HUD", None, None, None, "CutsceneBox"]
    objs += [
        {"name": "ScenesManager", "components": [{"type": "ScenesManager"}]},
        {"name": "Dialogue", "components": [{"type": "DialogueController"}]},
        {"template": "SpeechBubble", "name": "SpeechBubble"},
        {"template": "CutsceneBox", "name": "CutsceneBox"},
    ]
    return objs


# ------------------------------------------------------------------ props and people

def clip_and_animator(name, frames, fps, states=None):
    if states is None:
        write("clips/%s.json" % name, {"frames": frames, "frameRate": fps, "loop": True})
        write("animators/%s.json" % name, {"layers": [{"name": "Base Layer", "defaultState": "Idle",
                                                       "states": [{"name": "Idle", "clip": name}]}]})
        return
    for state, (f, loop) in states.items():
        write("clips/%s%s.json" % (name, state), {"frames": f, "frameRate": fps, "loop": loop})
    write("animators/%s.json" % name, {"layers": [{"name": "Base Layer", "defaultState": next(iter(states)),
                                                   "states": [{"name": st, "clip": name + st} for st in states]}]})


def prop(name, sprite, at, order=1, animator=None, layer="Default", sorting="Default"):
    comps = [{"type": "SpriteRenderer", "sprite": "world/" + sprite, "sortingLayerName": sorting, "sortingOrder": order}]
    if animator:
        comps.append({"type": "Animator", "controller": animator})
    return {"name": name, "layer": layer, "position": at, "components": comps}


def zone(size, offset=(0, 1.5)):
    return {"type": "BoxCollider2D", "isTrigger": True, "size": list(size), "offset": list(offset)}


def talker(name, sprite, animator, at, text, speaker, font=16):
    """A townsperson the hero talks to: a dialogue object with the hint marker "w" over its head;
    `speaker` is the name the speech bubble shows over its lines."""
    o = prop(name, sprite, at, 1, animator, layer="Trigger", sorting="Entity")
    o["components"] += [zone((3, 3)), {"type": "InteractionForDialogue", "dialogueFile": text, "fontSize": font,
                                       "speakerName": speaker}]
    o["children"] = [{"name": "w", "position": [0, 2.3], "components": [
        {"type": "SpriteRenderer", "sprite": "world/hint_0", "sortingLayerName": "UI", "sortingOrder": 1},
        {"type": "Animator", "controller": "WorldHint"}]}]
    return o


def sign(name, at, line, font=16):
    o = prop(name, "sign", at, 1, layer="Trigger")
    o["components"] += [zone((3, 3)), {"type": "Sign", "dialogueLine": line, "Fontsize": font}]
    return o


def door(name, sprite, at, target, label, spawn=None, by_name=False):
    o = prop(name, sprite, at, 0, layer="Trigger")
    o["components"].append({"type": "Sign", "dialogueLine": label + "  [F]", "Fontsize": 16})
    inter = {"type": "Interaction", "playerStorage": "PlayerSpawn"}
    if by_name:
        inter["sceneName"] = target
    else:
        inter["scene"] = target
    if spawn is None:
        inter["notisvalued"] = True
    else:
        inter["playerPosition"] = list(spawn)
    o["components"] += [zone((2, 3)), inter]
    return o


def chest(name, at, reward):
    """A chest that opens once (for good: the game remembers it) and pays `reward` Quillet."""
    o = prop(name, "chest_closed", at, 1, "WorldChest", layer="Trigger")
    o["components"] += [
        {"type": "Chest", "reward": reward, "lootText": "LootText"},
        {"type": "PlayableDirector", "playableAsset": "ChestOpen", "playOnAwake": False, "extrapolationMode": "Hold",
         "bindings": [{"track": "Lid", "target": name}]},
        zone((1.5, 1.5), (0, 0.75)),
        {"type": "InteractiveEditor", "interactionDistance": 2.5, "interactionMethods": [{"methodName": "Open", "targetObject": name}]}]
    return o


def people_and_props():
    clip_and_animator("WorldHint", ["world/hint_0", "world/hint_1"], 3)
    for who in ("elder", "merchant", "vintner", "guard"):
        clip_and_animator("World" + who.capitalize(), ["world/%s_0" % who, "world/%s_1" % who], 2)
    clip_and_animator("WorldChest", None, 4, {"Closed": (["world/chest_closed"], True), "Open": (["world/chest_open"], False)})
    write("timelines/ChestOpen.json", {"tracks": [{"type": "AnimationTrack", "name": "Lid", "clips": [{"start": 0, "duration": 0.5, "state": "Open"}]}]})
    write("data/PlayerSpawn.json", {"InitialValue": [0, 0], "isValued": False})


# ------------------------------------------------------------------ the town "Brevholm"

TOWN_LEFT, TOWN_RIGHT = -34, 94


class Cells:
    def __init__(self):
        self.cells = {}

    def put(self, x, y, ch):
        self.cells[(x, y)] = ch

    def box(self, x0, y0, x1, y1, ch):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, ch)

    def blocks(self, palette):
        if not self.cells:
            return {"palette": palette, "blocks": []}
        xs = [x for x, _ in self.cells]
        ys = [y for _, y in self.cells]
        rows = []
        for y in range(max(ys), min(ys) - 1, -1):
            rows.append("".join(self.cells.get((x, y), ".") for x in range(min(xs), max(xs) + 1)))
        b = Blocks(palette)
        b.add(min(xs), max(ys), rows)
        return b.tiles()


def house(back, x0, x1, floors, door_x=None, roof=True):
    top = floors * 3 - 1
    for x in range(x0, x1 + 1):
        for y in range(0, top + 1):
            back.put(x, y, "p" if (x - x0) % 6 else "t")
    for f in range(floors):
        for x in range(x0 + 2, x1 - 1, 4):
            back.put(x, f * 3 + 1, "w")
    if door_x is not None:
        back.put(door_x, 0, "d")
        back.put(door_x, 1, "d")
    if roof:
        for i in range(3):
            for x in range(x0 - 1 + i, x1 + 2 - i):
                back.put(x, top + 1 + i, "r")


def town_scene():
    ground = Cells()
    for x in range(TOWN_LEFT, TOWN_RIGHT + 1):
        top = "g" if x < -22 or x > 50 else "c"
        ground.put(x, -1, top)
        ground.box(x, -12, x, -2, "d")
    ground.box(TOWN_LEFT - 2, -6, TOWN_LEFT - 1, 16, "s")   # the town's ends
    ground.box(TOWN_RIGHT + 1, -6, TOWN_RIGHT + 2, 16, "s")
    planks = Cells()
    planks.box(20, 3, 24, 3, "=")                            # the merchant's balcony
    planks.box(60, 4, 64, 4, "=")
    back = Cells()
    house(back, -20, -8, 2, door_x=-14)
    house(back, 22, 34, 2, door_x=28)
    house(back, 56, 74, 3)
    house(back, -31, -23, 2, roof=False)                     # the wall around the dungeon gate
    hero_at = [0, 0.05]
    objects = camera_rig("Hero", [0, 2.5], "#7fb3d8")
    objects += world_services(hero_at)
    objects += [
        tilemap_object("Street", "Ground", "Default", 0,
                       ground.blocks({"c": "town_cobble", "g": "town_grass", "d": "town_dirt", "s": "winery_stone"}), collide=True),
        tilemap_object("Balconies", "Ground", "Default", 1, planks.blocks({"=": "town_plank"}), collide=True, one_way=True, tag="OneWay"),
        tilemap_object("Houses", "Default", "Background", 0,
                       back.blocks({"p": "town_plaster", "t": "town_timber", "w": "town_window", "r": "town_roof", "d": "town_door"})),
        sign("Signpost", [3, 0], "布雷夫霍姆\n西：地下城   东：酒庄与训练场"),
        talker("Elder", "elder_0", "WorldElder", [9, 0], "ElderTalk", "村长"),
        {"name": "GuardPost", "layer": "Trigger", "position": [17, 0], "components": [
            zone((1.5, 4), (0, 2)), {"type": "Trigger", "playabledirector": "GuardWelcome"}]},
        prop("Guard", "guard_0", [21, 0], 1, "WorldGuard", sorting="Entity"),
        {"name": "GuardWelcome", "components": [
            {"type": "PlayableDirector", "playableAsset": "GuardWelcome", "playOnAwake": False,
             "bindings": [{"track": "Signals", "target": "GameManager"}]}]},
        talker("Merchant", "merchant_0", "WorldMerchant", [30, 0], "MerchantTalk", "商人"),
        # The board's sign says that F reads it, wherever in its zone F works.
        {"name": "Noticeboard", "layer": "Trigger", "position": [40, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "world/sign", "sortingLayerName": "Default", "sortingOrder": 1},
            {"type": "Sign", "dialogueLine": "告示板  [F] 查看", "Fontsize": 15},
            zone((3, 3)), {"type": "Interaction", "interactionType": "Text", "dialogueFile": "NoticeBoard", "fontSize": 15}]},
        chest("Chest", [46, 0], 50),
        prop("Barrel1", "barrel", [53, 0], 1),
        prop("Barrel2", "barrel", [54.1, 0], 1),
        prop("Barrel3", "barrel", [53.5, 1], 2),
        door("WineryDoor", "door_winery", [66, 0], "酒庄", "酒庄", spawn=(-9, 0.05)),
        door("TrainingGate", "door_town", [84, 0], "实战演练", "训练场", by_name=True),
        door("TrainingZoneGate", "door_town", [75, 0], "实战模拟区", "实战模拟区", by_name=True),
        door("DungeonGate", "door_town", [-27, 0], "RougelikeRoom", "地下城"),
        prop("Torch1", "torch_0", [-12, 2.5], 2, "WorldTorch"),
        prop("Torch2", "torch_0", [26, 2.5], 2, "WorldTorch"),
        prop("Torch3", "torch_0", [62, 2.5], 2, "WorldTorch"),
        prop("Torch4", "torch_0", [-24.5, 2], 2, "WorldTorch"),
        hero(hero_at),
        # The challenge list the elder's "#" line opens over the town (the main menu's own).
        {"template": "ChallengeMenu", "name": "ChallengeMenu"},
    ]
    write("scenes/Brevholm.json", {"settings": {}, "objects": objects})
    write("timelines/GuardWelcome.json", {"duration": 6, "tracks": [
        {"type": "AnimationTrack", "name": "Animation Track", "clips": [
            {"start": 0, "duration": 0.75, "state": "Walk", "move": [1.5, 0]},
            {"start": 0.75, "duration": 0.25, "state": "Idle"}]},
        {"type": "CameraTrack", "name": "Camera Track", "clips": [{"start": 0, "duration": 5.5, "position": [19.5, 3], "size": 7}]},
        {"type": "DialogueTrack", "name": "Dialogue", "clips": [
            {"start": 1.0, "duration": 1.2, "characterName": "守卫", "dialogueLine": "站住！你就是从西边地下城回来的旅人？",
             "dialogueSize": 34, "TextSpeed": 20, "requirePause": True},
            {"start": 2.4, "duration": 1.0, "characterName": "旅人", "dialogueLine": "是我。地下城里的房间每次都不一样。",
             "dialogueSize": 34, "TextSpeed": 40, "requirePause": True},
            {"start": 3.6, "duration": 1.4, "characterName": "守卫", "dialogueLine": "越深越危险。先去酒庄歇歇脚吧，祝你好运！",
             "dialogueSize": 34, "autoSpeed": True, "requirePause": True}]},
        {"type": "SignalTrack", "name": "Signals", "markers": [{"time": 5.6, "method": "FinishCG"}]}]})
    texts = {
        "ElderTalk": "欢迎来到布雷夫霍姆，年轻的旅人。\n/ 谢谢您，老人家。镇上有什么新鲜事吗？\n西边的地下城每天都会变个样子，房间一间连着一间。\n#\n/ 挑战名单……我会好好看看的。",
        "MerchantTalk": "好货不等人！\n/ 我先随便看看。\n今年酒庄的葡萄酒特别香，记得去尝一尝。",
        "NoticeBoard": "告示：地下城深处出现了紫甲守卫。\n告示：酒庄招募帮手，包吃包住。\n告示：训练场全天开放。",
    }
    for name, text in texts.items():
        path = os.path.join(ROOT, "text", name + ".txt")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


# ------------------------------------------------------------------ the winery "酒庄"

def winery_scene():
    solid = Cells()
    solid.box(-16, -6, 32, -1, "f")                          # floor
    solid.box(-18, -6, -17, 11, "s")                         # walls
    solid.box(33, -6, 34, 11, "s")
    solid.box(-18, 10, 34, 11, "s")                          # the vault
    planks = Cells()
    planks.box(14, 4, 24, 4, "=")
    back = Cells()
    for x in range(-16, 33):
        for y in range(0, 10):
            back.put(x, y, "k" if (6 <= x <= 12 and 1 <= y <= 7) or (26 <= x <= 31 and 1 <= y <= 7) else ("s" if y < 2 else "p"))
    hero_at = [-9, 0.05]
    objects = camera_rig("Hero", [-9, 2.5], "#1a100c")
    objects += world_services(hero_at)
    objects += [
        tilemap_object("Floor", "Ground", "Default", 0, solid.blocks({"f": "winery_floor", "s": "winery_stone"}), collide=True),
        tilemap_object("Gallery", "Ground", "Default", 1, planks.blocks({"=": "winery_plank"}), collide=True, one_way=True, tag="OneWay"),
        tilemap_object("Walls", "Default", "Background", 0, back.blocks({"p": "winery_panel", "k": "winery_rack", "s": "winery_stone_bg"})),
        door("TownDoor", "door_winery", [-13, 0], "Brevholm", "回到布雷夫霍姆", spawn=(66, 0.05)),
        sign("CellarSign", [-5, 0], "酒窖 · 未开封的酒桶请勿品尝"),
        talker("Vintner", "vintner_0", "WorldVintner", [4, 0], "VintnerTalk", "酒庄主人"),
        chest("WineChest", [20, 5], 80),
        prop("Cask1", "barrel", [15, 5], 1), prop("Cask2", "barrel", [23, 5], 1),
        prop("Cask3", "barrel", [27, 0], 1), prop("Cask4", "barrel", [28.1, 0], 1), prop("Cask5", "barrel", [27.5, 1], 2),
        prop("Lamp1", "torch_0", [-2, 3], 2, "WorldTorch"), prop("Lamp2", "torch_0", [13, 3], 2, "WorldTorch"),
        hero(hero_at),
    ]
    write("scenes/酒庄.json", {"settings": {}, "objects": objects})
    path = os.path.join(ROOT, "text", "VintnerTalk.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("欢迎光临酒庄！今年的葡萄可甜了。\n/ 能给我来一杯吗？\n等你从地下城平安回来，我请你喝最好的那桶。\n")


def main():
    if "--show" in os.sys.argv:
        for name, _, _, drawing in ROOMS:
            print(show_room(name, pad_top(drawing)) + "\n")
        return
    prop_animations()
    people_and_props()
    ui_templates()
    roguelike_scene()
    town_scene()
    winery_scene()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the world's pixel-art sheet: the tiles of the roguelike dungeon, the town "Brevholm" and the
winery "酒庄", and their props (signs, chests, barrels, torches, doors, townsfolk, the boss-room
bars), and writes the tile assets that name its tiles.

    python3 tools/make_world_sprites.py   # writes content/sprites/world.png + world.json, content/tiles/*.json

Tiles are 16 x 16 pixels (one unit) in 18 x 18 cells whose border repeats the tile's edge pixels,
so a tile drawn beside another never samples its neighbour in the sheet. Textures come from a fixed
hash, not a random generator: running the script again gives byte-identical files.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SHEET = "world"


def noise(x, y, salt):
    h = (x * 374761393 + y * 668265263 + salt * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


def shade(c, k):
    return (max(0, min(255, int(c[0] * k))), max(0, min(255, int(c[1] * k))), max(0, min(255, int(c[2] * k))), c[3])


class Tiles:
    """Tiles laid out in rows of 18-pixel cells; each tile is drawn by a function of (x, y) -> rgba."""

    def __init__(self, sheet, top, columns):
        self.sheet = sheet
        self.top = top
        self.columns = columns
        self.count = 0
        self.defs = {}

    def add(self, name, pixel, collider="Grid"):
        col, row = self.count % self.columns, self.count // self.columns
        ox, oy = col * 18 + 1, self.top + row * 18 + 1
        for y in range(16):
            for x in range(16):
                self.sheet.put(ox + x, oy + y, pixel(x, y))
        # Extrude the edges one pixel outwards.
        for i in range(16):
            self.sheet.put(ox - 1, oy + i, self.sheet.pixels[(oy + i) * self.sheet.width + ox])
            self.sheet.put(ox + 16, oy + i, self.sheet.pixels[(oy + i) * self.sheet.width + ox + 15])
        for x in range(-1, 17):
            self.sheet.put(ox + x, oy - 1, self.sheet.pixels[oy * self.sheet.width + ox + max(0, min(15, x))])
            self.sheet.put(ox + x, oy + 16, self.sheet.pixels[(oy + 15) * self.sheet.width + ox + max(0, min(15, x))])
        self.sheet.slice(name, ox, oy, 16, 16, (0.5, 0.5))
        self.defs[name] = collider
        self.count += 1


# ------------------------------------------------------------------ tile textures

def bricks(base, mortar, salt, rows=4, light=1.12, dark=0.82):
    def px(x, y):
        row = y // rows
        off = 4 if row % 2 else 0
        if y % rows == rows - 1 or (x + off) % 8 == 7:
            return mortar
        n = noise(x, y, salt)
        k = 1.0 + (n - 128) / 900.0
        if y % rows == 0:
            k *= light
        if (x + off) % 8 == 6:
            k *= dark
        return shade(base, k)
    return px


def rock(x, y):
    n = noise(x, y, 11)
    base = rgba("3a3440")
    k = 0.85 + n / 700.0
    if noise(x // 3, y // 3, 12) > 230:
        k *= 0.7  # cracks
    if noise(x, y, 13) > 245:
        return rgba("5a5066")
    return shade(base, k)


def mossy(stone):
    def px(x, y):
        if y < 3 or (y == 3 and noise(x, 0, 21) > 110) or (y == 4 and noise(x, 1, 21) > 200):
            return shade(rgba("4f8a3a"), 0.9 + noise(x, y, 22) / 900.0)
        return stone(x, y)
    return px


def plank(base, edge):
    def px(x, y):
        if y > 5:
            return (0, 0, 0, 0)
        if y == 0:
            return shade(base, 1.25)
        if y == 5:
            return edge
        if x % 8 == 0:
            return edge
        return shade(base, 0.95 + noise(x, y, 31) / 1200.0)
    return px


def dim_bricks(base, salt):
    inner = bricks(base, shade(base, 0.6), salt, rows=4, light=1.05, dark=0.9)
    return lambda x, y: inner(x, y)


def cobbles(x, y):
    cx, cy = (x + (3 if (y // 5) % 2 else 0)) // 6, y // 5
    lx, ly = (x + (3 if (y // 5) % 2 else 0)) % 6, y % 5
    if lx == 5 or ly == 4:
        return rgba("4a4038")
    base = rgba("8d8172") if noise(cx, cy, 41) > 128 else rgba("7d7366")
    k = 1.1 if ly == 0 else 1.0
    return shade(base, k * (0.95 + noise(x, y, 42) / 1500.0))


def grass(x, y):
    if y < 4 or (y == 4 and noise(x, 0, 51) > 90):
        return shade(rgba("5aa84a"), 0.9 + noise(x, y, 52) / 800.0)
    if y == 5 and noise(x, 0, 53) > 170:
        return rgba("3f7a32")
    return dirt(x, y)


def dirt(x, y):
    n = noise(x, y, 61)
    if n > 240:
        return rgba("9a7a52")
    return shade(rgba("6b4e32"), 0.9 + n / 1200.0)


def plaster(x, y):
    if x in (0, 15) or y == 15:
        return rgba("5a3a22")  # timber frame
    return shade(rgba("e8dcc0"), 0.96 + noise(x, y, 71) / 2500.0)


def timber(x, y):
    return shade(rgba("5a3a22"), 0.9 + noise(x, y, 72) / 1500.0) if 5 <= x <= 10 else plaster(x, y)


def window(x, y):
    if 3 <= x <= 12 and 3 <= y <= 12:
        if x in (3, 12) or y in (3, 12) or x == 7 or y == 7:
            return rgba("4a2e1a")
        return rgba("ffd36b") if (x + y) % 5 else rgba("ffe9a8")
    return plaster(x, y)


def roof(x, y):
    row = y // 4
    off = 2 if row % 2 else 0
    if y % 4 == 3:
        return rgba("6a2418")
    base = rgba("b8442e") if (x + off) % 4 != 3 else rgba("8e3322")
    return shade(base, 0.95 + noise(x, y, 81) / 1500.0)


def wood_door(x, y):
    if x in (0, 15) or y == 0:
        return rgba("3a2414")
    k = 0.9 + noise(x, y, 91) / 1500.0
    if x % 5 == 0:
        k *= 0.75
    if x == 11 and y == 8:
        return rgba("e0c060")
    return shade(rgba("7a4a28"), k)


def floorboards(x, y):
    if y % 4 == 3 or (x + (y // 4) * 5) % 11 == 10:
        return rgba("3a2616")
    return shade(rgba("8a5c34"), 0.92 + noise(x, y, 101) / 1300.0 + (0.08 if y % 4 == 0 else 0))


def panel(x, y):
    if x % 8 in (0, 7) or y % 16 in (0, 15):
        return rgba("2e1c12")
    return shade(rgba("4a2e1c"), 0.9 + noise(x, y, 111) / 1500.0)


def wine_rack(x, y):
    if x % 8 == 0 or y % 8 == 0:
        return rgba("2e1c12")
    lx, ly = x % 8, y % 8
    if (lx - 4) ** 2 + (ly - 4) ** 2 <= 6:
        return rgba("5a1430") if (lx + ly) % 3 else rgba("8a2448")
    return rgba("1a100a")


def cellar_stone(x, y):
    return bricks(rgba("6a5e52"), rgba("3e342c"), 121, rows=5)(x, y)


def boss_stone(x, y):
    return bricks(rgba("7a3038"), rgba("3a141a"), 131)(x, y)


# ------------------------------------------------------------------ props

def draw_sign(s, ox, oy):
    wood, dark = rgba("8a5a30"), rgba("4a2e18")
    s.rect(ox + 7, oy + 10, 2, 14, dark)           # post
    s.rect(ox + 1, oy + 1, 14, 10, wood)           # board
    s.outline(ox + 1, oy + 1, 14, 10, dark)
    for i in range(3):
        s.rect(ox + 3, oy + 3 + i * 2, 10 - (i * 3) % 5, 1, rgba("2a1a0c"))  # writing


def draw_chest(s, ox, oy, opened):
    wood, dark, gold = rgba("9a6030"), rgba("4a2a14"), rgba("e8c040")
    s.rect(ox + 1, oy + 7, 14, 8, wood)
    s.outline(ox + 1, oy + 7, 14, 8, dark)
    if opened:
        s.rect(ox + 1, oy + 1, 14, 5, shade(wood, 0.8))   # lid thrown back
        s.outline(ox + 1, oy + 1, 14, 5, dark)
        s.rect(ox + 3, oy + 6, 10, 2, gold)               # treasure
        s.put(ox + 5, oy + 5, gold)
        s.put(ox + 10, oy + 5, rgba("fff0a0"))
    else:
        s.rect(ox + 1, oy + 3, 14, 5, shade(wood, 1.1))
        s.outline(ox + 1, oy + 3, 14, 5, dark)
        s.rect(ox + 7, oy + 6, 2, 3, gold)                # lock
    s.rect(ox + 1, oy + 10, 14, 1, gold)


def draw_barrel(s, ox, oy):
    wood, hoop = rgba("7a4a26"), rgba("3a3a40")
    s.rect(ox + 3, oy + 1, 10, 15, wood)
    s.rect(ox + 2, oy + 3, 12, 11, wood)
    for x in range(3, 13, 3):
        s.rect(ox + x, oy + 1, 1, 15, shade(wood, 0.75))
    s.rect(ox + 2, oy + 4, 12, 1, hoop)
    s.rect(ox + 2, oy + 12, 12, 1, hoop)


def draw_torch(s, ox, oy, frame):
    s.rect(ox + 3, oy + 8, 2, 8, rgba("5a3a22"))
    flame = [rgba("ffb030"), rgba("ff7020"), rgba("fff080")]
    h = 5 + frame
    for i in range(h):
        w = 3 if i > 1 else 1
        s.rect(ox + 4 - w // 2, oy + 8 - i, w, 1, flame[(i + frame) % 3])


def draw_townsfolk(s, ox, oy, frame, palette):
    skin, hair, coat, trim, boots = palette
    bob = frame
    s.rect(ox + 5, oy + 2 + bob, 6, 6, skin)          # head
    s.rect(ox + 5, oy + 1 + bob, 6, 2, hair)
    s.put(ox + 6, oy + 5 + bob, rgba("1a1a1a"))
    s.put(ox + 9, oy + 5 + bob, rgba("1a1a1a"))
    s.rect(ox + 4, oy + 8 + bob, 8, 12, coat)         # body
    s.rect(ox + 4, oy + 14 + bob, 8, 1, trim)
    s.rect(ox + 2, oy + 9 + bob, 2, 8, coat)          # arms
    s.rect(ox + 12, oy + 9 + bob, 2, 8, coat)
    s.rect(ox + 5, oy + 20, 2, 6, boots)              # legs
    s.rect(ox + 9, oy + 20, 2, 6, boots)
    s.rect(ox + 4, oy + 26 + 0, 4, 2, boots)
    s.rect(ox + 8, oy + 26 + 0, 4, 2, boots)


def draw_hint(s, ox, oy, frame):
    c = rgba("ffe14a")
    s.rect(ox + 3, oy + 0 + frame, 2, 5, c)
    s.rect(ox + 3, oy + 6 + frame, 2, 2, c)


def draw_bars(s, ox, oy):
    for x in range(1, 16, 4):
        s.rect(ox + x, oy, 2, 16, rgba("8a8a96"))
        s.put(ox + x, oy, rgba("c8c8d0"))
    s.rect(ox, oy + 2, 16, 2, rgba("5a5a66"))
    s.rect(ox, oy + 12, 16, 2, rgba("5a5a66"))


def draw_stairs_down(s, ox, oy):
    s.rect(ox, oy, 32, 32, rgba("1a1620"))
    for i in range(4):
        s.rect(ox + i * 6, oy + 8 + i * 6, 32 - i * 6, 3, rgba("6a6478"))
    s.outline(ox, oy, 32, 32, rgba("8a8498"))


def draw_archway(s, ox, oy, inner):
    stone = rgba("8a8270")
    s.rect(ox, oy, 32, 48, stone)
    for y in range(0, 48, 6):
        s.rect(ox, oy + y, 32, 1, shade(stone, 0.7))
    s.rect(ox + 6, oy + 10, 20, 38, inner)
    s.disc(ox + 16, oy + 12, 10, inner)


def draw_box(s, ox, oy, w, h, fill, edge):
    s.rect(ox, oy, w, h, fill)
    s.outline(ox, oy, w, h, edge)
    s.outline(ox + 1, oy + 1, w - 2, h - 2, shade(edge, 0.7))


def main():
    s = Sheet(256, 256)
    tiles = Tiles(s, 0, 14)
    # dungeon
    tiles.add("rock", rock)
    tiles.add("dungeon_stone", bricks(rgba("6e7486"), rgba("3a3e4c"), 1))
    tiles.add("dungeon_moss", mossy(bricks(rgba("6e7486"), rgba("3a3e4c"), 1)))
    tiles.add("dungeon_plank", plank(rgba("9a6a3a"), rgba("4a2e18")))
    tiles.add("dungeon_bg", dim_bricks(rgba("2e3040"), 2), "None")
    tiles.add("dungeon_bg_moss", lambda x, y: shade(rgba("34503a"), 0.8 + noise(x, y, 3) / 900.0)
              if noise(x // 2, y // 2, 4) > 200 else dim_bricks(rgba("2e3040"), 2)(x, y), "None")
    tiles.add("boss_stone", boss_stone)
    tiles.add("boss_bg", dim_bricks(rgba("40222a"), 5), "None")
    # town
    tiles.add("town_cobble", cobbles)
    tiles.add("town_grass", grass)
    tiles.add("town_dirt", dirt)
    tiles.add("town_plaster", plaster, "None")
    tiles.add("town_timber", timber, "None")
    tiles.add("town_window", window, "None")
    tiles.add("town_roof", roof, "None")
    tiles.add("town_door", wood_door, "None")
    tiles.add("town_plank", plank(rgba("a07040"), rgba("4a2e18")))
    # winery
    tiles.add("winery_floor", floorboards)
    tiles.add("winery_panel", panel, "None")
    tiles.add("winery_rack", wine_rack, "None")
    tiles.add("winery_stone", cellar_stone)
    tiles.add("winery_stone_bg", lambda x, y: shade(cellar_stone(x, y), 0.55), "None")
    tiles.add("winery_plank", plank(rgba("7a4a28"), rgba("3a2414")))

    # props, below the tiles (one pixel of clear margin around each)
    top = 60
    draw_sign(s, 1, top + 1)
    s.slice("sign", 1, top + 1, 16, 24, (0.5, 0))
    draw_chest(s, 19, top + 1, False)
    s.slice("chest_closed", 19, top + 1, 16, 16, (0.5, 0))
    draw_chest(s, 37, top + 1, True)
    s.slice("chest_open", 37, top + 1, 16, 16, (0.5, 0))
    draw_barrel(s, 55, top + 1)
    s.slice("barrel", 55, top + 1, 16, 16, (0.5, 0))
    for f in range(2):
        draw_torch(s, 73 + f * 10, top + 1, f)
        s.slice("torch_%d" % f, 73 + f * 10, top + 1, 8, 16, (0.5, 0))
    for f in range(2):
        draw_hint(s, 93 + f * 10, top + 1, f)
        s.slice("hint_%d" % f, 93 + f * 10, top + 1, 8, 10, (0.5, 0))
    draw_bars(s, 113, top + 1)
    s.slice("bars", 113, top + 1, 16, 16, (0.5, 0.5))
    draw_stairs_down(s, 131, top + 1)
    s.slice("stairs_down", 131, top + 1, 32, 32, (0.5, 0))
    draw_archway(s, 165, top + 1, rgba("20140c"))
    s.slice("door_town", 165, top + 1, 32, 48, (0.5, 0))
    draw_archway(s, 199, top + 1, rgba("3a1020"))
    s.slice("door_winery", 199, top + 1, 32, 48, (0.5, 0))

    folk = {
        "elder": (rgba("f0c8a0"), rgba("d8d8e0"), rgba("4a5aa0"), rgba("e0c060"), rgba("3a2a1a")),
        "merchant": (rgba("d8a070"), rgba("5a3010"), rgba("3a8a4a"), rgba("f0e0a0"), rgba("2a1a0a")),
        "vintner": (rgba("f0d0b0"), rgba("8a2a2a"), rgba("6a1a3a"), rgba("d8b0c0"), rgba("2a1a1a")),
        "guard": (rgba("e0b890"), rgba("2a2a2a"), rgba("8a8a9a"), rgba("c83a2a"), rgba("2a2a3a")),
    }
    top2 = 112
    for i, (name, pal) in enumerate(sorted(folk.items())):
        for f in range(2):
            ox = 1 + (i * 2 + f) * 18
            draw_townsfolk(s, ox, top2 + 1, f, pal)
            s.slice("%s_%d" % (name, f), ox, top2 + 1, 16, 29, (0.5, 0))

    # UI: the speech bubble and the dialogue box, plain panels stretched by their rects
    draw_box(s, 1, 150, 48, 24, rgba("fbf6e8", 235), rgba("4a3a2a"))
    s.slice("bubble", 1, 150, 48, 24, (0.5, 0.5))
    draw_box(s, 51, 150, 96, 32, rgba("1e1a2a", 230), rgba("c8b070"))
    s.slice("dialogue_box", 51, 150, 96, 32, (0.5, 0.5))
    s.rect(150, 150, 24, 12, rgba("f0f0f0", 220))
    s.outline(150, 150, 24, 12, rgba("404040"))
    s.slice("space_hint", 150, 150, 24, 12, (0.5, 0.5))

    write_sheet(os.path.join(ROOT, "sprites"), SHEET, s)
    tiles_dir = os.path.join(ROOT, "tiles")
    os.makedirs(tiles_dir, exist_ok=True)
    for name in sorted(tiles.defs):
        sprite = SHEET + "/" + name
        with open(os.path.join(tiles_dir, name + ".json"), "w", encoding="utf-8") as f:
            f.write(json.dumps({"sprite": sprite, "colliderType": tiles.defs[name]}) + "\n")


if __name__ == "__main__":
    main()

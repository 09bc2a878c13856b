#!/usr/bin/env python3
"""Makes the training arena's backdrop: a dusk sky with drifting clouds, far mountains under a
moon, rolling hills and the edge of a forest, each its own layer, and places the layers in the
arena's scene ("实战演练") behind the floor.

    python3 tools/make_backdrops.py   # writes content/sprites/backdrop_training.png + .json
                                      # and the Backdrop* objects of content/scenes/实战演练.json

The farther a layer, the more of the camera's motion it follows (the sky almost all of it, the
forest a third), so the layers slide past each other as the camera travels and the arena gets its
depth. Each layer is wide enough that the camera travelling the whole arena (x -40 to 80) never sees
its edge, and re-centres itself if it ever would. The clouds drift left inside the sky and jump
back by exactly one period of their strip, so the jump does not show.

The art keeps flat fills below every skyline: behind the characters standing on the floor the
backdrop is one colour, so they read clearly (and the pixelation check sees only their edges).
Byte-identical output on every run.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelsheet import PIXELS_PER_UNIT, Sheet, rgba, write_sheet  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SHEET = "backdrop_training"
SCENE = os.path.join(ROOT, "scenes", "实战演练.json")
PREFIX = "Backdrop"

SKY = [rgba("15122c"), rgba("1c1838"), rgba("252043"), rgba("2f284f"), rgba("3b3059"), rgba("4a3862"),
       rgba("5c416a"), rgba("704b6f"), rgba("865672"), rgba("9c6272")]
CLOUD, CLOUD_LIT = rgba("5e4f7e", 210), rgba("8a6f98", 220)
MOUNTAIN, MOUNTAIN_LIT, SNOW = rgba("3d3963"), rgba("4d4877"), rgba("8f88b4")
MOON, MOON_SHADE = rgba("e9dcc4"), rgba("cbbca8")
HILL_FAR, HILL_NEAR = rgba("2b3452"), rgba("233047")
FOREST, FOREST_LIT = rgba("17202e"), rgba("1f2b3b")

# Layer sizes in pixels (16 to a unit).
FOREST_W, FOREST_H = 1920, 256     # 120 x 16 units
HILLS_W, HILLS_H = 1536, 384       # 96 x 24
MOUNTAINS_W, MOUNTAINS_H = 1024, 320  # 64 x 20
CLOUDS_W, CLOUDS_H, CLOUD_PERIOD = 1344, 128, 384  # 84 x 8 units, repeating every 24
GRADIENT_W, GRADIENT_H = 4, 544    # stretched across the sky: 34 units high
SKY_HALF_WIDTH = 28                # units: the sky's column is stretched to 56 wide


def skyline(s, ox, oy, w, h, top, colour):
    """Fills every column x of the slice from its skyline `top(x)` (pixels down from the slice's
    top) to the slice's bottom."""
    for x in range(w):
        for y in range(max(0, int(top(x))), h):
            s.put(ox + x, oy + y, colour)


def waves(x, parts):
    return sum(a * math.sin(2 * math.pi * x / period + phase) for a, period, phase in parts)


def draw_gradient(s, ox, oy):
    band = GRADIENT_H // len(SKY)
    for y in range(GRADIENT_H):
        s.rect(ox, oy + y, GRADIENT_W, 1, SKY[min(y // band, len(SKY) - 1)])


def draw_clouds(s, ox, oy):
    # Flat-bottomed clouds of a few puffs each, the same every CLOUD_PERIOD pixels so the drift's
    # jump is unseen.
    clouds = [(30, 60, [(0, 18, 9), (20, 26, 14), (46, 16, 8)]), (150, 96, [(0, 14, 6), (16, 18, 9)]),
              (236, 44, [(0, 20, 8), (26, 30, 15), (58, 22, 11), (80, 14, 6)]), (330, 104, [(0, 12, 5), (14, 16, 7)])]
    for x in range(CLOUDS_W):
        px = x % CLOUD_PERIOD
        for cx, bottom, puffs in clouds:
            top = bottom
            for dx, half, height in puffs:
                d = (px - cx - dx + CLOUD_PERIOD // 2) % CLOUD_PERIOD - CLOUD_PERIOD // 2
                if abs(d) < half:
                    top = min(top, bottom - int(height * math.sqrt(1 - (d / half) ** 2)))
            for y in range(top, bottom):
                s.put(ox + x, oy + y, CLOUD_LIT if y < top + 2 else CLOUD)


def draw_mountains(s, ox, oy):
    def far(x):
        return 150 - waves(x, [(46, 410, 0.4), (22, 173, 1.9), (9, 61, 0.7)])

    def near(x):
        return 205 - waves(x, [(38, 330, 2.3), (17, 121, 0.2), (6, 47, 1.1)])

    # The moon behind the far range.
    cx, cy, r = 400, 100, 17
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                shade = (x - cx - 5) ** 2 + (y - cy + 3) ** 2 <= (r // 3) ** 2
                s.put(ox + x, oy + y, MOON_SHADE if shade else MOON)
    skyline(s, ox, oy, MOUNTAINS_W, MOUNTAINS_H, far, MOUNTAIN_LIT)
    for x in range(MOUNTAINS_W):  # snow on the far peaks
        t = int(far(x))
        if t < 128:
            for y in range(t, t + (128 - t) // 4 + 1):
                s.put(ox + x, oy + y, SNOW)
    skyline(s, ox, oy, MOUNTAINS_W, MOUNTAINS_H, near, MOUNTAIN)


def draw_hills(s, ox, oy):
    skyline(s, ox, oy, HILLS_W, HILLS_H, lambda x: 150 - waves(x, [(30, 530, 0.8), (14, 210, 2.6)]), HILL_FAR)
    skyline(s, ox, oy, HILLS_W, HILLS_H, lambda x: 200 - waves(x, [(26, 380, 1.7), (10, 150, 0.3)]), HILL_NEAR)


def crown_line(width, seed, radii, base, rise):
    """The skyline of a row of tree crowns of varied size and height, from a fixed seed: for each
    column, how far below the slice's top the highest crown over it reaches."""
    top = [float(base)] * width
    state, x = seed, 0
    while x < width + radii[1]:
        state = (state * 1103515245 + 12345) % (1 << 31)
        r = radii[0] + state % (radii[1] - radii[0] + 1)
        lift = (state >> 8) % (rise + 1)
        for dx in range(-r, r + 1):
            if 0 <= x + dx < width:
                top[x + dx] = min(top[x + dx], base - lift - math.sqrt(r * r - dx * dx))
        x += r + (state >> 16) % max(1, r)
    return top


def draw_forest(s, ox, oy):
    back, front = crown_line(FOREST_W, 7, (9, 17), 66, 10), crown_line(FOREST_W, 31, (6, 12), 76, 6)
    skyline(s, ox, oy, FOREST_W, FOREST_H, lambda x: back[x], FOREST_LIT)
    skyline(s, ox, oy, FOREST_W, FOREST_H, lambda x: front[x], FOREST)


def make_sheet():
    s = Sheet(FOREST_W + GRADIENT_W, FOREST_H + HILLS_H + MOUNTAINS_H + CLOUDS_H)
    y = 0
    draw_forest(s, 0, y)
    s.slice("forest", 0, y, FOREST_W, FOREST_H, [0.5, 0])
    draw_gradient(s, FOREST_W, 0)
    s.slice("sky", FOREST_W, 0, GRADIENT_W, GRADIENT_H, [0.5, 0.5])
    y += FOREST_H
    draw_hills(s, 0, y)
    s.slice("hills", 0, y, HILLS_W, HILLS_H, [0.5, 0])
    y += HILLS_H
    draw_mountains(s, 0, y)
    s.slice("mountains", 0, y, MOUNTAINS_W, MOUNTAINS_H, [0.5, 0])
    y += MOUNTAINS_H
    draw_clouds(s, 0, y)
    s.slice("clouds", 0, y, CLOUDS_W, CLOUDS_H, [0.5, 0])
    return s


def sprite(name, order):
    return {"type": "SpriteRenderer", "sprite": "%s/%s" % (SHEET, name), "sortingLayerName": "Background",
            "sortingOrder": order}


def parallax(factor, half_width=0):
    c = {"type": "ParalBackground", "Camera": "Main Camera", "parallax": factor, "parallay": factor,
         "isextention": True, "FixedOffenset": 4}
    if half_width:
        c["FixedSize"] = half_width
    return c


def backdrop_objects():
    """The layers, far to near. Their x is where the camera starts (0) plus where the arena's
    middle puts them; their y the floor's top (-0.5) less what hides behind it."""
    period = CLOUD_PERIOD / PIXELS_PER_UNIT
    sky = {"name": PREFIX + "Sky", "position": [2, 6, 0], "scale": [SKY_HALF_WIDTH * 2 * PIXELS_PER_UNIT / GRADIENT_W, 1, 1],
           "components": [sprite("sky", -50), parallax(0.95)]}
    # The clouds ride with the sky; their strip drifts inside the layer (it re-centres nothing: the
    # strip covers the view wherever the drift has it).
    clouds = {"name": PREFIX + "Clouds", "position": [2, 7, 0],
              "components": [dict(parallax(0.95), isextention=False)],
              "children": [{"name": "Strip", "position": [period / 2, 0, 0],
                            "components": [sprite("clouds", -45),
                                           {"type": "MoveBackground", "speed": -0.4, "PontoDeDestino": -period / 2,
                                            "PontoOriginal": period / 2}]}]}
    return [
        sky,
        clouds,
        {"name": PREFIX + "Mountains", "position": [4, -3, 0], "components": [sprite("mountains", -40), parallax(0.85)]},
        {"name": PREFIX + "Hills", "position": [8, -9, 0], "components": [sprite("hills", -30), parallax(0.6)]},
        {"name": PREFIX + "Forest", "position": [16, -8.5, 0], "components": [sprite("forest", -20), parallax(0.35)]},
    ]


def place_in_scene():
    """Replaces the scene's Backdrop* lines with this run's, right after the main camera; the rest
    of the hand-laid file stays as it is."""
    with open(SCENE, encoding="utf-8") as f:
        lines = f.read().split("\n")
    lines = [l for l in lines if not l.startswith('    {"name": "%s' % PREFIX)]
    at = next(i for i, l in enumerate(lines) if l.startswith('    {"name": "GameManager"'))
    new = ["    " + json.dumps(o, ensure_ascii=False) + "," for o in backdrop_objects()]
    text = "\n".join(lines[:at] + new + lines[at:])
    json.loads(text)
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    write_sheet(os.path.join(ROOT, "sprites"), SHEET, make_sheet())
    place_in_scene()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks the parallax run: the training arena before and after Oriselle runs right and turns back.

    python3 tests/runs/check_parallax.py START.png MOVED.png START.json MOVED.json

Between the two screenshots the camera has moved, so the world slides W pixels across the screen
(the camera's move in the two state dumps). A backdrop layer that follows the share p of the camera's motion (its
factor, read from the state dump) slides only (1 - p) W: for each layer a band of screen rows
where only that layer's skyline shows is matched between the two frames, and the best horizontal
shift must be the layer's own (within 3 pixels), the far layers sliding less than the near ones.
A layer's skyline is told by its colours, where they meet the colours of what lies behind it. The
windowed game runs on real time, so how far she gets differs from run to run: the camera's move is
read from the dumps, not expected. Nowhere in either
frame does the camera's clear colour show: the layers leave no gap. And just after the turn the
lowest fold of her hem lags it: it hangs well off her waist, where her run swung it, not yet under
her (a hem that moved with the body would hang straight down).
"""
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402

def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


# The backdrop's colours (tools/make_backdrops.py), far to near. A layer's skyline is where one of
# its colours meets one of a layer behind it; where a nearer layer covers it, the edge is the
# nearer layer's and is not counted.
SKY = {rgb(c) for c in ("15122c", "1c1838", "252043", "2f284f", "3b3059", "4a3862", "5c416a", "704b6f", "865672",
                        "9c6272")}
LAYERS = [("BackdropMountains", {rgb(c) for c in ("3d3963", "4d4877", "8f88b4")}),
          ("BackdropHills", {rgb(c) for c in ("2b3452", "233047")}),
          ("BackdropForest", {rgb(c) for c in ("17202e", "1f2b3b")})]
X0 = 480           # right of the HUD's panel
TOLERANCE = 3      # screen pixels
# The share of a layer's skyline the best shift must lay on the other frame's. Heroes, enemies,
# their bars and numbers walk in front of the hills and forest differently from run to run (the
# window runs on real time): one run in four matched 49 % of the hills' skyline at the right shift.
MIN_FIT = 0.4
CLEAR = rgb("232034")  # the arena camera's clear colour


def objects(dump):
    return {o["name"]: o for o in json.load(open(dump, encoding="utf-8"))["objects"]}


def skyline(pixel, width, height, own, behind):
    """Every (x, y) where a pixel of `own` meets, across, a pixel of `behind`."""
    out = set()
    for y in range(1, height - 1, 2):
        prev = pixel(X0, y)
        for x in range(X0 + 1, width):
            cur = pixel(x, y)
            if (prev in own and cur in behind) or (prev in behind and cur in own):
                out.add((x, y))
            prev = cur
    return out


def best_shift(before, after, most, dy):
    """The leftward shift that lays most of `before`'s skyline on `after`'s (to a pixel), the layer
    having moved `dy` pixels down the screen."""
    best, share = None, 0.0
    near = [(ex, ey) for ex in (-1, 0, 1) for ey in (-1, 0, 1)]
    for s in range(0, most):
        hit = sum(1 for x, y in before if any((x - s + ex, y + dy + ey) in after for ex, ey in near))
        if hit / max(1, len(before)) > share:
            best, share = s, hit / len(before)
    return best, share


def main():
    start_png, moved_png, start_json, moved_json = sys.argv[1:5]
    w, h, a = read_png(start_png)
    w2, h2, b = read_png(moved_png)
    if (w, h) != (1280, 720) or (w2, h2) != (1280, 720):
        sys.exit(f"parallax: the screenshots are {w}x{h} and {w2}x{h2}, not 1280x720")
    before, after = objects(start_json), objects(moved_json)
    cam0, cam1 = before["Main Camera"], after["Main Camera"]
    per_unit = 720 / (2 * cam1["components"]["Camera"]["orthographicSize"])
    world = (cam1["position"][0] - cam0["position"][0]) * per_unit
    rise = (cam1["position"][1] - cam0["position"][1]) * per_unit  # the world goes down the screen by this
    if world < 30:
        sys.exit(f"parallax: the camera moved only {world:.0f} px; the run shows nothing")
    slid = {}
    behind = set(SKY)
    for name, own in LAYERS:
        share = after[name]["components"]["ParalBackground"]["parallax"]
        expected = (1 - share) * world
        edges_before, edges_after = skyline(a, w, h, own, behind), skyline(b, w, h, own, behind)
        if len(edges_before) < 20 or len(edges_after) < 20:
            sys.exit(f"parallax: {name} shows no skyline ({len(edges_before)} and {len(edges_after)} edge pixels)")
        seen, fit = best_shift(edges_before, edges_after, int(world) + 20, round((1 - share) * rise))
        if fit < MIN_FIT or abs(seen - expected) > TOLERANCE:
            sys.exit(f"parallax: {name} (follows {share:.2f} of the camera) slid {seen} px ({fit:.0%} of its "
                     f"skyline), not {expected:.1f}")
        slid[name] = seen
        behind |= own
    if not slid["BackdropMountains"] < slid["BackdropHills"] < slid["BackdropForest"] < world:
        sys.exit(f"parallax: the layers do not slide less the farther they are: {slid}, the floor {world:.1f}")
    for label, pixel in (("start", a), ("moved", b)):
        gaps = sum(1 for y in range(h) for x in range(0, w, 2) if pixel(x, y) == CLEAR)
        if gaps:
            sys.exit(f"parallax: {gaps} pixels of the clear colour show in the {label} frame: a gap in the backdrop")
    # Four frames after she turned to run back west the hem has not caught up with her yet.
    waist, hem = after.get("SkirtWaist"), after.get("SkirtHem3")
    hero = after.get("Oriselle(Clone)")
    if not (waist and hem and hero) or waist.get("parent") != "Oriselle(Clone)":
        sys.exit("parallax: Oriselle's skirt points are not in the dump")
    facing = hero["components"]["Transform"]["localScale"][0]
    lag = hem["position"][0] - waist["position"][0]
    if facing >= 0 or abs(lag) < 0.15:
        sys.exit(f"parallax: after the turn she faces {facing} and her hem hangs {lag:+.2f} from her waist")
    print(f"parallax: the world slid {world:.0f} px; the layers {slid}; no gap; hem {lag:+.2f} off her waist")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the second training hero, "TrainingHero2": the training hero's frames redrawn in its own
palette (silver hair, a midnight-blue coat with a crimson sash, a pale steel glaive), with clips and
an animator controller that follow the training hero's frame for frame.

    python3 tools/make_hero2_content.py
    # writes content/sprites/traininghero2.png/.json, content/clips/TrainingHero2*.json and
    # content/animators/TrainingHero2.json

The drawing is the training hero's own (tools/make_hero_sprites.py); only the colours differ, so
running this again after that tool changes keeps the two heroes in step. Standard library only;
running it again gives byte-identical files.
"""
import glob
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_hero_sprites  # noqa: E402
from pixelsheet import rgba, write_sheet  # noqa: E402

PALETTE = {"skin": rgba("e8c0a0"), "hair": rgba("d8dce8"), "hair_dark": rgba("8c92a8"),
           "coat": rgba("2a3a8c"), "coat_light": rgba("4a68d0"), "coat_dark": rgba("18204e"),
           "sash": rgba("d0304a"), "boots": rgba("1e1c2c"), "eye": rgba("101830"),
           "shaft": rgba("3a3a48"), "blade": rgba("d8e8f8"), "blade_edge": rgba("7890b0"),
           "spark": rgba("f0f8ff"), "streak": rgba("4a68d0", 140), "arc": rgba("c8dcff", 200),
           "arc_fade": rgba("8cb0f0", 110), "hurt": rgba("ffffff")}

SOURCE_SHEET, SHEET = "traininghero", "traininghero2"
SOURCE_NAME, NAME = "TrainingHero", "TrainingHero2"


def write_json(path, data):
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, ensure_ascii=False, indent=2) + "\n")


def retarget_clip(clip):
    clip = dict(clip)
    clip["frames"] = [SHEET + f[len(SOURCE_SHEET):] if f.startswith(SOURCE_SHEET + "/") else f
                      for f in clip["frames"]]
    return clip


def retarget_controller(controller):
    text = json.dumps(controller, ensure_ascii=False)
    return json.loads(text.replace('"clip": "%s' % SOURCE_NAME, '"clip": "%s' % NAME))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    content = os.path.join(root, "content")
    make_hero_sprites.HERO.update(PALETTE)
    write_sheet(os.path.join(content, "sprites"), SHEET, make_hero_sprites.build_hero())
    for path in sorted(glob.glob(os.path.join(content, "clips", SOURCE_NAME + "*.json"))):
        base = os.path.basename(path)
        if base.startswith(NAME):
            continue
        with open(path, encoding="utf-8") as f:
            clip = json.load(f)
        write_json(os.path.join(content, "clips", NAME + base[len(SOURCE_NAME):]), retarget_clip(clip))
    with open(os.path.join(content, "animators", SOURCE_NAME + ".json"), encoding="utf-8") as f:
        controller = json.load(f)
    write_json(os.path.join(content, "animators", NAME + ".json"), retarget_controller(controller))


if __name__ == "__main__":
    main()

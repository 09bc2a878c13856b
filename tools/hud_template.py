"""The one reader and writer of content/templates/HUD.json for the generators that own parts of it:
the menus (make_menu_content.py: the team frames, the hero health bar, the switch button, the pause
menu) and every hero's tool (its portrait under "Portraits" and its slot in the InGameUI's list).
Each tool changes only what it owns and leaves every other part as it found it, so the tools can run
in any order; the file is always written the same way (one-space indent, Chinese written plain)."""

import json
import os


def path_in(content):
    return os.path.join(content, "templates", "HUD.json")


def edit(path, change):
    """Reads the HUD template, lets `change` alter it in place, and writes it back."""
    with open(path, encoding="utf-8") as f:
        hud = json.load(f)
    change(hud)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(hud, indent=1, ensure_ascii=False) + "\n")


def child(hud, name):
    return next(c for c in hud["children"] if c["name"] == name)


def component(hud, kind):
    return next(c for c in hud["components"] if c["type"] == kind)


def replace_or_append(children, objects):
    """Puts each object where the child of its name stands, or at the end: rerunning one tool leaves
    the order of what the others wrote alone."""
    for o in objects:
        at = next((i for i, c in enumerate(children) if c["name"] == o["name"]), None)
        if at is None:
            children.append(o)
        else:
            children[at] = o


def put_portraits(path, portraits_by_slot):
    """Writes the portrait objects into the HUD's "Portraits" and the InGameUI's list at their slots.
    Each portrait keeps its own index: the other slots belong to other heroes' tools."""
    def change(hud):
        portraits = child(hud, "Portraits")
        replace_or_append(portraits["children"], [portraits_by_slot[s] for s in sorted(portraits_by_slot)])
        ui = component(hud, "InGameUI")
        paths = list(ui["Portrait"])
        while len(paths) <= max(portraits_by_slot):
            paths.append(None)
        for s in portraits_by_slot:
            paths[s] = "Portraits/Portrait%d" % s
        ui["Portrait"] = paths
    edit(path, change)

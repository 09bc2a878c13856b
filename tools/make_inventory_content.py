#!/usr/bin/env python3
"""Draws the inventory's weapon pictures and writes the inventory panel's content.

    python3 tools/make_inventory_content.py     # running it again gives byte-identical files

Writes content/sprites/items.png and items.json (six weapon pictures and the two slot frames),
the weapon item assets content/data/Weapon*.json, the panel's animator content/animators/Inventory.json
with its clips (InventoryClosed, InventoryEnter, InventoryOpen, InventoryExit) and the panel's
template content/templates/InventoryCanvas.json: a canvas of its own (raised into the "UI" sorting
layer by UIbasic) holding the hidden panel "Inventory" with the main weapon slot and five bag slots.
The fight scenes place the template as "InventoryCanvas" and point their UIManagerCommon's
`Inventory` at "InventoryCanvas/Inventory". UI is laid out on the 1920x1080 reference canvas.
Standard library only.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_menu_content import DIM, GOLD, PALE, image, obj, rt, stretch, text  # noqa: E402
from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# (asset, name shown, attack added, picture slice)
WEAPONS = [
    ("WeaponQingfeng", "青锋剑", 12, "qingfeng"),
    ("WeaponZhongyan", "重岩大剑", 24, "zhongyan"),
    ("WeaponShuangyue", "霜月刃", 16, "shuangyue"),
    ("WeaponChiyan", "赤焰长枪", 20, "chiyan"),
    ("WeaponLeiming", "雷鸣战斧", 22, "leiming"),
    ("WeaponMujian", "练习木剑", 4, "mujian"),
]
PIC = 32  # pixels of one weapon picture


# ---------------------------------------------------------------------------------------- art

def blade(s, ox, oy, length, width, steel, edge, guard, grip, pommel):
    """A sword pointing to the top right: blade along the diagonal, a cross guard, grip and pommel."""
    for i in range(length):
        x, y = ox + 9 + i, oy + PIC - 10 - i
        for w in range(width):
            s.put(x + w, y, steel)
            s.put(x, y - w, steel)
        s.put(x + width, y, edge)
    s.put(ox + 9 + length, oy + PIC - 10 - length, edge)
    for i in range(-3, 4):  # the guard across the blade
        s.put(ox + 8 + i, oy + PIC - 9 + i, guard)
        s.put(ox + 9 + i, oy + PIC - 9 + i, guard)
    for i in range(4):  # the grip
        s.put(ox + 7 - i, oy + PIC - 7 + i, grip)
        s.put(ox + 8 - i, oy + PIC - 7 + i, grip)
    s.rect(ox + 2, oy + PIC - 4, 3, 3, pommel)


def draw_qingfeng(s, ox, oy):
    blade(s, ox, oy, 18, 2, rgba("bfe8d8"), rgba("f4fffa"), rgba("3f9f7a"), rgba("4a3a2a"), rgba("3f9f7a"))


def draw_zhongyan(s, ox, oy):
    blade(s, ox, oy, 17, 5, rgba("8a8478"), rgba("cfc6b0"), rgba("5e4a30"), rgba("3a2e22"), rgba("b08a40"))
    for i in range(3, 15, 4):  # cracks in the stone blade
        s.put(ox + 12 + i, oy + PIC - 11 - i, rgba("4e4a42"))


def draw_shuangyue(s, ox, oy):
    ice, rim = rgba("9ad8ff"), rgba("eaf8ff")
    for i in range(16):  # a crescent blade curving to the top right
        bow = (i * (16 - i)) // 24
        x, y = ox + 10 + i - bow, oy + PIC - 11 - i - bow // 2
        for w in range(3):
            s.put(x + w, y, ice)
        s.put(x + 3, y, rim)
    for i in range(-2, 3):
        s.put(ox + 9 + i, oy + PIC - 10 + i, rgba("5a7ab0"))
    for i in range(4):
        s.put(ox + 8 - i, oy + PIC - 8 + i, rgba("2e3a5a"))
    s.rect(ox + 3, oy + PIC - 5, 3, 3, rgba("9ad8ff"))


def draw_chiyan(s, ox, oy):
    shaft, head, flame = rgba("7a3a1e"), rgba("ffd060"), rgba("ff5a2a")
    for i in range(24):  # a long shaft on the diagonal
        s.put(ox + 3 + i, oy + PIC - 4 - i, shaft)
        s.put(ox + 4 + i, oy + PIC - 4 - i, shaft)
    for i in range(6):  # the spear head
        for w in range(-(3 - abs(i - 2)) // 1, 1):
            s.put(ox + 26 + i + w, oy + 5 - i, head)
        s.put(ox + 26 + i, oy + 6 - i, head)
    s.put(ox + 31, oy + 0, rgba("fff0b0"))
    for (dx, dy) in ((22, 10), (23, 9), (21, 11), (24, 10), (22, 12)):  # a tassel of flame
        s.put(ox + dx, oy + dy, flame)


def draw_leiming(s, ox, oy):
    shaft, head, spark = rgba("4a3a5a"), rgba("b8b0d0"), rgba("ffe04a")
    for i in range(22):
        s.put(ox + 4 + i, oy + PIC - 4 - i, shaft)
        s.put(ox + 5 + i, oy + PIC - 4 - i, shaft)
    for y in range(9):  # a broad axe head
        w = 8 - abs(y - 4)
        s.rect(ox + 17, oy + 2 + y, w + 2, 1, head)
    s.rect(ox + 17, oy + 2, 1, 9, rgba("e8e4f4"))
    for (dx, dy) in ((27, 3), (28, 4), (27, 5), (28, 6), (29, 7), (26, 8)):  # a zigzag of lightning
        s.put(ox + dx, oy + dy, spark)


def draw_mujian(s, ox, oy):
    blade(s, ox, oy, 15, 3, rgba("c8955a"), rgba("e8c08a"), rgba("7a5430"), rgba("5a3c20"), rgba("7a5430"))


def draw_slot_frame(s, ox, oy, size, rim, rim_light, plate):
    s.rect(ox, oy, size, size, plate)
    s.outline(ox, oy, size, size, rim)
    s.outline(ox + 1, oy + 1, size - 2, size - 2, rim_light)
    for c in ((0, 0), (size - 3, 0), (0, size - 3), (size - 3, size - 3)):  # studs in the corners
        s.rect(ox + c[0], oy + c[1], 3, 3, rim_light)


def build_items():
    s = Sheet(6 * (PIC + 2) + 52, PIC + 2)
    draws = [draw_qingfeng, draw_zhongyan, draw_shuangyue, draw_chiyan, draw_leiming, draw_mujian]
    for i, (_, _, _, slice_name) in enumerate(WEAPONS):
        ox = i * (PIC + 2)
        draws[i](s, ox, 0)
        s.slice(slice_name, ox, 0, PIC, PIC, (0.5, 0.5))
    x = 6 * (PIC + 2)
    draw_slot_frame(s, x, 0, 24, rgba("d8a640"), rgba("ffe08a"), rgba("2a2640", 240))
    s.slice("slot_main", x, 0, 24, 24, (0.5, 0.5))
    draw_slot_frame(s, x + 26, 0, 24, rgba("4a4466"), rgba("8a84a8"), rgba("1c1a2c", 240))
    s.slice("slot", x + 26, 0, 24, 24, (0.5, 0.5))
    return s


# ---------------------------------------------------------------------------------------- data

def write_json(relative, value, compact=False):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=None if compact else 1, ensure_ascii=False)
        f.write("\n")


def write_items():
    for asset, name, atk, slice_name in WEAPONS:
        write_json(f"data/{asset}.json", {"ItemName": name, "_ItemType": "Weapon", "ATK": atk,
                                          "profo": "items/" + slice_name})


ENTER, EXIT = 0.25, 0.25


def write_animation():
    # "alpha" fades the panel's canvas group; the window slides up into place and grows a little.
    write_json("clips/InventoryClosed.json", {"length": 0.1, "loop": True, "curves": [
        {"path": "", "property": "alpha", "keys": [[0, 0]]}]})
    write_json("clips/InventoryEnter.json", {"length": ENTER, "loop": False, "curves": [
        {"path": "", "property": "alpha", "keys": [[0, 0], [ENTER, 1]]},
        {"path": "Window", "property": "anchoredPosition.y", "keys": [[0, -60], [ENTER, 0]]},
        {"path": "Window", "property": "localScale", "keys": [[0, 0.92], [ENTER, 1]]}]})
    write_json("clips/InventoryOpen.json", {"length": 0.1, "loop": True, "curves": [
        {"path": "", "property": "alpha", "keys": [[0, 1]]},
        {"path": "Window", "property": "anchoredPosition.y", "keys": [[0, 0]]},
        {"path": "Window", "property": "localScale", "keys": [[0, 1]]}]})
    write_json("clips/InventoryExit.json", {"length": EXIT, "loop": False, "curves": [
        {"path": "", "property": "alpha", "keys": [[0, 1], [EXIT, 0]]},
        {"path": "Window", "property": "anchoredPosition.y", "keys": [[0, 0], [EXIT, -60]]},
        {"path": "Window", "property": "localScale", "keys": [[0, 1], [EXIT, 0.92]]}]})
    write_json("animators/Inventory.json", {
        "parameters": [{"name": "enter", "type": "trigger"}, {"name": "exit", "type": "trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Closed",
                    "states": [{"name": "Closed", "clip": "InventoryClosed"},
                               {"name": "Enter", "clip": "InventoryEnter"},
                               {"name": "Open", "clip": "InventoryOpen"},
                               {"name": "Exit", "clip": "InventoryExit"}],
                    "anyStateTransitions": [
                        {"to": "Enter", "conditions": [{"parameter": "enter", "mode": "if"}], "duration": 0,
                         "canTransitionToSelf": True},
                        {"to": "Exit", "conditions": [{"parameter": "exit", "mode": "if"}], "duration": 0,
                         "canTransitionToSelf": True}],
                    "transitions": [{"from": "Enter", "to": "Open", "hasExitTime": True, "exitTime": 1,
                                     "duration": 0}]}]})


# ---------------------------------------------------------------------------------------- the panel

PANEL = "InventoryCanvas/Inventory/Window"
MAIN_SIZE, BAG_SIZE, PIC_MAIN, PIC_BAG = 260, 190, 200, 140
BAG_COLUMNS = (-70, 170, 410)
BAG_ROWS = (95, -165)


def slot(name, pos, size, picture, weapon, main):
    path = f"{PANEL}/{name}"
    comps = [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), pos, (size, size)),
             image("items/slot_main" if main else "items/slot", "#ffffff", True),
             {"type": "物品栏", "Item": weapon, "itemframe": path + "/Picture", "ismain": main,
              "canvas": "InventoryCanvas", "itemlabel": path + "/Label"}]
    return obj(name, comps, [
        obj("Label", [rt((0.5, 0), (0.5, 0), (0.5, 1), (0, -8), (size + 60, 40)), text("", 26 if not main else 30, PALE)]),
        # The picture keeps fixed anchors, so lifted onto the canvas it stays its own size.
        obj("Picture", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (picture, picture)),
                        image(None, "#ffffff", True, preserveAspect=True)]),
    ])


def panel_template():
    bag = []
    weapons = [w[0] for w in WEAPONS]
    for i in range(5):
        x, y = BAG_COLUMNS[i % 3], BAG_ROWS[i // 3]
        bag.append(slot(f"Slot{i + 1}", (x, y), BAG_SIZE, PIC_BAG, weapons[i + 1], False))
    # A thin gold rim round an opaque plate (stretched sprites would blow a 1-pixel rim up).
    window = obj("Window", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (1320, 800)), image(None, "#d8a640")], [
        obj("Plate", [stretch(6), image(None, "#1c1a2c")]),
        obj("Title", [rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -24), (800, 84)), text("物品栏", 60, GOLD)]),
        obj("Hint", [rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -104), (1200, 44)),
                     text("拖动武器交换位置；放进主武器栏的武器由场上使用武器的英雄装备", 28, DIM)]),
        obj("MainCaption", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-400, 200), (360, 50)), text("主武器", 36, GOLD)]),
        slot("MainSlot", (-400, 0), MAIN_SIZE, PIC_MAIN, weapons[0], True),
        obj("BagCaption", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (170, 225), (600, 50)), text("背包", 36, PALE)]),
        *bag,
        obj("Close", [rt((0.5, 0), (0.5, 0), (0.5, 0), (0, 30), (800, 40)), text("按 M 或 Esc 关闭", 28, DIM)]),
    ])
    inventory = obj("Inventory", [stretch(), {"type": "CanvasGroup"}, image(None, "#0c0b16b0", True),
                                  {"type": "Animator", "controller": "Inventory", "updateMode": "UnscaledTime"}],
                    [window], active=False)
    return obj("InventoryCanvas", [
        {"type": "RectTransform"},
        {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 30},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
         "matchWidthOrHeight": 0.5},
        {"type": "GraphicRaycaster"},
        {"type": "UIbasic"}], [inventory], layer="UI")


def main():
    write_sheet(os.path.join(ROOT, "sprites"), "items", build_items())
    write_items()
    write_animation()
    write_json("templates/InventoryCanvas.json", panel_template())


if __name__ == "__main__":
    main()

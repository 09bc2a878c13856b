#!/usr/bin/env python3
"""Builds the menu content: the HUD's team frames, hero health bar and pause menu, and the title and
main-menu scenes with the challenge list and the team picker.

    python3 tools/make_menu_content.py     # rewrites the parts below; running it again changes nothing

It edits content/templates/HUD.json in place (only the children it owns, by name) and writes
content/scenes/登录界面.json and content/scenes/MainManu.json. UI is laid out on the 1920x1080
reference canvas. Standard library only.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

GOLD = "#ffe08a"
PALE = "#e8e4f4"
DIM = "#9a94b8"
PLATE = "#1c1a2c"


def rt(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def image(sprite=None, color="#ffffff", raycast=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def fill_image(color, sprite=None):
    return image(sprite, color, imageType="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=1)


def text(value, size=36, color=PALE, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}


def obj(name, components, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    o["components"] = components
    if children:
        o["children"] = children
    return o


def button(name, label, pos, size=(420, 96), anchor=(0.5, 0.5), calls=None, label_size=40, sprite="hud/panel"):
    comps = [rt(anchor, anchor, (0.5, 0.5), pos, size), image(sprite, "#ffffff", True)]
    b = {"type": "Button"}
    if calls:
        b["onClick"] = calls
    comps.append(b)
    return obj(name, comps, [obj("Label", [stretch(), text(label, label_size, GOLD)])])


def call(target, component, method, argument=None, value=None):
    c = {"target": target, "component": component, "method": method}
    if argument:
        c["argument"] = argument
        c[argument.lower()] = value
    return c


# ---------------------------------------------------------------------------------------- the HUD

FRAME_W, FRAME_H, FRAME_GAP, FRAMES = 150, 196, 16, 4


def team_frames():
    frames = []
    for i in range(FRAMES):
        x = i * (FRAME_W + FRAME_GAP)
        frames.append(obj(f"CharFrame{i}", [rt((0, 0), (0, 0), (0, 0), (x, 0), (FRAME_W, FRAME_H)),
                                           image("hud/portrait_frame")], [
            obj("Portrait", [rt((0, 1), (1, 1), (0.5, 1), (0, -14), (-28, 122))], [
                obj("Placeholder", [stretch(), image(None, "#2e2a46")])]),
            obj("HealthTrough", [rt((0, 0), (1, 0), (0.5, 0), (0, 40), (-24, 16)), image(None, "#141222")], [
                obj("HBar", [stretch(2), fill_image("#6ad050")])]),
            obj("EnergyTrough", [rt((0, 0), (1, 0), (0.5, 0), (0, 16), (-24, 16)), image(None, "#141222")], [
                obj("EnergyBar", [stretch(2), fill_image("#ffffff", "hud/ebar_0")])]),
        ], active=False))
    width = FRAMES * FRAME_W + (FRAMES - 1) * FRAME_GAP
    return obj("TeamFrames", [stretch(), {"type": "PlayerController", "HealthBar": "HUD/HeroHealthBar"}], [
        obj("CharFrameBackground", [rt((0, 0), (0, 0), (0, 0), (40, 40), (width, FRAME_H))], frames)])


def hero_health_bar():
    return obj("HeroHealthBar", [rt((0, 1), (0, 1), (0, 1), (220, -104), (400, 30)), image("hud/ebar_back"),
                                 {"type": "HealthBar", "slider2": "HUD/HeroHealthBar/Fill"}], [
        obj("Fill", [stretch(7), fill_image("#d23a4c")])])


def pause_panel():
    # The UI-size slider's parent's parent is the pause panel: PausePanel/Settings/UISizeSlider.
    def slider(name, label, y, lo, hi, whole, handler=None):
        s = {"type": "Slider", "fillRect": f"HUD/PausePanel/Settings/{name}/Fill", "minValue": lo, "maxValue": hi,
             "wholeNumbers": whole, "value": (lo + hi) / 2}
        if handler:
            s["onValueChanged"] = handler
        return obj(name, [rt((0.5, 1), (0.5, 1), (0.5, 0.5), (120, y), (560, 28)), image(None, "#141222", True), s], [
            obj("Fill", [rt((0, 0), (1, 1), (0, 0.5), (0, 0), (0, 0)), image(None, "#3fc4b6")]),
            obj("Caption", [rt((0, 0.5), (0, 0.5), (1, 0.5), (-40, 0), (320, 60)), text(label, 36, PALE, "MiddleRight")]),
        ])

    settings = obj("Settings", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -40), (1000, 360))], [
        slider("UISizeSlider", "界面大小", -60, 0, 100, True,
               [call("HUD", "InGameUI", "SetButtonSize")]),
    ])
    return obj("PausePanel", [stretch(), image(None, "#0c0b16d8", True)], [
        obj("Card", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (1100, 760)), image("hud/panel", "#ffffff")]),
        obj("Title", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 300), (800, 90)), text("暂停", 64, GOLD)]),
        settings,
        obj("VolumeSlider", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (120, 40), (560, 28)), image(None, "#141222", True),
                             {"type": "Slider", "fillRect": "HUD/PausePanel/VolumeSlider/Fill", "minValue": 0,
                              "maxValue": 1, "value": 1}], [
            obj("Fill", [rt((0, 0), (1, 1), (0, 0.5), (0, 0), (0, 0)), image(None, "#f0b030")]),
            obj("Caption", [rt((0, 0.5), (0, 0.5), (1, 0.5), (-40, 0), (320, 60)), text("主音量", 36, PALE, "MiddleRight")]),
        ]),
        button("PixelationToggle", "像素化：关闭", (0, -90), (520, 84),
               calls=[call("HUD", "InGameUI", "TogglePixelation")], label_size=36),
        button("Resume", "继续游戏", (-200, -250), (360, 96)),
        button("End", "返回主菜单", (200, -250), (360, 96), calls=[call("HUD", "InGameUI", "ReturnToMainMenu")]),
    ], active=False)


def patch_hud():
    path = os.path.join(ROOT, "templates", "HUD.json")
    with open(path, encoding="utf-8") as f:
        hud = json.load(f)
    owned = {"TeamFrames": team_frames(), "HeroHealthBar": hero_health_bar(), "PausePanel": pause_panel()}
    kept = [c for c in hud["children"] if c["name"] not in owned]
    hud["children"] = kept + list(owned.values())
    for comp in hud["components"]:
        if comp["type"] == "InGameUI":
            comp["UISizeSlider"] = "HUD/PausePanel/Settings/UISizeSlider"
    with open(path, "w", encoding="utf-8") as f:
        json.dump(hud, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    patch_hud()

#!/usr/bin/env python3
"""Builds the menu content: the HUD's team frames, hero health bar and pause menu, and the title and
main-menu scenes with the challenge list and the team picker.

    python3 tools/make_menu_content.py     # rewrites the parts below; running it again changes nothing

It edits content/templates/HUD.json in place (only the children it owns, by name) and writes
content/scenes/登录界面.json, content/scenes/MainManu.json and the templates ChallengeMenu (the
challenge list with the team picker, opened from the main menu and, through the elder's dialogue,
over the town) and SecretCard (the card the list reveals once every challenge is cleared). UI is
laid out on the 1920x1080 reference canvas. Standard library only.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hud_template  # noqa: E402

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
# Bottom left on a desktop, under the floor line of every scene; on a phone they move right of the
# move stick (see TouchControls.json, whose canvas follows the HUD's UI size).
FRAMES_DESKTOP, FRAMES_MOBILE = (40, 40), (320, 40)


def team_frames():
    frames = []
    for i in range(FRAMES):
        x = i * (FRAME_W + FRAME_GAP)
        # The portrait root clips what it shows: a portrait never reaches over the frame's border.
        frames.append(obj(f"CharFrame{i}", [rt((0, 0), (0, 0), (0, 0), (x, 0), (FRAME_W, FRAME_H)),
                                           image("hud/portrait_frame")], [
            obj("Portrait", [rt((0, 1), (1, 1), (0.5, 1), (0, -14), (-28, 122)), {"type": "RectMask2D"}], [
                obj("Placeholder", [stretch(), image(None, "#2e2a46")])]),
            obj("HealthTrough", [rt((0, 0), (1, 0), (0.5, 0), (0, 40), (-24, 16)), image(None, "#141222")], [
                obj("HBar", [stretch(2), fill_image("#6ad050")])]),
            obj("EnergyTrough", [rt((0, 0), (1, 0), (0.5, 0), (0, 16), (-24, 16)), image(None, "#141222")], [
                obj("EnergyBar", [stretch(2), fill_image("#ffffff", "hud/ebar_0")])]),
        ], active=False))
    width = FRAMES * FRAME_W + (FRAMES - 1) * FRAME_GAP
    # Portraits fill their root at their own size: round ones sit inside the frame, not over it.
    controller = {"type": "PlayerController", "HealthBar": "HUD/HeroHealthBar", "portraitScale": 1,
                  "portraitYOffset": 0}
    return obj("TeamFrames", [stretch(), controller], [
        obj("CharFrameBackground", [rt((0, 0), (0, 0), (0, 0), FRAMES_DESKTOP, (width, FRAME_H)),
                                    {"type": "MobilePlacement", "desktopPosition": list(FRAMES_DESKTOP),
                                     "mobilePosition": list(FRAMES_MOBILE)}], frames)])


def hero_health_bar():
    return obj("HeroHealthBar", [rt((0, 1), (0, 1), (0, 1), (220, -104), (400, 30)), image("hud/ebar_back"),
                                 {"type": "HealthBar", "slider2": "HUD/HeroHealthBar/Fill"}], [
        obj("Fill", [stretch(7), fill_image("#d23a4c")])])


def switch_button():
    # The parry meter: the input hub fills the image on "SwitchButton" (0 to 60). It sits at the end
    # of the skill row in the HUD's top-left band, so on a desktop it covers no play; on a phone the
    # touch layout has its own switch button (TouchControls.json).
    return obj("SwitchButton", [rt((0, 1), (0, 1), (0, 1), (536, -236), (84, 84)),
                                image("touch/stick_ring", "#3fc4b6", False, imageType="Filled", fillMethod="Radial360",
                                      fillOrigin=2, fillAmount=1)], [
        obj("Face", [stretch(10), image("touch/stick_knob", "#141222")], [
            obj("Label", [stretch(), text("招架", 24, GOLD)]),
        ]),
    ])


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
        slider("UISizeSlider", "界面大小", -20, 0, 100, True,
               [call("HUD", "InGameUI", "SetButtonSize")]),
    ])
    # A canvas of its own above the touch controls' (sorting order 10), so that on a phone
    # no control draws over the pause menu or takes its taps.
    own_canvas = {"type": "Canvas", "overrideSorting": True, "sortingOrder": 15}
    return obj("PausePanel", [own_canvas, stretch(), image(None, "#0c0b16d8", True)], [
        obj("Backing", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (1060, 720)), image(None, "#1c1a2c")]),
        obj("Card", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (1100, 760)), image("hud/panel", "#ffffff")]),
        obj("Title", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 300), (800, 90)), text("暂停", 64, GOLD)]),
        settings,
        obj("VolumeSlider", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (120, 10), (560, 28)), image(None, "#141222", True),
                             {"type": "Slider", "fillRect": "HUD/PausePanel/VolumeSlider/Fill", "minValue": 0,
                              "maxValue": 1, "value": 1}], [
            obj("Fill", [rt((0, 0), (1, 1), (0, 0.5), (0, 0), (0, 0)), image(None, "#f0b030")]),
            obj("Caption", [rt((0, 0.5), (0, 0.5), (1, 0.5), (-40, 0), (320, 60)), text("主音量", 36, PALE, "MiddleRight")]),
        ]),
        button("PixelationToggle", "像素化：关闭", (0, -90), (520, 84),
               calls=[call("HUD", "InGameUI", "TogglePixelation")], label_size=36),
        button("Resume", "继续游戏", (-200, -250), (360, 96)),
        button("End", "退出游戏", (200, -250), (360, 96), calls=[call("HUD", "InGameUI", "QuitGame")]),
    ], active=False)


def patch_hud():
    def change(hud):
        hud_template.replace_or_append(hud["children"], [team_frames(), hero_health_bar(), switch_button(), pause_panel()])
        hud_template.component(hud, "InGameUI")["UISizeSlider"] = "HUD/PausePanel/Settings/UISizeSlider"
    hud_template.edit(hud_template.path_in(ROOT), change)


# ---------------------------------------------------------------------------------------- scenes

def camera(color):
    return obj("Main Camera", [{"type": "Camera", "orthographicSize": 10, "backgroundColor": color}],
               tag="MainCamera", position=[0, 0, -10])


def canvas(name, children, order=0):
    return obj(name, [{"type": "RectTransform"},
                      {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": order},
                      {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                       "matchWidthOrHeight": 0.5},
                      {"type": "GraphicRaycaster"}], children, layer="UI")


def write_scene(name, objects):
    path = os.path.join(ROOT, "scenes", name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"settings": {}, "objects": objects}, f, indent=1, ensure_ascii=False)
        f.write("\n")


KEYS_HINT = "↑↓ 或 W S 选择，回车确认；也可鼠标点击或触摸"


def keyboard_menu(canvas_name, buttons):
    """The keys' way through a canvas's stacked buttons (top to bottom), shown by its Selection."""
    return {"type": "KeyboardMenu", "buttons": [f"{canvas_name}/{b}" for b in buttons],
            "marker": f"{canvas_name}/Selection"}


def selection_marker():
    # Drawn before the buttons and larger than they are: a bright edge round the selected one.
    return obj("Selection", [rt(), image(None, GOLD)], active=False)


def title_scene():
    write_scene("登录界面", [
        camera("#15131f"),
        obj("ScenesManager", [{"type": "ScenesManager"}]),
        obj("Menu", [{"type": "Manu"}, keyboard_menu("TitleCanvas", ["Start", "Quit"])]),
        canvas("TitleCanvas", [
            obj("Backdrop", [stretch(), image(None, "#1a1828")]),
            obj("Band", [rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 150), (0, 300)), image(None, "#221f36")]),
            obj("GameName", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 190), (1400, 180)), text("Vellorin", 150, GOLD)]),
            obj("Subtitle", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 60), (1400, 80)),
                             text("七元素的英雄小队", 48, PALE)]),
            selection_marker(),
            button("Start", "开始游戏", (0, -150), calls=[call("Menu", "Manu", "startgame")]),
            button("Quit", "退出游戏", (0, -290), calls=[call("Menu", "Manu", "quitgame")]),
            obj("Hint", [rt((0.5, 0), (0.5, 0), (0.5, 0), (0, 40), (1400, 50)),
                         text(KEYS_HINT, 28, DIM)]),
        ]),
    ])


# scene, title (the card's BossName), the line under the title, description
CARDS = [
    ("实战演练", "训练场", "陪练 · 试炼岩像 · 元素试炼", "陪练剑士、木人与元素史莱姆，最西边守着试炼岩像。适合熟悉切换、招架与元素反应。"),
    ("RougelikeRoom", "迷宫探索", "地下城 · 每次都不一样", "随机生成的房间与走廊，一路打倒守卫，在尽头找到首领。"),
    ("ProjectileRange", "射弹靶场", "飞剑 · 激光 · 追踪弹", "各种射弹与木人：飞剑、激光、追踪弹、龙卷与火鸟。"),
    ("实战模拟区", "模拟训练", "英雄升级 · 召唤敌人", "购买英雄升级，召唤训练用的敌人，随时试手。"),
    ("RinsoldeArena", "琳索德", "首领 · 挑衅 · 反击 · 弹反", "决斗场的剑客：挑衅时出手会招来突进或反击，十次连攻后蓄力五连刺，还会把射弹打回去。"),
    ("爬塔", "爬塔", "四层高塔 · 清空一层才能上行", "层层向上的高塔：一层的敌人全部倒下，通往上一层的铁栅才会打开。登上顶层，击败暗咒师领取奖励。"),
    ("Vyrmoth", "风龙 维尔莫斯", "首领挑战 · 风龙之巢",
     "风暴云里沉睡的风龙：走近便俯冲而下。正面时扑击、扫射龙息、降下风雨、召来风弹；侧身时龙息横扫、冲过全场。"),
    ("KaltheriArena", "卡尔瑟莉", "影剑 · 分身 · 终结技",
     "影剑之厅的剑姬召唤自己的分身围攻来者。击碎分身会重创她本体；她蓄力时击碎四个分身，她便会露出破绽。"),
]
# The reward card: revealed in the carousel once every card above is cleared in the save file.
SECRET_CARD = ("实战演练", "霜岩守卫", "隐藏挑战 · 全部通关的奖励",
               "所有挑战均已通关！训练场东边的元素试炼尽头，霜岩守卫在等真正的强者：带上最强的队伍去击败它。")
CARD_W, CARD_H, CARD_GAP = 460, 300, 40
ROW = "ChallengeList/ChallengePanel/Cards/Viewport/Row"


def card(name, path, scene, boss, subtitle, desc, description=None, badge=None, cleared_mark=True):
    setting = {"type": "Setting", "BossName": boss, "BossDescription": desc, "SceneName": scene,
               "SectionName": path + "/Title"}
    if description:
        setting["Description"] = description
    return obj(name, [
        rt((0, 0.5), (0, 0.5), (0.5, 0.5), (0, 0), (CARD_W, CARD_H)),
        image("hud/panel", "#ffffff", True), {"type": "Button"}, setting], [
        obj("Title", [rt((0, 1), (1, 1), (0.5, 1), (0, -30), (-40, 70)), text(boss, 44, GOLD)]),
        obj("Subtitle", [rt((0, 0), (1, 0), (0.5, 0), (0, 40), (-40, 50)), text(subtitle, 28, DIM)]),
    ] + ([obj("Completed", [rt((1, 1), (1, 1), (1, 1), (-16, -16), (120, 48)), image(None, "#3fc4b6"),
                            ], [obj("Label", [stretch(), text("已通关", 28, "#0c0b16")])], active=False)]
         if cleared_mark else []) + ([obj("Badge", [rt((0, 1), (0, 1), (0, 1), (22, -18), (60, 60)), text(badge, 44, GOLD)])] if badge else []))


def secret_card_template():
    scene, boss, subtitle, desc = SECRET_CARD
    # The card finds the list's description label and start button by itself (it is made at run time).
    # Its stage is cleared whenever it shows, so it carries no cleared mark.
    write_template("SecretCard", card("SecretCard", "SecretCard", scene, boss, subtitle, desc, badge="★",
                                      cleared_mark=False))


def challenge_list():
    cards = []
    for i, (scene, boss, subtitle, desc) in enumerate(CARDS):
        c = card(f"Card{i}", f"{ROW}/Card{i}", scene, boss, subtitle, desc,
                 description="ChallengeList/ChallengePanel/Description")
        c["components"][0]["anchoredPosition"] = [CARD_W / 2 + i * (CARD_W + CARD_GAP), 0]
        cards.append(c)
    row_w = len(CARDS) * CARD_W + (len(CARDS) - 1) * CARD_GAP
    cards_view = obj("Cards", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 170), (1500, 340)),
                               {"type": "ScrollRect", "content": "ChallengeList/ChallengePanel/Cards/Viewport/Row",
                                "viewport": "ChallengeList/ChallengePanel/Cards/Viewport", "horizontal": True,
                                "vertical": False, "movementType": "Unrestricted"},
                               {"type": "SnapScroll", "contentPanel": "ChallengeList/ChallengePanel/Cards/Viewport/Row",
                                "centerView": "ChallengeList/ChallengePanel/Cards/Center"},
                               image(None, "#00000001", True)], [
        obj("Viewport", [stretch(), {"type": "RectMask2D"}], [
            # The first card starts in the middle; the carousel wraps the last one round to its left.
            obj("Row", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), ((row_w - CARD_W) / 2, 0), (row_w, CARD_H)),
                        {"type": "HorizontalLayoutGroup", "spacing": CARD_GAP, "childControlWidth": False,
                         "childControlHeight": False}], cards)]),
        obj("Center", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (10, 10))]),
    ])
    dpath = "ChallengeList/ChallengePanel/Difficulty"
    difficulty = obj("Difficulty", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -190), (1200, 120)),
                                    {"type": "CanvasGroup"},
                                    {"type": "DifficultySelectionUI", "decreaseButton": dpath + "/Easier",
                                     "increaseButton": dpath + "/Harder", "difficultyText": dpath + "/Level",
                                     "costAndRewardText": dpath + "/Cost", "currencyText": dpath + "/Currency",
                                     "statusText": dpath + "/Status", "visibilityGroup": dpath}], [
        button("Easier", "<", (-330, 20), (90, 90), label_size=48),
        obj("Level", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-140, 20), (260, 80)), text("难度 0", 40, PALE)]),
        button("Harder", ">", (50, 20), (90, 90), label_size=48),
        obj("Cost", [rt((0.5, 0.5), (0.5, 0.5), (0, 0.5), (120, 40), (480, 50)), text("", 28, PALE, "MiddleLeft")]),
        obj("Currency", [rt((0.5, 0.5), (0.5, 0.5), (0, 0.5), (120, 0), (480, 50)), text("", 28, DIM, "MiddleLeft")]),
        obj("Status", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -50), (1100, 44)), text("", 28, "#f08080")]),
    ])
    panel = obj("ChallengePanel", [stretch(), image(None, "#0c0b16", True)], [
        obj("Heading", [rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -40), (1200, 90)), text("挑战列表", 64, GOLD)]),
        cards_view,
        obj("Description", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -60), (1400, 110)),
                            text("", 32, PALE)]),
        difficulty,
        button("StartChallenge", "开始挑战", (200, -400), (380, 96)),
        button("Close", "返回", (-200, -400), (380, 96), calls=[call("ChallengeList", "ButtonSelector", "ClosePanel")]),
    ], active=False)
    return obj("ChallengeList", [stretch(), {"type": "ButtonSelector", "Buttons": [
        f"ChallengeList/ChallengePanel/Cards/Viewport/Row/Card{i}" for i in range(len(CARDS))],
        "startButton": "ChallengeList/ChallengePanel/StartChallenge",
        "container": ROW, "SecretButtons": ["SecretCard"]}], [panel])


PICK_SLOTS = 2
HEROES = ["TrainingHero", "TrainingHero2", "Oriselle", "Aerolin", "Ilvane", "Traveler", "NewBehaviourScript", "Sarokh",
          "ZhuJue", "Peloria", "Corwen", "Selvaran", "Tolvane", "Ravelle", "Miraxa"]


def hero_picker():
    slots = []
    for i in range(PICK_SLOTS):
        x = (i - (PICK_SLOTS - 1) / 2) * 320
        slots.append(obj(f"Slot{i}", [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (x, 60), (260, 320)),
                                      image("hud/portrait_frame", "#ffffff", True), {"type": "Button"}], [
            obj("Caption", [rt((0.5, 1), (0.5, 1), (0.5, 0), (0, 10), (300, 50)), text(f"第 {i + 1} 位", 32, PALE)]),
            obj("Holder", [stretch(24)], [obj("Face", [stretch(), image(None, "#ffffff", preserveAspect=True)])]),
            # The picked hero's name, written by the picker whenever the slot changes hero.
            obj(HERO_NAME, [rt((0.5, 0), (0.5, 0), (0.5, 1), (0, -10), (300, 50)), text("", 36, GOLD)]),
        ]))
    panel = obj("PickerPanel", [stretch(), image(None, "#0c0b16", True)], [
        obj("Heading", [rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -60), (1200, 90)), text("选择出战队伍", 64, GOLD)]),
        obj("Hint", [rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -150), (1400, 60)),
                     text("点击头像更换英雄；当前的英雄最后上场", 32, DIM)]),
        *slots,
        obj(HERO_MESSAGE, [rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -200), (1400, 60)), text("", 34, "#f08080")]),
        button("Go", "出战", (200, -360), (380, 96)),
        button("Back", "返回", (-200, -360), (380, 96), calls=[call("HeroPicker", "HeroManager", "ClosePanel")]),
    ], active=False)
    return obj("HeroPicker", [stretch(), {"type": "HeroManager", "UIFrames": [
        f"HeroPicker/PickerPanel/Slot{i}" for i in range(PICK_SLOTS)], "heroInfos": HEROES,
        "startButton": "HeroPicker/PickerPanel/Go"}], [panel])


HERO_MESSAGE = "PickerMessage"
HERO_NAME = "HeroName"


def under(parent, o):
    """Prefixes the paths that name objects below `parent`'s children, as scene paths start at a root."""
    if isinstance(o, dict):
        return {k: (v if k in ("name", "type", "template", "component", "method") else under(parent, v)) for k, v in o.items()}
    if isinstance(o, list):
        return [under(parent, v) for v in o]
    if isinstance(o, str) and o.split("/")[0] in ("ChallengeList", "HeroPicker"):
        return parent + "/" + o
    return o


def write_template(name, tree):
    path = os.path.join(ROOT, "templates", name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def challenge_menu_template():
    """The challenge list and the team picker on a canvas of their own, above the HUD (order 40):
    the main menu carries one, and so does the town, whose elder's "#" line opens it."""
    write_template("ChallengeMenu", under("ChallengeMenu", canvas("ChallengeMenu", [challenge_list(), hero_picker()], 40)))


def main_menu_scene():
    write_scene("MainManu", [
        camera("#15131f"),
        obj("ScenesManager", [{"type": "ScenesManager"}]),
        {"template": "PlayerData", "name": "PlayerData"},
        obj("Menu", [{"type": "Manu"}, keyboard_menu("MenuCanvas", ["Challenges", "Town", "Quit"])]),
        canvas("MenuCanvas", [
            obj("Backdrop", [stretch(), image(None, "#1a1828")]),
            obj("Heading", [rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -90), (1200, 120)), text("主菜单", 88, GOLD)]),
            selection_marker(),
            button("Challenges", "挑战", (0, 120),
                   calls=[call("ChallengeMenu/ChallengeList", "ButtonSelector", "OpenPanel")]),
            button("Town", "前往城镇", (0, -20), calls=[call("Menu", "Manu", "startgame")]),
            button("Quit", "退出游戏", (0, -160), calls=[call("Menu", "Manu", "quitgame")]),
            obj("Currency", [rt((1, 1), (1, 1), (1, 1), (-40, -40), (400, 50)), text("", 32, GOLD, "UpperRight"),
                             {"type": "GameCurrencyDisplay", "currencyText": "MenuCanvas/Currency"}]),
        ]),
        {"template": "ChallengeMenu", "name": "ChallengeMenu"},
    ])


if __name__ == "__main__":
    patch_hud()
    title_scene()
    challenge_menu_template()
    secret_card_template()
    main_menu_scene()

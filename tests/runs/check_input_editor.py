#!/usr/bin/env python3
"""Checks the input editor's runs: a rebound Jump, and a touch control moved and read back.

    python3 tests/runs/check_input_editor.py rebind SETTINGS.json FIRST.jsonl AGAIN.jsonl
    python3 tests/runs/check_input_editor.py layout SETTINGS.json LAYOUT.jsonl MOVED.json FRESH.json

rebind: the first run (rebind.json) stored Jump as K (107), the old key W pressed afterwards did
not jump and K did, after the pause menu closed; the second run (rebind-again.json, the same data
folder) jumps with K only.

layout: touch-layout.json stored the attack button's new place, and back in the fight a tap there
swung (LAYOUT.jsonl) while a tap on its old place did not; MOVED.json (the next start with the same
data folder) shows it there, away from where FRESH.json (a start with no stored layout) has it.
"""
import json
import sys

K = 107
ATTACK = "AttackButton"
ATTACK_KEY = "MobileLayout.TouchControls/AttackButton"


def lines(path, event):
    with open(path, encoding="utf-8") as f:
        return [e for e in map(json.loads, f) if e.get("event") == event]


def jump_frames(path):
    return [e["frame"] for e in lines(path, "jump")]


def check_rebind(settings_path, first_log, again_log):
    with open(settings_path, encoding="utf-8") as f:
        stored = json.load(f)
    if stored.get("KeyBinding.Jump") != K:
        sys.exit(f"Jump was not stored as K (107): {stored.get('KeyBinding.Jump')}")
    resumed = [e["frame"] for e in lines(first_log, "pause") if not e["paused"]]
    if not resumed:
        sys.exit("the first run never went back to the fight")
    first = jump_frames(first_log)
    # W goes down at 100, K at 160 (rebind.json); the hero is in the air for well under a second.
    if first != [160]:
        sys.exit(f"the first run should jump once, with K at frame 160, after the menu closed at {resumed[0]}: {first}")
    again = jump_frames(again_log)
    if again != [90]:
        sys.exit(f"the second run should jump once, with K at frame 90 (W at 30 does nothing): {again}")
    print(f"rebind: Jump stored as K; jumps at {first[0]} and, after a restart, at {again[0]}; W did nothing")


def anchored(state_path, name):
    with open(state_path, encoding="utf-8") as f:
        state = json.load(f)
    for o in state["objects"]:
        if o["name"] == name and "RectTransform" in o["components"]:
            return o["components"]["RectTransform"]["anchoredPosition"]
    sys.exit(f"{state_path} has no {name}")


def check_layout(settings_path, layout_log, moved_state, fresh_state):
    with open(settings_path, encoding="utf-8") as f:
        stored = json.load(f)
    try:
        x, y = stored[ATTACK_KEY + ".x"], stored[ATTACK_KEY + ".y"]
        scale = stored[ATTACK_KEY + ".scale"]
    except KeyError as missing:
        sys.exit(f"the attack button's layout was not stored: {missing}")
    swings = [e["frame"] for e in lines(layout_log, "sound")
              if e.get("name") == "挥砍" and e.get("source") == "TrainingHero(Clone)"]
    # The taps: at its new place at frame 100, at its old place at 140 (touch-layout.json).
    if len(swings) != 1 or not 100 <= swings[0] < 140:
        sys.exit(f"one swing from the tap on the moved attack button (frame 100), none from its old place: {swings}")
    moved, fresh = anchored(moved_state, ATTACK), anchored(fresh_state, ATTACK)
    if abs(moved[0] - x) > 1e-3 or abs(moved[1] - y) > 1e-3:
        sys.exit(f"the next start shows the attack button at {moved}, stored ({x}, {y})")
    if abs(moved[0] - fresh[0]) < 100:
        sys.exit(f"the attack button did not move far: {moved} against its scene place {fresh}")
    print(f"touch layout: the attack button moved from {fresh} to ({x:.0f}, {y:.0f}), scale {scale}, and stays there")


if __name__ == "__main__":
    checks = {"rebind": check_rebind, "layout": check_layout}
    arity = {"rebind": 3, "layout": 4}
    if len(sys.argv) < 2 or sys.argv[1] not in checks or len(sys.argv) != 2 + arity[sys.argv[1]]:
        sys.exit(__doc__)
    checks[sys.argv[1]](*sys.argv[2:])

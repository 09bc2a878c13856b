#!/usr/bin/env python3
"""Checks a run of tests/runs/kaltheri.json (see README.md, "Kaltheri's challenge").

    python3 tests/runs/check_kaltheri.py kaltheri.jsonl kaltheri.json DATA_DIR

From the main menu the run picks Kaltheri's card, fields the picked team and fights her. The log
must show the way in (MainManu, then KaltheriArena), her blows landing on the heroes, her clones
coming out and one of them killed (costing her twice its maximum health, seen on her boss bar), her
charge, her fall (`death`, once) and the reward paid once, after it; the state dump the summary
with that reward; the save file her hall cleared.
"""
import json
import os
import sys

BOSS = "Kaltheri"
CLONE = "Kaltheri分身"
REWARD = 300  # difficulty 0
CLONE_HEALTH = 6  # 1 % of her 600


def fail(message):
    sys.exit("check_kaltheri: " + message)


def main(log_path, dump_path, data_dir):
    with open(log_path, encoding="utf-8") as f:
        log = [json.loads(line) for line in f]
    scenes = [e["scene"] for e in log if e["event"] == "scene_load"]
    if scenes[:2] != ["MainManu", "KaltheriArena"]:
        fail(f"the way in: {scenes}")
    heroes = {e["to"] for e in log if e["event"] == "switch"} | {"TrainingHero(Clone)"}

    blows = [e for e in log if e["event"] == "hit" and e["attacker"] == BOSS and e["target"] in heroes]
    if not blows:
        fail("none of her blows landed on a hero")
    clone_blows = [e for e in log if e["event"] == "hit" and e["attacker"].startswith(CLONE)]
    states = {e["state"] for e in log if e["event"] == "boss_state" and e["boss"] == BOSS}
    for needed in ("ShowUp", "Charging", "GetStunk"):
        if needed not in states:
            fail(f"she never went into {needed} (states seen: {sorted(states)})")
    if not any(e["event"] == "clone" and e["boss"] == BOSS for e in log):
        fail("no clone came out")

    kills = [e for e in log if e["event"] == "death" and e["target"].startswith(CLONE)]
    if not kills:
        fail("no clone was killed")
    bar = [e for e in log if e["event"] == "boss_bar" and e["boss"] == BOSS]
    costed = 0
    for kill in kills:
        # The bar's first update after the kill (its boss steps at the physics rate, which a perfect
        # dodge's slowed time makes sparser than frames), with no blow of the heroes on her between.
        before = [b["health"] for b in bar if b["frame"] < kill["frame"]]
        after = next((b for b in bar if b["frame"] >= kill["frame"]), None)
        if not before or not after:
            continue
        struck = any(e["event"] == "hit" and e["target"] == BOSS and kill["frame"] <= e["frame"] <= after["frame"]
                     for e in log)
        if not struck and abs(before[-1] - after["health"] - 2 * CLONE_HEALTH) < 0.01:
            costed += 1
    if not costed:
        fail("no clone's death cost her twice its health on her bar")

    deaths = [e for e in log if e["event"] == "death" and e["target"] == BOSS]
    if len(deaths) != 1:
        fail(f"her death is logged {len(deaths)} times")
    paid = [e for e in log if e["event"] == "currency"]
    if len(paid) != 1 or paid[0]["delta"] != REWARD:
        fail(f"the reward: {paid}")
    if paid[0]["frame"] < deaths[0]["frame"]:
        fail("paid before she fell")

    with open(dump_path, encoding="utf-8") as f:
        dump = f.read()
    if f"Quillet奖励: {REWARD}" not in dump:
        fail("the battle summary does not show the reward")
    with open(os.path.join(data_dir, "playerdata.json"), encoding="utf-8") as f:
        save = json.load(f)
    if not any(r.get("sceneName") == "KaltheriArena" for r in save.get("clearedScenes", [])):
        fail("the save file does not mark her hall cleared")
    if save.get("gameCurrency") != REWARD:
        fail(f"the save file holds {save.get('gameCurrency')} Quillet")
    print(f"check_kaltheri: {len(blows)} of her blows and {len(clone_blows)} of her clones' landed, "
          f"{len(kills)} clones killed ({costed} seen on her bar), she fell at frame {deaths[0]['frame']}, "
          f"{REWARD} Quillet paid once")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
